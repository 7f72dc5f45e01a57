// Start-up, the version gate and sign-in of MainMenuManager (main_menu_manager.h).
#include <algorithm>

#include "frontend/comp_game_manager.h"
#include "frontend/game_status.h"
#include "frontend/main_menu_manager.h"
#include "frontend/music_manager.h"
#include "frontend/server_answers.h"
#include "frontend/widgets.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/audio.h"
#include "platform/browser.h"
#include "platform/camera.h"
#include "platform/guid.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

void show(const plat::Ref<plat::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

void say(const plat::Ref<plat::Text>& t, const std::string& message) {
    if (t) t->text = message;
}

}  // namespace

// The scene references and handlers are registered under their names here. The loader works from
// these lists, so a new field or button handler on the class has to be added to them as well.
void MainMenuManager::describe(plat::ClassBuilder<MainMenuManager>& b) {
    GW_FIELDS(b, loginButton, usernameText, passwordText, messageTextLogin, outOfDateText, loginContainer,
              registerContainer, outOfDateContainer, maintenanceModeContainer, loadingGif, earlyAccessPrompt,
              playerInfoContainer, background, logo, rememberLoginToggle, googleLoginButton,
              forgotPasswordButton, musicManager, audioManager, rememberLogin, alwaysHideEAPrompt,
              clientOutOfDate, maintenanceMode, TutorialScreens);
    GW_FIELDS(b, registerButton, validateButton, guestButton, regFirstNameText, regLastNameText,
              regUsernameText, regPassText, regConfPassText, regEmailText, valFirstNameText, valLastNameText,
              valUsernameText, valPassText, valConfPassText, valEmailText, messageTextRegister,
              messageTextValidate, validateContainer, validateMenuButton, validateNotification,
              validateSuccessMessageContainer);
    GW_FIELDS(b, existingBattleWindow, mmr, questManager, seasonRewardManager, profileRewardManager,
              resetSeasonAfterGivingReward, noticeBanner);
    GW_FIELDS(b, glyphwright1, glyphwright2, glyphwright3, glyphwrightAnimator1, glyphwrightAnimator2,
              glyphwrightAnimator3, playButton, profile, profileName, compGames, commonRunes, uncommonRunes,
              rareRunes, epicRunes, legendaryRunes, currency, compCurrency, mainMenuContainer,
              optionsMenuContainer, questLogContainer, mutedSpeakerImage, spearkerImage, musicVolumeSlider,
              soundVolumeSlider, fullScreenToggle, clickSound);
    // The string and the member pointer in a pair are independent: renaming a method in C++ leaves
    // its registered name as it was. The table has one pointer type, so a handler listed here
    // takes no arguments and returns nothing.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (MainMenuManager::*)()>>{
             {"LogIn", &MainMenuManager::LogIn},
             {"setRememberLogin", &MainMenuManager::setRememberLogin},
             {"setAlwaysHideEAPrompt", &MainMenuManager::setAlwaysHideEAPrompt},
             {"closeEAPrompt", &MainMenuManager::closeEAPrompt},
             {"logOut", &MainMenuManager::logOut},
             {"exitGame", &MainMenuManager::exitGame},
             {"forgotPassword", &MainMenuManager::forgotPassword},
             {"LogInWithGoogle", &MainMenuManager::LogInWithGoogle},
             {"RegisterClick", &MainMenuManager::RegisterClick},
             {"RegisterAsGuest", &MainMenuManager::RegisterAsGuest},
             {"validateAccount", &MainMenuManager::validateAccount},
             {"showRegisterPanel", &MainMenuManager::showRegisterPanel},
             {"showLoginPanel", &MainMenuManager::showLoginPanel},
             {"showValidatePanel", &MainMenuManager::showValidatePanel},
             {"hideValidatePanel", &MainMenuManager::hideValidatePanel},
             {"closeExistingBattleWindow", &MainMenuManager::closeExistingBattleWindow},
             {"setReceivedSeasonRewardsTrue", &MainMenuManager::setReceivedSeasonRewardsTrue},
             {"loadTutorialBattle", &MainMenuManager::loadTutorialBattle},
             {"newGame", &MainMenuManager::newGame},
             {"loadGameTypeSelector", &MainMenuManager::loadGameTypeSelector},
             {"manageDeck", &MainMenuManager::manageDeck},
             {"manageRunes", &MainMenuManager::manageRunes},
             {"viewLeaderboards", &MainMenuManager::viewLeaderboards},
             {"showOptionsMenu", &MainMenuManager::showOptionsMenu},
             {"hideOptionsMenu", &MainMenuManager::hideOptionsMenu},
             {"manageQuests", &MainMenuManager::manageQuests},
             {"closeQuestManager", &MainMenuManager::closeQuestManager},
             {"muteButtonClick", &MainMenuManager::muteButtonClick},
         }) {
        b.method(name, fn);
    }
}

