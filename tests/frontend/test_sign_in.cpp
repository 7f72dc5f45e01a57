/*
 * Takes the main menu from its start to a signed-in player, or to the panel that says why not, by
 * remembered token, password, guest, games services or registration. A test prepares the server's
 * answers and what the device remembers, calls openMenu to run the start-up, then types and
 * presses by scene path and checks PlayerStatus, the panels, the requests and the stored values.
 * The game data is judged before the sign-in and can stop it. Player status, settings, credentials
 * and answers carry over between openMenu calls, so looping tests reset what they need.
 */
#include <gtest/gtest.h>

#include "frontend/main_menu_manager.h"
#include "menu_fixture.h"
#include "platform/browser.h"

namespace {

using menutest::accountJson;
using menutest::partyJson;
using menutest::profileJson;

// Adds nothing to MenuFixture but gives these tests a suite name and a type the case tables can
// name: their functions take a SignIn& and call the fixture's helpers through it, so those helpers
// have to be public.
struct SignIn : menutest::MenuFixture {};

// Every road of the start-up: what the game data says, what the device remembers, what the
// player types, and what the server answers.
TEST_F(SignIn, EveryRoadOfTheStartUp) {
    struct Case {
        const char* what;
        std::map<std::string, plat::FakeWeb::Answer> answers;  // on top of the defaults
        std::function<void(SignIn&)> before;                   // remembered state, typed input
        std::function<void(SignIn&)> act;                      // presses after the start
        bool signedIn;
        const char* shownPanel;  // the panel the player sees at the end
        const char* message;     // the sign-in message, or null
    };
    const std::string returning = accountJson(5, 4, partyJson({"Priest", "Assassin"}));
    auto typed = [](const char* email, const char* password) {
        // The capture is by value because the returned function runs after typed has ended. What
        // is copied are pointers, so email and password must be string literals or live as long as
        // the table.
        return [=](SignIn& t) {
            t.closeEarlyAccess();
            t.type("Canvas/LoginPanel/Email", email);
            t.type("Canvas/LoginPanel/Password", password);
            t.press("Canvas/LoginPanel/LoginButton");
            t.settle();
        };
    };
    auto remembered = [](SignIn& t) { t.rememberPlayer(5, "old-token"); };
    // The maintenance and unreadable-data cases remember a token, so they also check that the
    // maintenance panel comes up where a sign-in by token would be tried next. Game data that is
    // unreadable or cannot be fetched ends on that same panel, just as real maintenance does.
    const Case cases[] = {
        {"up to date, nothing remembered", {}, nullptr, nullptr, false, "Canvas/LoginPanel", ""},
        {"out of date",
         {{"GET /game-data/1", text(R"({"version":"9.9.9","season_end":"02/01/2026"})")}},
         nullptr,
         nullptr,
         false,
         "Canvas/OutOfDatePanel",
         nullptr},
        {"maintenance",
         {{"GET /game-data/1", text(R"({"version":")" + MainMenuManager::appVersion +
                                    R"(","maintenance_mode":true,"season_end":"02/01/2026"})")}},
         remembered,
         nullptr,
         false,
         "Canvas/MaintenancePanel",
         nullptr},
        {"unreadable game data",
         {{"GET /game-data/1", text("<html>oops</html>")}},
         remembered,
         nullptr,
         false,
         "Canvas/MaintenancePanel",
         nullptr},
        {"unreachable server",
         {{"GET /game-data/1", plat::FakeWeb::Answer::failure("Couldn't connect to server")}},
         nullptr,
         nullptr,
         false,
         "Canvas/MaintenancePanel",
         nullptr},
        {"remembered token, good",
         {{"POST /loginWithToken", text(profileJson(5, "ada"))}, {"GET /account-data/5", text(returning)}},
         remembered,
         nullptr,
         true,
         "Canvas/Menu",
         ""},
        {"remembered token, refused",
         {{"POST /loginWithToken", text("No user found.")}},
         remembered,
         nullptr,
         false,
         "Canvas/LoginPanel",
         "User not found, please log in again"},
        {"password, good",
         {{"POST /login", text(profileJson(5, "ada"))}, {"GET /account-data/5", text(returning)}},
         nullptr,
         typed("ada@example.org", "Secret1!"),
         true,
         "Canvas/Menu",
         ""},
        {"password, wrong",
         {{"POST /login", text("No user found.")}},
         nullptr,
         typed("ada@example.org", "nope"),
         false,
         "Canvas/LoginPanel",
         "User not found, please log in again"},
        {"password, empty",
         {},
         nullptr,
         typed("ada@example.org", ""),
         false,
         "Canvas/LoginPanel",
         "Please complete all fields."},
        {"password, server error",
         {{"POST /login", text("boom", 500)}},
         nullptr,
         typed("ada@example.org", "x1"),
         false,
         "Canvas/LoginPanel",
         "HTTP/1.1 500 Internal Server Error"},
        {"password, unreadable answer",
         {{"POST /login", text("{\"id\":")}},
         nullptr,
         typed("ada@example.org", "x1"),
         false,
         "Canvas/LoginPanel",
         "Incorrect Username or Password"},
        {"guest",
         {{"POST /registerGuest", text(profileJson(5, ""))}, {"GET /account-data/5", text(returning)}},
         nullptr,
         [](SignIn& t) {
             t.closeEarlyAccess();
             t.press("Canvas/LoginPanel/GuestButton");
             t.settle();
         },
         true,
         "Canvas/Menu",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases share one fixture, so player, settings, credentials and the sent list go
        // back to nothing; a token left by the case before would change the road the next one
        // takes.
        PlayerStatus::clearPlayer();
        services.memorySettings().deleteAll();
        services.memoryCredentials().clear();
        services.fakeWeb().clearSent();
        // The case's answers are laid over the defaults for this round, and the copy is put back
        // at the end of the loop body; a login answer would otherwise serve the cases that follow.
        auto saved = answers;
        for (const auto& [k, v] : c.answers) answers[k] = v;
        // before has to run ahead of openMenu, because the start-up is what uses the remembered
        // token; act needs the opened menu.
        if (c.before) c.before(*this);
        openMenu();
        if (c.act) c.act(*this);
        EXPECT_EQ(PlayerStatus::loggedIn, c.signedIn);
        EXPECT_TRUE(shown(c.shownPanel)) << c.shownPanel;
        // Null means the message is not checked, while an empty string demands that no message is
        // shown.
        if (c.message) {
            EXPECT_EQ(message(), c.message);
        }
        if (std::string(c.shownPanel) != "Canvas/LoginPanel") {
            EXPECT_FALSE(shown("Canvas/LoginPanel"));
        }
        EXPECT_FALSE(shown("Canvas/Loading"));
        answers = saved;
    }
}

TEST_F(SignIn, TheOutOfDatePanelNamesBothVersionsAndNothingSignsIn) {
    // The server's version is the client's with an A added, so a difference in the suffix alone
    // already counts as out of date.
    answers["GET /game-data/1"] =
        text(R"({"version":")" + MainMenuManager::appVersion + "A" + R"(","season_end":"02/01/2026"})");
    // Without a remembered token no token sign-in would be due anyway, and the last check would
    // prove nothing.
    rememberPlayer(5, "old-token");
    MainMenuManager* m = openMenu();
    EXPECT_TRUE(m->clientOutOfDate);
    EXPECT_EQ(
        m->outOfDateText->text,
        "Game client out of date. Please update update your game from the app store. \nServer Version: " +
            MainMenuManager::appVersion + "A \nClient Version: " + MainMenuManager::appVersion);
    EXPECT_FALSE(sent("POST /loginWithToken"));
}

TEST_F(SignIn, GameDataFillsTheSeasonAndADateThatIsNoDateClosesTheGame) {
    openMenu();
    EXPECT_EQ(GameStatus::seasonNumber, 2);
    EXPECT_EQ(GameStatus::seasonEndDate, (plat::DateTime{2026, 2, 1}));
    EXPECT_EQ(GameStatus::version, MainMenuManager::appVersion);

    // The reset puts the season back to 0, so the last check can tell whether the bad record left
    // its number behind. The server address is set again for the next start.
    GameStatus::reset();
    GameStatus::apiUrl = "http://127.0.0.1:9/api";
    answers["GET /game-data/1"] =
        text(R"({"version":")" + MainMenuManager::appVersion + R"(","season_number":3,"season_end":"soon"})");
    MainMenuManager* m = openMenu();
    EXPECT_TRUE(m->maintenanceMode);
    EXPECT_TRUE(
        services.captureLog().contains("Error decoding Game Data: season_end \"soon\" is not a date"));
    // The answer did carry season_number 3, but a date that cannot be read turns the record down,
    // so the number is not taken over either.
    EXPECT_EQ(GameStatus::seasonNumber, 0);
}

TEST_F(SignIn, TheRememberedTokenIsReplacedOnlyOnceTheServerTookTheNewOne) {
    answers["POST /loginWithToken"] = text(profileJson(5, "ada"));
    answers["GET /account-data/5"] = text(accountJson(5, 4, partyJson({"Priest"})));
    rememberPlayer(5, "old-token");
    // The start-up signs in with the old token and then offers the server a new one. With that
    // refused, storing the new one would leave the device with a token the server does not know,
    // and the next start could not sign in.
    answers["PUT /user/5"] = text("Unauthorized", 401);
    openMenu();
    ASSERT_TRUE(PlayerStatus::loggedIn);
    const plat::FakeWeb::Sent* tokenSent = lastSent("PUT /user/5");
    ASSERT_NE(tokenSent, nullptr);
    const std::string newToken = formValue(*tokenSent, "token");
    EXPECT_EQ(newToken.size(), 36u);
    // Refused: the device keeps the pair the server still knows.
    EXPECT_EQ(services.memoryCredentials().read(), "old-token");
    EXPECT_EQ(plat::settings().getInt("glyphwright"), 5);
    EXPECT_EQ(formValue(*lastSent("POST /loginWithToken"), "token"), "old-token");

    // The second start runs on what the first left on the device, so it signs in with old-token
    // again; this time the new token is accepted and takes its place.
    PlayerStatus::clearPlayer();
    answers["PUT /user/5"] = text("Token saved.");
    openMenu();
    const std::string accepted = formValue(*lastSent("PUT /user/5"), "token");
    EXPECT_EQ(services.memoryCredentials().read(), accepted);
    EXPECT_EQ(plat::settings().getInt("RememberLogin"), 1);
    // The tokens are never logged.
    for (const std::string& line : services.captureLog().lines) {
        EXPECT_EQ(line.find("old-token"), std::string::npos) << line;
        EXPECT_EQ(line.find(accepted), std::string::npos) << line;
        EXPECT_EQ(line.find("tok1"), std::string::npos) << line;
    }
}

TEST_F(SignIn, ATokenKeptInThePlainSettingsMovesToTheCredentialStoreOnce) {
    plat::settings().setString("token", "legacy-token");
    plat::settings().setInt("RememberLogin", 1);
    plat::settings().setInt("glyphwright", 5);
    // The sign-in is refused on purpose: even so, the token must have moved to the credential
    // store and be gone from the settings, and the request must carry the moved value.
    answers["POST /loginWithToken"] = text("No user found.");
    openMenu();
    EXPECT_FALSE(plat::settings().hasKey("token"));
    EXPECT_EQ(services.memoryCredentials().read(), "legacy-token");
    EXPECT_EQ(formValue(*lastSent("POST /loginWithToken"), "token"), "legacy-token");
}

TEST_F(SignIn, AnAnswerThatIsNoAccountNeverSignsInNorKeepsAToken) {
    struct Case {
        const char* what;
        const char* request;
        std::string answer;
        std::function<void(SignIn&)> act;
    };
    auto password = [](SignIn& t) {
        t.type("Canvas/LoginPanel/Email", "ada@example.org");
        t.type("Canvas/LoginPanel/Password", "Secret1!");
        t.press("Canvas/LoginPanel/LoginButton");
    };
    auto guest = [](SignIn& t) { t.press("Canvas/LoginPanel/GuestButton"); };
    const Case cases[] = {
        {"sign-in with id 0", "POST /login", profileJson(0, "ada"), password},
        {"sign-in with id -3", "POST /login", profileJson(-3, "ada", ""), password},
        {"guest with id 0", "POST /registerGuest", profileJson(0, ""), guest},
        {"guest, unreadable", "POST /registerGuest", "not json at all", guest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerStatus::clearPlayer();
        services.fakeWeb().clearSent();
        answers[c.request] = text(c.answer);
        plat::settings().setInt("RememberLogin", 1);  // the toggle was on last time
        openMenu();
        closeEarlyAccess();
        // With remembering on, an accepted sign-in would store a token, so the empty credential
        // store below shows that the answer was turned down.
        menu()->rememberLogin = true;
        c.act(*this);
        settle();
        EXPECT_FALSE(PlayerStatus::loggedIn);
        EXPECT_EQ(PlayerStatus::playerId, 0);
        EXPECT_FALSE(sent("PUT /user/0"));
        EXPECT_FALSE(sent("GET /account-data/0"));
        EXPECT_FALSE(services.memoryCredentials().read().has_value());
        // A refused answer has to give both buttons back, or the player could not try again.
        EXPECT_TRUE(menu()->loginButton->interactable);
        EXPECT_TRUE(menu()->guestButton->interactable);
        for (const std::string& line : services.captureLog().lines)
            EXPECT_EQ(line.find("not json"), std::string::npos);
    }
}

TEST_F(SignIn, TwoQuickPressesOfTheGuestButtonMakeOneAccount) {
    answers["POST /registerGuest"] = text(profileJson(5, ""));
    // The delay keeps the first request open while the second press comes; an immediate answer
    // would leave nothing to overlap.
    answers["POST /registerGuest"].delaySeconds = 0.5;
    answers["GET /account-data/5"] = text(accountJson(5, 4, partyJson({"Priest"})));
    openMenu();
    closeEarlyAccess();
    press("Canvas/LoginPanel/GuestButton");
    EXPECT_FALSE(menu()->guestButton->interactable);
    // Calling the method directly bypasses the disabled button, so this checks that
    // RegisterAsGuest itself sends nothing more while a request is open.
    menu()->RegisterAsGuest();  // even a press the routing let through
    settle();
    int guests = 0;
    for (const std::string& k : sentKeys()) guests += k == "POST /registerGuest";
    EXPECT_EQ(guests, 1);
    EXPECT_TRUE(PlayerStatus::loggedIn);
    // A guest always remembers its sign-in.
    EXPECT_EQ(plat::settings().getInt("RememberLogin"), 1);
    EXPECT_TRUE(services.memoryCredentials().read().has_value());
}

// The command line's start choices: a new guest only where nothing is remembered, and the named
// screen once the account has loaded, in place of the hub or of a new account's tutorial battle.
TEST_F(SignIn, TheStartChoicesSignInANewGuestAndOpenTheNamedScreenOnce) {
    // guestAtStart and sceneAfterSignIn are static and would steer the tests that run later. A
    // local object's destructor puts them back on each way out of the test, a failed ASSERT
    // included.
    struct Reset {
        ~Reset() {
            MainMenuManager::guestAtStart = false;
            MainMenuManager::sceneAfterSignIn.clear();
        }
    } reset;
    struct Case {
        const char* what;
        bool remembered;
        bool newAccount;
        const char* afterSignIn;
        const char* scene;  // where the player is at the end
    };
    for (const Case& c :
         {Case{"a new guest", false, true, "", "PvELoading"},
          Case{"a new guest, a screen named", false, true, "Leaderboards", "Leaderboards"},
          Case{"a remembered player, a screen named", true, false, "Leaderboards", "Leaderboards"}}) {
        SCOPED_TRACE(c.what);
        services.fakeWeb().clearSent();
        PlayerStatus::reset();
        LevelManager::reset();
        plat::settings().deleteAll();
        services.memoryCredentials().clear();
        if (c.remembered) rememberPlayer(5, "old-token");
        MainMenuManager::guestAtStart = true;
        // Set anew in each round, because the menu empties it once the screen has been opened.
        MainMenuManager::sceneAfterSignIn = c.afterSignIn;
        answers["POST /registerGuest"] = text(profileJson(5, ""));
        answers["POST /loginWithToken"] = text(profileJson(5, "ada"));
        // A stored party of {} makes the account a new one, which sends the player to the tutorial
        // battle unless a screen is named; a party with heroes makes it a returning player's.
        answers["GET /account-data/5"] =
            text(accountJson(5, 4, c.newAccount ? "{}" : partyJson({"Priest", "Assassin"})));
        answers["GET /quest-data/5"] = text(R"([{"id":3,"account_id":5,"quest_id":0,"progress":2}])");
        openMenu();
        settle();
        EXPECT_TRUE(PlayerStatus::loggedIn);
        // The named screen waits for the stored quests, which the battles from there advance.
        const bool questsIn = std::ranges::any_of(PlayerStatus::activeQuests(), [](const QuestData& q) {
            return q.quest_id == 0 && q.progress == 2;
        });
        // With a screen named, the quests must have arrived before it opens. Without one, the
        // tutorial battle is entered and the stored quest is not in yet, so the expected value is
        // whether afterSignIn is non-empty.
        EXPECT_EQ(questsIn, *c.afterSignIn != '\0');
        // guestAtStart is on in all three rounds, but a remembered token goes first: the third
        // round signs in with it and registers nobody.
        EXPECT_EQ(sent("POST /registerGuest"), !c.remembered);
        EXPECT_EQ(sent("POST /loginWithToken"), c.remembered);
        EXPECT_EQ(world.activeScene(), c.scene);
        EXPECT_TRUE(MainMenuManager::sceneAfterSignIn.empty()) << "opened once";
        EXPECT_EQ(LevelManager::tutorial, std::string(c.scene) == "PvELoading");
    }
}

TEST_F(SignIn, PasswordSignInWithoutRememberForgetsTheOldTokenAndLogOutForgetsIt) {
    answers["POST /login"] = text(profileJson(5, "ada"));
    answers["GET /account-data/5"] = text(accountJson(5, 4, partyJson({"Priest"})));
    services.memoryCredentials().store("earlier");
    plat::settings().setInt("glyphwright", 5);
    openMenu();
    closeEarlyAccess();
    type("Canvas/LoginPanel/Email", "ada");
    type("Canvas/LoginPanel/Password", "Secret1!");
    press("Canvas/LoginPanel/LoginButton");
    settle();
    ASSERT_TRUE(PlayerStatus::loggedIn);
    // Signing in with the toggle off removes both halves of the old pair and offers the server no
    // new token. A leftover token would belong to whoever signed in before.
    EXPECT_FALSE(services.memoryCredentials().read().has_value());
    EXPECT_FALSE(plat::settings().hasKey("glyphwright"));
    EXPECT_EQ(plat::settings().getInt("RememberLogin"), 0);
    EXPECT_FALSE(sent("PUT /user/5"));

    // With the toggle on, then log-out from the options panel.
    PlayerStatus::clearPlayer();
    openMenu();
    closeEarlyAccess();
    press("Canvas/LoginPanel/RememberLogin");
    EXPECT_TRUE(menu()->rememberLogin);
    type("Canvas/LoginPanel/Email", "ada");
    type("Canvas/LoginPanel/Password", "Secret1!");
    press("Canvas/LoginPanel/LoginButton");
    settle();
    ASSERT_TRUE(services.memoryCredentials().read().has_value());
    press("Canvas/Menu/MainMenuContainer/OptionsButton");
    press("Canvas/OptionsPanel/LogOut");
    EXPECT_FALSE(PlayerStatus::loggedIn);
    EXPECT_TRUE(PlayerStatus::apiToken.empty());
    EXPECT_FALSE(services.memoryCredentials().read().has_value());
    EXPECT_EQ(plat::settings().getInt("RememberLogin"), 0);
    EXPECT_TRUE(shown("Canvas/LoginPanel"));
    // The next start does not sign in by itself.
    services.fakeWeb().clearSent();
    openMenu();
    EXPECT_FALSE(sent("POST /loginWithToken"));
    EXPECT_FALSE(PlayerStatus::loggedIn);
}

TEST_F(SignIn, GamesServicesSignInRegistersAnUnknownUserWithItsProof) {
    plat::FakeGamesServices& games = services.fakeGamesServices();
    // On a desktop the button says there is none and cannot be pressed.
    MainMenuManager* m = openMenu();
    EXPECT_FALSE(m->googleLoginButton->interactable);
    EXPECT_EQ(m->googleLoginButton->gameObject().findChild("Text")->getComponent<plat::Text>()->text,
              "Google Play Games is not on this device");

    games.signInAs("g-77", "Gamer");
    // This fixed text means the server knows no such user; the menu answers it by registering an
    // account tied to the same google_id, not by stopping with an error.
    answers["POST /loginWithGoogle"] = text("No google user found.");
    answers["POST /registerGuest"] = text(profileJson(5, "Gamer"));
    answers["GET /account-data/5"] = text(accountJson(5, 4, partyJson({"Priest"})));
    m = openMenu();
    EXPECT_TRUE(m->googleLoginButton->interactable);
    closeEarlyAccess();
    press("Canvas/LoginPanel/GoogleButton");
    settle();
    const plat::FakeWeb::Sent* login = lastSent("POST /loginWithGoogle");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(formValue(*login, "google_id"), "g-77");
    // The request carries a code that verify ties to g-77; an id alone would prove nothing about
    // who sent it.
    EXPECT_TRUE(plat::FakeGamesServices::verify("g-77", formValue(*login, "auth_code")));
    const plat::FakeWeb::Sent* reg = lastSent("POST /registerGuest");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(formValue(*reg, "username"), "Gamer");
    EXPECT_EQ(formValue(*reg, "google_id"), "g-77");
    EXPECT_TRUE(PlayerStatus::loggedIn);
    EXPECT_EQ(plat::settings().getInt("GoogleLogin"), 1);

    // The next start signs in with games services before any remembered token.
    PlayerStatus::clearPlayer();
    answers["POST /loginWithGoogle"] = text(profileJson(5, "Gamer"));
    services.fakeWeb().clearSent();
    openMenu();
    EXPECT_TRUE(sent("POST /loginWithGoogle"));
    EXPECT_FALSE(sent("POST /loginWithToken"));
    EXPECT_TRUE(PlayerStatus::loggedIn);

    // A failed platform sign-in gives the panel back.
    PlayerStatus::clearPlayer();
    // GoogleLogin is still set from the first sign-in, so this start tries games services again.
    // After the failure the buttons must work, as the player has to choose another road.
    games.failNextAuthentication = true;
    openMenu();
    EXPECT_TRUE(services.captureLog().contains("Authentication failed."));
    EXPECT_TRUE(shown("Canvas/LoginPanel"));
    EXPECT_TRUE(menu()->loginButton->interactable);
}

TEST_F(SignIn, RegistrationChecksItsInputsAndShowsTheServersRefusals) {
    openMenu();
    closeEarlyAccess();
    press("Canvas/LoginPanel/RegisterButton");
    ASSERT_TRUE(shown("Canvas/RegisterPanel"));
    // Fills in the whole form, submits it and returns the message shown. A registration that
    // succeeds can leave the menu scene, so menu() is tested first and a marker text is returned
    // in place of a read through null.
    auto fill = [&](const char* name, const char* email, const char* pass, const char* again) {
        type("Canvas/RegisterPanel/FirstName", "Ada");
        type("Canvas/RegisterPanel/LastName", "Lovelace");
        type("Canvas/RegisterPanel/Username", name);
        type("Canvas/RegisterPanel/Email", email);
        type("Canvas/RegisterPanel/Password", pass);
        type("Canvas/RegisterPanel/ConfirmPassword", again);
        press("Canvas/RegisterPanel/ActionButton");
        settle();
        return menu() ? menu()->messageTextRegister->text : std::string("<left the menu>");
    };
    // An empty form gets the password message, so strength is checked ahead of the empty fields.
    // Each of the next three calls breaks one rule alone, which is why the rest of its input is
    // valid.
    EXPECT_EQ(fill("", "", "", ""),
              "Password must contain at least 1 capital letter, number, special character and be at least 6 "
              "characters long.");
    EXPECT_EQ(fill("ada", "not an address", "Secret1!", "Secret1!"), "Invalid Email address.");
    EXPECT_EQ(fill("", "ada@example.org", "Secret1!", "Secret1!"), "Please complete all fields.");
    EXPECT_EQ(fill("ada", "ada@example.org", "Secret1!", "Secret2!"), "Your passwords do not match.");
    EXPECT_FALSE(sent("POST /register"));

    // The server's refusals come as plain text in place of a profile and are shown word for word.
    answers["POST /register"] = text("Username already exists.");
    EXPECT_EQ(fill("ada", "ada@example.org", "Secret1!", "Secret1!"), "Username already exists.");
    answers["POST /register"] = text("Email already in use.");
    EXPECT_EQ(fill("ada2", "ada@example.org", "Secret1!", "Secret1!"), "Email already in use.");
    EXPECT_TRUE(menu()->registerButton->interactable);
    EXPECT_FALSE(PlayerStatus::loggedIn);

    // An unreadable answer: one fixed line, the button back, nobody signed in.
    answers["POST /register"] = text("{\"id\":5,\"api_token\":\"secret-token\"");
    fill("ada3", "ada3@example.org", "Secret1!", "Secret1!");
    EXPECT_TRUE(menu()->registerButton->interactable);
    EXPECT_FALSE(PlayerStatus::loggedIn);
    EXPECT_TRUE(services.captureLog().contains("Error: the registration answer could not be read"));
    for (const std::string& line : services.captureLog().lines)
        EXPECT_EQ(line.find("secret-token"), std::string::npos);

    answers["POST /register"] = text(profileJson(5, "ada4"));
    answers["GET /account-data/5"] = text(accountJson(5, 1, "{}"));
    fill("ada4", "ada4@example.org", "Secret1!", "Secret1!");
    EXPECT_TRUE(PlayerStatus::loggedIn);
    EXPECT_EQ(PlayerStatus::userName, "ada4");
    EXPECT_FALSE(sent("PUT /user/5"));  // registration remembers nothing
}

TEST_F(SignIn, PasswordStrengthAndEmailRules) {
    struct Case {
        const char* password;
        bool strong;
    };
    // A password needs six characters with an upper-case letter, a lower-case letter, a digit and
    // a special character: aB1! has all four kinds but is too short, and ABCDEF1! has no lower
    // case. The minus sign does not count as special, while a space, a bracket and the two-byte
    // pound sign do.
    for (Case c : {Case{"abcdef", false}, Case{"Abcdef1!", true}, Case{"Abcdef1-", false},
                   Case{"Abcdef1 ", true}, Case{"Abcde1(", true}, Case{"aB1!", false},
                   Case{"ABCDEF1!", false}, Case{"Abcdef1\xC2\xA3", true}, Case{"", false}}) {
        SCOPED_TRACE(c.password);
        // The method answers true for a weak password, so the expected value is the opposite of
        // strong.
        EXPECT_EQ(MainMenuManager::passwordNotStrongEnough(std::string(c.password)), !c.strong);
    }
    // x@y passes, so the domain needs no dot.
    for (const char* good : {"ada@example.org", "a.b+c@mail.example.co.uk", "x@y"})
        EXPECT_TRUE(MainMenuManager::validEmail(std::string(good))) << good;
    // These fail for a missing part, a space, a second @, an underscore in the domain, or a dot
    // that starts the address or is doubled.
    for (const char* bad : {"ada", "@example.org", "ada@", "a b@example.org", "ada@@example.org",
                            "ada@exa_mple.org", ".ada@example.org", "ada@example..org"})
        EXPECT_FALSE(MainMenuManager::validEmail(std::string(bad))) << bad;
}

TEST_F(SignIn, AGuestValidatesItsAccountAndTheValidationButtonGoes) {
    answers["POST /registerGuest"] = text(profileJson(5, ""));
    answers["GET /account-data/5"] = text(accountJson(5, 2, partyJson({"Priest"})));
    openMenu();
    closeEarlyAccess();
    press("Canvas/LoginPanel/GuestButton");
    settle();
    ASSERT_TRUE(shown("Canvas/Menu/MainMenuContainer/ValidateButton"));
    EXPECT_TRUE(shown("Canvas/Menu/MainMenuContainer/ValidateNotification"));
    press("Canvas/Menu/MainMenuContainer/ValidateButton");
    ASSERT_TRUE(shown("Canvas/ValidatePanel"));
    // Types all six fields on every call, so the second try does not depend on what the panel kept
    // from the refused one.
    auto fill = [&] {
        type("Canvas/ValidatePanel/FirstName", "Ada");
        type("Canvas/ValidatePanel/LastName", "Lovelace");
        type("Canvas/ValidatePanel/Username", "ada");
        type("Canvas/ValidatePanel/Email", "ada@example.org");
        type("Canvas/ValidatePanel/Password", "Secret1!");
        type("Canvas/ValidatePanel/ConfirmPassword", "Secret1!");
        press("Canvas/ValidatePanel/ActionButton");
        settle();
    };
    answers["POST /validateGuestUser"] = text("nope", 409);
    fill();
    EXPECT_EQ(menu()->messageTextValidate->text, "ERROR: HTTP/1.1 409 Conflict");
    EXPECT_EQ(menu()->validateButton->gameObject().findChild("Text")->getComponent<plat::Text>()->text,
              "VALIDATE");

    answers["POST /validateGuestUser"] = text(profileJson(5, "ada", "tok2"));
    fill();
    const plat::FakeWeb::Sent* v = lastSent("POST /validateGuestUser");
    // The form carries the guest's own id, 5, so the server can tie the name and password to the
    // account that exists rather than make a new one.
    EXPECT_EQ(formValue(*v, "id"), "5");
    EXPECT_TRUE(services.captureLog().contains("NO error"));
    EXPECT_EQ(PlayerStatus::userName, "ada");
    EXPECT_TRUE(shown("Canvas/ValidateSuccess"));
    runner.step();
    EXPECT_FALSE(shown("Canvas/Menu/MainMenuContainer/ValidateButton"));
}

TEST_F(SignIn, TheResetLinkIsOfferedOnlyWithAResetPageAndOpensIt) {
    openMenu();
    EXPECT_FALSE(shown("Canvas/LoginPanel/ForgotPassword"));
    // The link shows once this setting holds a page to go to; the menu is opened again so that its
    // start-up sees the new value.
    plat::settings().setString("passwordResetUrl", "https://glyphwrights.example");
    openMenu();
    closeEarlyAccess();
    // opened is a static list that may hold pages from earlier tests, and the count of 1 needs it
    // empty.
    plat::Browser::opened.clear();
    press("Canvas/LoginPanel/ForgotPassword");
    ASSERT_EQ(plat::Browser::opened.size(), 1u);
    EXPECT_EQ(plat::Browser::opened[0], "https://glyphwrights.example/password/reset");
}

TEST_F(SignIn, TheEarlyAccessNoticeCanBeHiddenForGood) {
    openMenu();
    ASSERT_TRUE(shown("Canvas/EarlyAccessPrompt"));
    press("Canvas/EarlyAccessPrompt/AlwaysHide");
    press("Canvas/EarlyAccessPrompt/Close");
    EXPECT_FALSE(shown("Canvas/EarlyAccessPrompt"));
    // The choice is kept in the settings, and the second openMenu runs on those same settings, so
    // the prompt stays away on later starts.
    EXPECT_EQ(plat::settings().getInt("AlwaysHideEAPrompt"), 1);
    openMenu();
    EXPECT_FALSE(shown("Canvas/EarlyAccessPrompt"));
}

}  // namespace