// ---------------------------------------------------------------- creation and start

void MainMenuManager::awake() {
    applyDevicePreferences();
    bindOptions();
    setMuteButtonIcon();
    // The leading :: is needed because the member MusicManager hides the class of the same name in
    // this scope. The lower-case musicManager is the field handed in, and the capitalised member
    // holds the result that the rest of the code uses.
    MusicManager = ::MusicManager::findOrMake(world(), musicManager.get());
    AudioManager = ::MusicManager::findOrMakeSharedSource(world(), audioManager.get());
}

// Opens the menu along two paths. A player who is already signed in gets the menu at once, without
// waiting for the version answer. For anyone else sign-in begins in continueWithLogin, after that
// answer has passed the gate.
void MainMenuManager::start() {
    plat::gamesServices().activate(true);
    // This has to come before compareVersion, because the automatic sign-in it can lead to reads
    // the token from the credential store and not from the settings.
    moveSettingsTokenToCredentials();
    // The key carries the player id, so players sharing a device are tracked apart: player 7 uses
    // "ArenaMainTutorial7". A value of 0 counts as not shown yet.
    arenaMainTutorial =
        plat::settings().getInt("ArenaMainTutorial" + plat::formatInt(PlayerStatus::playerId));
    if (plat::settings().getInt("AlwaysHideEAPrompt") == 1) show(earlyAccessPrompt, false);
    loadAllGlyphwrightsFromLocalData();
    cam = plat::Camera::main();
    if (googleLoginButton) {
        // A desktop has no games services: the button says so rather than failing when pressed.
        const bool available = plat::gamesServices().available();
        googleLoginButton->interactable = available;
        if (auto* label = googleLoginButton->gameObject().findChild("Text")) {
            if (auto* t = label->getComponent<plat::Text>())
                t->text =
                    available ? "Sign in with Google Play Games" : "Google Play Games is not on this device";
        }
    }
    show(forgotPasswordButton, !passwordResetAddress().empty());
    compareVersion();
    // These statics outlive the scene, so a choice made before returning to the menu would still
    // be set without this reset.
    LevelManager::area.clear();
    LevelManager::level.reset();
    LevelManager::gameType.clear();
    // The notice is handed over through a static and cleared after one showing. It is cleared even
    // when there is no banner to show it.
    if (!GameStatus::menuNotice.empty()) {
        if (noticeBanner) noticeBanner->show(GameStatus::menuNotice);
        GameStatus::menuNotice.clear();
    }
    if (!PlayerStatus::loggedIn) return;

    openMenuForSignedInPlayer();
    // The flag is stored when the tutorial opens, not when it is finished. A level 3 player with a
    // stored 0 sees it and leaves a 1 behind, so the next start skips it.
    if (arenaMainTutorial == 0 && PlayerStatus::level >= 3 && TutorialScreens) {
        TutorialScreens->gameObject().setActive(true);
        plat::settings().setInt("ArenaMainTutorial" + plat::formatInt(PlayerStatus::playerId), 1);
        plat::settings().save();
    }
}

void MainMenuManager::openMenuForSignedInPlayer() {
    if (CompGameManager* counter = CompGameManager::MyInstance(world()))
        counter->checkForDailyCompGameReset();
    // Comparing clip paths keeps the music running when the overworld track is already the current
    // one; a fade is started only from a different track.
    if (MusicManager && MusicManager->source() &&
        MusicManager->source()->clip.path != MusicManager->overworldMusic.path)
        MusicManager->fadeTo(MusicManager->overworldMusic);
    loadAllGlyphwrightsFromPlayerData();
    setAllGlyphwrightDefaults();
    // Hidden here whatever AlwaysHideEAPrompt says: a player who comes back to the menu signed in
    // is past the prompt.
    show(earlyAccessPrompt, false);
    changeBattleButtonState();
    show(playerInfoContainer, true);
    fadeMenuBackdrop(true);
    loadGlyphwrights();
    sendToScreen(questManager, "checkQuestData");
    sendToScreen(questManager, "createQuestItems");
    show(loginContainer, false);
    show(registerContainer, false);
    setProfileData();
    loadRunes();
    calculatePartyStrength();
}

// Polls the sign-in state instead of being told of changes, so a successful validation needs no
// call of its own: setPlayerStatus stores the new name and the next update removes the button. The
// activeSelf tests limit the work to the frame in which the state changes.
void MainMenuManager::update() {
    // A guest is offered the validation of its account; a named player is not.
    if (!PlayerStatus::loggedIn || !validateMenuButton) return;
    // An empty user name is the sole mark of a guest; no separate flag is kept.
    const bool guest = PlayerStatus::userName.empty();
    if (guest && !validateMenuButton->activeSelf()) {
        show(validateMenuButton, true);
        show(validateNotification, true);
    } else if (!guest && validateMenuButton->activeSelf()) {
        show(validateMenuButton, false);
        show(validateNotification, false);
    }
}

// ---------------------------------------------------------------- version gate

void MainMenuManager::compareVersion() {
    startRoutine(executeCheckVersion());
}

// The checks run in a fixed order: reachable server, readable answer, equal version, no
// maintenance, valid season date. The first one that fails sets clientOutOfDate or
// maintenanceMode, shows its panel and returns, so continueWithLogin is reached only when all have
// passed.
plat::Routine MainMenuManager::executeCheckVersion() {
    return GameServer::request(GameServer::gameData(), [this](const plat::WebRequest& r) {
        auto answer = readGameData(r);
        switch (answer.kind) {
            case GameServer::AnswerKind::TransportFailure:
            case GameServer::AnswerKind::ErrorStatus:
                plat::debugLog("Error: " + answer.error);
                // A server that cannot be reached is presented to the player as maintenance, and
                // so is an answer that cannot be decoded; the log tells the cases apart.
                showClosingPanel(maintenanceModeContainer.get());
                maintenanceMode = true;
                return;
            case GameServer::AnswerKind::Record:
                break;
            default:
                plat::debugLog("Error decoding Game Data");
                showClosingPanel(maintenanceModeContainer.get());
                maintenanceMode = true;
                return;
        }
        plat::debugLog("Received: " + r.text());
        const GameData& data = answer.record;
        // The comparison is plain text equality, not an ordering: "1.2" and "1.2.0" differ, and a
        // client newer than the server is stopped too. It stands before the maintenance test, so
        // an outdated client is told to update even during maintenance.
        if (data.version != appVersion) {
            clientOutOfDate = true;
            say(outOfDateText,
                "Game client out of date. Please update update your game from the app store. \nServer "
                "Version: " +
                    data.version + " \nClient Version: " + appVersion);
            showClosingPanel(outOfDateContainer.get());
            return;
        }
        if (data.maintenance_mode) {
            maintenanceMode = true;
            showClosingPanel(maintenanceModeContainer.get());
            return;
        }
        std::string error;
        // An unusable season date closes the menu as well, since the game would otherwise run on
        // without this season's data in GameStatus.
        if (!setGameStatus(data, &error)) {
            plat::debugLog("Error decoding Game Data: " + error);
            maintenanceMode = true;
            showClosingPanel(maintenanceModeContainer.get());
            return;
        }
        continueWithLogin();
    });
}

// Hides both entry panels and the loading image, so no sign-in control of theirs stays on screen
// beside the closing message. A null panel still hides them.
void MainMenuManager::showClosingPanel(plat::SceneObject* panel) {
    if (panel) panel->setActive(true);
    show(loginContainer, false);
    show(registerContainer, false);
    show(loadingGif, false);
}

// The date is parsed before anything is assigned, so a failure leaves GameStatus as it was. The
// error pointer is written without a test on failure and must not be null.
bool MainMenuManager::setGameStatus(const GameData& gameData, std::string* error) {
    const std::optional<plat::DateTime> end = plat::DateTime::parse(gameData.season_end);
    if (!end) {
        *error = "season_end \"" + gameData.season_end.substr(0, 40) + "\" is not a date";
        return false;
    }
    GameStatus::version = gameData.version;
    GameStatus::seasonNumber = gameData.season_number;
    GameStatus::seasonEndDate = *end;
    return true;
}

// ---------------------------------------------------------------- automatic sign-in

void MainMenuManager::continueWithLogin() {
    // Returning here for a signed-in player keeps a second sign-in from starting when the menu
    // scene is opened again.
    if (PlayerStatus::loggedIn || clientOutOfDate || maintenanceMode) return;
    // The order sets the precedence: Google wins over a remembered token, and a guest account is
    // created only when neither is set. With none of the three, the panels stay as they are and
    // the player signs in by hand.
    if (plat::settings().getInt("GoogleLogin") == 1) {
        LogInWithGoogle();
    } else if (plat::settings().getInt("RememberLogin") == 1) {
        show(loadingGif, true);
        // The toggle and the flag are set one by one because setRememberLogin flips the flag
        // without reading the toggle; if they started out of step, later presses would keep them
        // so. The flag also makes handleSignInAnswer save a fresh token after this sign-in.
        if (rememberLoginToggle) rememberLoginToggle->setIsOnWithoutNotify(true);
        rememberLogin = true;
        show(loginContainer, false);
        LogInWithGUID();
    } else if (guestAtStart) {
        show(loginContainer, false);
        RegisterAsGuest();
    }
}

void MainMenuManager::moveSettingsTokenToCredentials() {
    plat::Settings& s = plat::settings();
    if (!s.hasKey("token")) return;
    // An empty value has nothing to store, so its key is simply deleted. When storing fails the
    // key stays, and the next start tries again.
    const std::string token = s.getString("token");
    // Only once it is safely in the credential store does the plain copy go.
    if (!token.empty() && !plat::credentials().store(token)) return;
    s.deleteKey("token");
    s.save();
}

// Signs in with the pair written by keepRememberedToken: the player id under "glyphwright" in the
// settings and the token in the credential store. If either half is missing no request is sent,
// and signInFailed brings back the panel that continueWithLogin hid.
void MainMenuManager::LogInWithGUID() {
    say(messageTextLogin, "Logging in...");
    changeLoginButtonState(false);
    plat::debugLog("Loggin In with Token");
    const int id = plat::settings().getInt("glyphwright");
    const std::string token = plat::credentials().read().value_or("");
    if (id == 0 || token.empty()) {
        signInFailed("Please complete all fields.");
        return;
    }
    startRoutine(executeLogInApi(GameServer::loginWithToken(id, token)));
}

// ---------------------------------------------------------------- games services

void MainMenuManager::LogInWithGoogle() {
    say(messageTextLogin, "Logging In");
    changeLoginButtonState(false);
    say(messageTextLogin, "Authenticating...");
    // This callback does not belong to a routine that ends with the scene, so it may run after the
    // menu is gone. It therefore holds a Ref and tests it, where the request callbacks capture
    // this.
    plat::Ref<MainMenuManager> self(this);
    plat::gamesServices().authenticate([self](bool ok) {
        if (!self) return;
        if (!ok) {
            plat::debugLog("Authentication failed.");
            // The sign-in panel stays usable: otherwise a failed platform sign-in leaves a busy
            // button and a hidden panel behind.
            self->signInFailed("Authentication failed.");
            return;
        }
        self->LogInOrRegisterWithGoogle(plat::gamesServices().userId(), plat::gamesServices().userName());
    });
}

void MainMenuManager::LogInOrRegisterWithGoogle(const std::string& googleId, const std::string& googleName) {
    say(messageTextLogin, "Logging In");
    // Both values are required because the name is used to create the account if the server does
    // not know the id.
    if (googleId.empty() || googleName.empty()) {
        signInFailed("Login with Google failed.");
        return;
    }
    startRoutine(executeLoginOrRegisterWithGoogle(googleId, googleName));
}

plat::Routine MainMenuManager::executeLoginOrRegisterWithGoogle(const std::string& googleId,
                                                                const std::string& googleName) {
    return GameServer::request(
        GameServer::loginWithGoogle(googleId, googleName, plat::gamesServices().serverProof()),
        [this, googleId, googleName](const plat::WebRequest& r) {
            auto answer = readGoogleSignIn(r);
            const bool accepted =
                acceptSignIn(answer, r, "Error Logging in With Google", "SUCCESSFULL GOOGLE LOGIN", [&] {
                    say(messageTextLogin, "User not found, creating account");
                    RegisterWithGoogle(googleId, googleName);
                });
            if (!accepted) return;
            // Stored after acceptance, so a refused sign-in does not set it. From the next start
            // on, continueWithLogin takes the Google branch first.
            plat::settings().setInt("GoogleLogin", 1);
            plat::settings().save();
            getAccountInfo(answer.record.id);
        });
}

void MainMenuManager::RegisterWithGoogle(const std::string& googleId, const std::string& googleName) {
    // The flag is set here because the answer goes to handleGuestAnswer, which is shared with
    // plain guests and knows nothing of Google.
    plat::settings().setInt("GoogleLogin", 1);
    plat::settings().save();
    startRoutine(RegisterAsGuestApi(GameServer::registerGuest("", "", googleName, "", "", googleId,
                                                              plat::gamesServices().serverProof())));
}

// ---------------------------------------------------------------- e-mail and password

void MainMenuManager::LogIn() {
    say(messageTextLogin, "Logging In");
    changeLoginButtonState(false);
    username = usernameText ? usernameText->text() : "";
    password = passwordText ? passwordText->text() : "";
    // Nothing is sent with an empty field. The button was made busy above, so it has to be
    // released on this path too.
    if (username.empty() || password.empty()) {
        changeLoginButtonState(true);
        say(messageTextLogin, "Please complete all fields.");
        return;
    }
    startRoutine(executeLogInApi(GameServer::login(username, password)));
}

// Password and token sign-in differ only in the request; both answers are handled by
// handleSignInAnswer.
plat::Routine MainMenuManager::executeLogInApi(ServerRequest request) {
    return GameServer::request(std::move(request),
                               [this](const plat::WebRequest& r) { handleSignInAnswer(r); });
}

// Returns true only for a record with a positive id, and by then the player status is already set.
// On false the outcome has been dealt with, so callers just return. The one case left to them is
// fixed text: the ordinary sign-in reports a failure, the Google one creates an account.
bool MainMenuManager::acceptSignIn(const GameServer::Answer<PlayerProfile>& answer, const plat::WebRequest& r,
                                   const char* unreadable, const char* acceptedLog,
                                   const std::function<void()>& onFixedText) {
    switch (answer.kind) {
        case GameServer::AnswerKind::TransportFailure:
        case GameServer::AnswerKind::ErrorStatus:
            plat::debugLog("Error: " + answer.error);
            signInFailed(answer.error);
            return false;
        case GameServer::AnswerKind::FixedText:
            onFixedText();
            return false;
        case GameServer::AnswerKind::Record:
            break;
        default:
            signInFailed(unreadable);
            return false;
    }
    if (answer.record.id <= 0) {
        // A refusal is shown as the server wrote it, unless it carries a token.
        signInFailed(answer.record.api_token.empty() ? r.text() : unreadable);
        return false;
    }
    plat::debugLog(acceptedLog);
    // This must precede the remembering of a token, since setRememberLoginTokenApi takes the
    // player id from PlayerStatus.
    setPlayerStatus(answer.record);
    say(messageTextLogin, "Fetching User Data...");
    return true;
}

void MainMenuManager::handleSignInAnswer(const plat::WebRequest& r) {
    auto answer = readSignIn(r);
    if (!acceptSignIn(answer, r, "Incorrect Username or Password", "SUCCESSFULL LOGIN",
                      [this] { signInFailed("User not found, please log in again"); }))
        return;
    const int id = answer.record.id;
    // With remembering on, the account load is passed along as the next step; otherwise it starts
    // at once. The id is copied because the local answer is gone by the time the saved step runs.
    if (rememberLogin) {
        plat::debugLog("Save token");
        saveRememberLoginToken([this, id] { getAccountInfo(id); });
        return;
    }
    plat::debugLog("Reset Token and User");
    // Signing in without the option also drops a pair remembered earlier, so the next start does
    // not sign in that previous player.
    forgetRememberedSignIn();
    getAccountInfo(id);
}

// The common way out of a failed sign-in: it undoes the busy button, the loading image and the
// hidden panel together, so callers need not know which of them were in effect.
void MainMenuManager::signInFailed(const std::string& message) {
    changeLoginButtonState(true);
    say(messageTextLogin, message);
    show(loadingGif, false);
    // An automatic sign-in hid the panel; the player needs it back to try again.
    if (!(registerContainer && registerContainer->activeSelf())) show(loginContainer, true);
}

// Copies identity and access token only. Values such as the level are not set here, which is why
// the sign-in paths go on to getAccountInfo.
void MainMenuManager::setPlayerStatus(const PlayerProfile& playerProfile) {
    PlayerStatus::loggedIn = true;
    PlayerStatus::playerId = playerProfile.id;
    PlayerStatus::firstName = playerProfile.first_name;
    PlayerStatus::lastName = playerProfile.last_name;
    PlayerStatus::userName = playerProfile.username;
    PlayerStatus::email = playerProfile.email;
    PlayerStatus::apiToken = playerProfile.api_token;
}

// ---------------------------------------------------------------- the remembered token

void MainMenuManager::saveRememberLoginToken(std::function<void()> then) {
    // The account load waits for this answer: a new account's load leaves the scene for the
    // tutorial, which would end this request before the device kept the token.
    startRoutine(setRememberLoginTokenApi(plat::newGuid(), std::move(then)));
}

plat::Routine MainMenuManager::setRememberLoginTokenApi(const std::string& token,
                                                        std::function<void()> then) {
    // The id is taken when the request starts, so the token is stored with the player it was made
    // for, whatever PlayerStatus holds when the answer comes.
    const int id = PlayerStatus::playerId;
    return GameServer::request(GameServer::rememberToken(token),
                               [this, token, id, then = std::move(then)](const plat::WebRequest& r) {
                                   keepRememberedToken(r, token, id);
                                   // Runs after success and failure alike: a token that could not
                                   // be remembered must not keep the player from loading the
                                   // account.
                                   if (then) then();
                               });
}

void MainMenuManager::keepRememberedToken(const plat::WebRequest& r, const std::string& token, int id) {
    if (!GameServer::succeeded(r, true)) {
        // The device keeps the pair it had, which the server still accepts.
        changeLoginButtonState(true);
        plat::debugLog("ERROR: " + r.error());
        return;
    }
    plat::Settings& s = plat::settings();
    // The token is stored before the settings are touched. If that fails, RememberLogin and the id
    // keep their old values and no new pair is announced to the next start.
    if (!plat::credentials().store(token)) {
        plat::debugLog("ERROR: the remembered sign-in could not be kept on this device");
        return;
    }
    s.setInt("RememberLogin", 1);
    s.setInt("glyphwright", id);
    s.save();
    plat::debugLog("SUCCESS: ");
}

// Clears all three parts of a remembered sign-in: the switch, the id and the token. GoogleLogin is
// a separate setting that logOut resets itself.
void MainMenuManager::forgetRememberedSignIn() {
    plat::Settings& s = plat::settings();
    s.setInt("RememberLogin", 0);
    s.deleteKey("glyphwright");
    s.save();
    plat::credentials().clear();
}

// ---------------------------------------------------------------- panel controls

void MainMenuManager::setRememberLogin() {
    rememberLogin = !rememberLogin;
}

void MainMenuManager::setAlwaysHideEAPrompt() {
    alwaysHideEAPrompt = !alwaysHideEAPrompt;
}

void MainMenuManager::closeEAPrompt() {
    // The choice is written on closing, not on each press of the toggle: ticking and unticking it
    // before closing stores nothing.
    if (alwaysHideEAPrompt) {
        plat::settings().setInt("AlwaysHideEAPrompt", 1);
        plat::settings().save();
    }
    show(earlyAccessPrompt, false);
}

void MainMenuManager::logOut() {
    if (MusicManager) MusicManager->fadeTo(MusicManager->loginMusic);
    for (auto* field : {usernameText.get(), passwordText.get()})
        if (field) field->setText("");
    // No save is needed on this line, because forgetRememberedSignIn saves the settings right
    // after it.
    if (plat::gamesServices().isSignedIn()) plat::settings().setInt("GoogleLogin", 0);
    // Signing out means the next start asks again: the remembered pair and the access token go.
    forgetRememberedSignIn();
    PlayerStatus::clearPlayer();
    show(loginContainer, true);
    fadeMenuBackdrop(false);
    show(optionsMenuContainer, false);
    show(playerInfoContainer, false);
    changeLoginButtonState(true);
    setMuteButtonIcon();
}

void MainMenuManager::exitGame() {
    world().quit();
}

// An empty result means no reset page is configured; start hides the button in that case. The path
// is appended as it stands, so the setting should not end in a slash.
std::string MainMenuManager::passwordResetAddress() {
    const std::string site = plat::settings().getString("passwordResetUrl");
    return site.empty() ? std::string() : site + "/password/reset";
}

void MainMenuManager::forgotPassword() {
    const std::string address = passwordResetAddress();
    if (!address.empty()) plat::openInBrowser(address);
}

// A busy button cannot be pressed and reads "...". The ready label is supplied by the caller
// because the previous text is not kept. Without a child named "Text" only the pressable state
// changes.
void MainMenuManager::setBusy(plat::Button* button, bool busy, const char* readyLabel) {
    if (!button) return;
    button->interactable = !busy;
    if (plat::SceneObject* label = button->gameObject().findChild("Text"))
        if (auto* t = label->getComponent<plat::Text>()) t->text = busy ? "..." : readyLabel;
}

void MainMenuManager::changeLoginButtonState(bool ready) {
    setBusy(loginButton.get(), !ready, "LOGIN");
}

void MainMenuManager::changeRegisterButtonState(bool ready) {
    setBusy(registerButton.get(), !ready, "REGISTER");
}

void MainMenuManager::changeValidateButtonState(bool ready) {
    setBusy(validateButton.get(), !ready, "VALIDATE");
}

// ---------------------------------------------------------------- backdrop fades

void MainMenuManager::fadeMenuBackdrop(bool toTransparent) {
    for (const auto& image : {background, logo}) {
        if (!image) continue;
        if (toTransparent) {
            startRoutine(fadeImage(image, 0, 0.5f));
        } else {
            // A finished fade-out leaves the object inactive, so it must be activated again or the
            // fade-in would not be visible.
            image->gameObject().setActive(true);
            startRoutine(fadeImage(image, 1, 0.5f));
        }
    }
}

// A coroutine, so the image is taken by value: the caller's list is gone before the fade ends. It
// must not be null on entry, as its alpha is read before the first test; fadeMenuBackdrop skips
// null images.
plat::Routine MainMenuManager::fadeImage(plat::Ref<plat::Image> image, float to, float seconds) {
    const float from = image->color.a;
    float t = 0;
    while (image && t < seconds) {
        co_await plat::nextFrame();
        t += world().deltaTime();
        // Linear from the starting alpha: from 1 to 0 over 0.5 s, t = 0.125 gives 1 - 0.25 = 0.75.
        // The clamp makes a last frame that overshoots, say t = 0.52, land exactly on the target.
        // The image is tested again because it may have been destroyed while waiting for the
        // frame.
        if (image) image->color.a = from + (to - from) * std::min(1.0f, t / seconds);
    }
    // A transparent cover would still take the presses meant for the menu beneath it.
    if (image && to <= 0) image->gameObject().setActive(false);
}
