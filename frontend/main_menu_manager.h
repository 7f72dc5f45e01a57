// The main menu's controller ("MainMenu", object "MainMenuManager"): start-up, the version gate,
// sign-in, registration, guest accounts, the account load and the hub of the signed-in player.
//
// The class is split by concern over four files:
//   main_menu_sign_in.cpp   creation and start, the game-data gate, automatic sign-in (games
//                           services or the remembered token), the sign-in panel, the
//                           remembered-token save, log-out
//   main_menu_register.cpp  registration, guest accounts, guest validation
//   main_menu_account.cpp   the account load into PlayerStatus, the first hero of a new account,
//                           the abandoned arena battle, the quest list, the season writers,
//                           profile experience from quests
//   main_menu_hub.cpp       the party display, the profile panel, counters, party strength, the
//                           buttons that open the other screens, sound and the options panel
// main_menu_manager.cpp holds the answer readers of the game-server frame (game_server.h).
//
// Every request runs as a waiting routine of this component through GameServer; answers are read
// by the readers of server_answers.h, so the failure rule of each request (which flags count, the
// fixed plain-text answers) is the frame's. Answers that carry an access token are never logged.
//
// The remembered sign-in: the player id stays in the device setting "glyphwright", the token in
// the protected credential store (plat::credentials()); a token left by an older version under
// the setting "token" is moved there once. Both are written only after the server has accepted
// the new token, so a failed save leaves the old pair, which the server still honours.
//
// A sign-in answer is accepted only with an id above 0; the account load copies into a staged
// record first and commits it to PlayerStatus whole, so a load that fails part-way leaves no
// half-filled player state behind: the player state is cleared and the sign-in panel returns.
//
// Screens this menu opens that later issues build (ManageDeck, ManageRunes, the arena search)
// keep their buttons hidden until their scene exists (ScreenGate). The quest list, the season
// reward screen and the level-up popup are reached by messages and LevelUpPopup, so they plug
// in when their classes exist.
//
// Tests: tests/frontend/test_sign_in.cpp (start-up and sign-in against the fake transport),
// tests/frontend/test_account_load.cpp, tests/frontend/test_main_menu.cpp (the hub through the
// pointer), tests/server/test_sign_in_road.cpp (the whole road against the stand-in server).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/game_server.h"
#include "frontend/tutorial_screens.h"
#include "model/records.h"
#include "platform/asset.h"
#include "platform/audio.h"
#include "platform/calendar.h"
#include "platform/camera.h"
#include "platform/field.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/web.h"

class MusicManager;
class NotificationBanner;

// What the menu needs of the profile level-up popup (built with the battle results).
class LevelUpPopup {
  public:
    virtual ~LevelUpPopup() = default;
    virtual void showLevelUpRewards(int previousLevel, int newLevel, bool heroTokenEarned) = 0;
};

class MainMenuManager : public plat::Component, public MenuScrollButtons, public plat::ButtonPressObserver {
    GW_COMPONENT(MainMenuManager, plat::Component)
  public:
    // ------------------------------------------------------------ answer records
    // The game-data answer: the server's client version, the maintenance flag and the season.
    struct GameData {
        int id = 0;
        std::string version;
        bool maintenance_mode = false;
        int season_number = 0;
        std::string season_start;
        std::string season_end;  // MM/dd/yyyy
        GW_RECORD(GameData, id, version, maintenance_mode, season_number, season_start, season_end)
    };

    // The answer of every sign-in, registration and guest validation; api_token is secret.
    struct PlayerProfile {
        int id = 0;  // 0 or less: a refusal
        std::string first_name;
        std::string last_name;
        std::string username;  // empty for a guest
        std::string email;
        std::string token;  // not read
        std::string api_token;
        GW_RECORD(PlayerProfile, id, first_name, last_name, username, email, token, api_token)
    };

    // The account record; rune_data, all_glyphwright_data and all_level_data hold JSON texts.
    struct AccountData {
        int id = 0;  // below 1: no account record
        int account_id = 0;
        int level = 0;
        int experience = 0;
        int currency = 0;
        int current_season = 0;
        std::string current_season_end_date;
        int received_season_rewards = 0;  // 1 yes, anything else no
        int competitive_currency = 0;
        int weekly_competitive_games = 0;
        std::string weekly_competitive_deadline;
        std::string last_quest_received_date;
        int glyphwright_unlock_tokens = 0;
        int ability_unlock_tokens = 0;
        int matchmaking_rating = 0;
        std::string rune_data;
        std::string all_glyphwright_data;
        std::string all_level_data;
        GW_RECORD(AccountData, id, account_id, level, experience, currency, current_season,
                  current_season_end_date, received_season_rewards, competitive_currency,
                  weekly_competitive_games, weekly_competitive_deadline, last_quest_received_date,
                  glyphwright_unlock_tokens, ability_unlock_tokens, matchmaking_rating, rune_data,
                  all_glyphwright_data, all_level_data)
    };

    // A JSON array read as the object {"Items": [...]}.
    struct JsonHelper {
        template <class T>
        struct Wrapper {
            std::vector<T> Items;
            GW_RECORD(Wrapper, Items)
        };
        // Reads an already wrapped text; throws ServerAnswerError when it is not one.
        template <class T>
        static std::vector<T> FromJson(std::string_view json) {
            return readServerRecord<Wrapper<T>>(json).Items;
        }
    };

    // Each throws ServerAnswerError on a text that does not read as the record.
    static GameData createGameDataFromJSON(std::string_view jsonString);
    static PlayerProfile createPlayerProfileJSON(std::string_view jsonString);
    static AccountData createAccountDataFromJSON(std::string_view jsonString);
    static RuneData createRuneDataFromJSON(std::string_view jsonString);
    static AllGlyphwrightData createGlyphwrightDataFromJSON(std::string_view jsonString);
    // An empty text is a new player's campaign: it reads as "{}" (and logs "No Level Info").
    static AllLevelData createLevelDataFromJSON(std::string_view jsonString);

    // "{\"Items\":" + value + "}".
    static std::string fixJson(std::string_view value) { return GameServer::wrapArray(value); }

    // ------------------------------------------------------------ sign-in (main_menu_sign_in.cpp)
    plat::Ref<plat::Button> loginButton;
    plat::Ref<plat::InputField> usernameText, passwordText;
    plat::Ref<plat::Text> messageTextLogin;
    plat::Ref<plat::Text> outOfDateText;
    plat::Ref<plat::SceneObject> loginContainer, registerContainer;
    plat::Ref<plat::SceneObject> outOfDateContainer, maintenanceModeContainer;
    plat::Ref<plat::SceneObject> loadingGif;
    plat::Ref<plat::SceneObject> earlyAccessPrompt;
    plat::Ref<plat::SceneObject> playerInfoContainer;
    plat::Ref<plat::Image> background, logo;
    // The templates of the music player and the shared sound source, made from them at creation
    // when the running game has none yet (content/audio/).
    plat::Ref<plat::SceneObject> musicManager, audioManager;
    plat::Ref<::MusicManager> MusicManager;
    plat::Ref<plat::AudioSource> AudioManager;
    plat::Ref<plat::Toggle> rememberLoginToggle;
    plat::Ref<plat::Button> googleLoginButton;          // disabled, saying so, where the device has none
    plat::Ref<plat::SceneObject> forgotPasswordButton;  // shown only with a reset page configured
    bool rememberLogin = false;
    bool alwaysHideEAPrompt = false;
    bool clientOutOfDate = false;
    bool maintenanceMode = false;
    std::string username, password;
    plat::Ref<plat::Camera> cam;
    plat::Ref<::TutorialScreens> TutorialScreens;  // the menu's arena tutorial
    int arenaMainTutorial = 0;

    // ------------------------------------------------------------ registration (main_menu_register.cpp)
    plat::Ref<plat::Button> registerButton, validateButton;
    plat::Ref<plat::Button> guestButton;
    plat::Ref<plat::InputField> regFirstNameText, regLastNameText, regUsernameText, regPassText,
        regConfPassText, regEmailText;
    plat::Ref<plat::InputField> valFirstNameText, valLastNameText, valUsernameText, valPassText,
        valConfPassText, valEmailText;
    plat::Ref<plat::Text> messageTextRegister, messageTextValidate;
    plat::Ref<plat::SceneObject> validateContainer;
    plat::Ref<plat::SceneObject> validateMenuButton, validateNotification;
    plat::Ref<plat::SceneObject> validateSuccessMessageContainer;
    std::string regFirstName, regLastName, regUsername, regPass, regConfPass, regEmail;

    // ------------------------------------------------------------ account load (main_menu_account.cpp)
    RuneData runeData;
    plat::Ref<plat::SceneObject> existingBattleWindow;
    plat::Ref<plat::Text> mmr;
    plat::Ref<plat::SceneObject> questManager;          // gets "checkQuestData", "createQuestItems"
    plat::Ref<plat::SceneObject> seasonRewardManager;   // gets "getLatestSeasonHistory"
    plat::Ref<plat::SceneObject> profileRewardManager;  // carries a LevelUpPopup
    bool resetSeasonAfterGivingReward = false;
    // Shows, once, a notice another screen left in GameStatus::menuNotice (a failed arena search).
    plat::Ref<NotificationBanner> noticeBanner;

    // ------------------------------------------------------------ hub (main_menu_hub.cpp)
    std::vector<plat::Ref<plat::SceneObject>> allGlyphwrights;  // inactive hero template instances
    std::vector<GlyphwrightData> playerSavedGlyphwrights;
    plat::Ref<plat::Image> glyphwright1, glyphwright2, glyphwright3;  // portraits, each under its frame
    plat::Ref<plat::Animator> glyphwrightAnimator1, glyphwrightAnimator2, glyphwrightAnimator3;
    plat::Ref<plat::Button> playButton;
    plat::Ref<plat::SceneObject> profile;  // "LevelBackground/Text", "XPBar/Text", "XPBar/Fill"
    plat::Ref<plat::Text> profileName, compGames;
    plat::Ref<plat::Text> commonRunes, uncommonRunes, rareRunes, epicRunes, legendaryRunes, currency,
        compCurrency;
    double activePartyStrength = 0;
    plat::Ref<plat::SceneObject> mainMenuContainer;
    plat::Ref<plat::SceneObject> optionsMenuContainer, questLogContainer;
    plat::Sprite mutedSpeakerImage, spearkerImage;
    plat::Ref<plat::Slider> musicVolumeSlider, soundVolumeSlider;
    plat::Ref<plat::Toggle> fullScreenToggle;
    plat::AudioClip clickSound;  // what the menu's buttons play through playButtonClickSound

    static void describe(plat::ClassBuilder<MainMenuManager>& b);

    // The app's own version text, compared exactly with the server's client version.
    static inline std::string appVersion = GW_VERSION;
    // Start-up choices of the command line (app/main.cpp), for demos and pictures: with no
    // remembered sign-in, play at once as a new guest (as PLAY AS GUEST does); once an account
    // has loaded, open this scene, once, in place of the hub or a new account's tutorial battle.
    static inline bool guestAtStart = false;
    static inline std::string sceneAfterSignIn;

    void awake() override;
    void start() override;
    void update() override;

    // ---- sign-in
    void LogIn();
    void setRememberLogin();
    void setAlwaysHideEAPrompt();
    void closeEAPrompt();
    void logOut();
    void exitGame();
    void forgotPassword();
    void LogInWithGoogle();
    void compareVersion();
    void continueWithLogin();
    void LogInWithGUID();
    void LogInOrRegisterWithGoogle(const std::string& googleId, const std::string& googleName);
    void RegisterWithGoogle(const std::string& googleId, const std::string& googleName);
    // Makes a new remembered token, stores it once the server took it, then runs `then`.
    void saveRememberLoginToken(std::function<void()> then = {});
    void keepRememberedToken(const plat::WebRequest& r, const std::string& token, int id);
    void setPlayerStatus(const PlayerProfile& playerProfile);
    // Fills GameStatus from the answer; false (with the reason) when its season end is no date.
    bool setGameStatus(const GameData& gameData, std::string* error);
    void changeLoginButtonState(bool ready);
    void changeRegisterButtonState(bool ready);
    void changeValidateButtonState(bool ready);
    // The request routines of the sign-in road, each sending its request through GameServer and
    // handling its answer: the game data ("/game-data/1"), a password or remembered-token sign-in
    // ("/login", "/loginWithToken"), the games-services sign-in ("/loginWithGoogle") and the new
    // remembered token (PUT "/user/" + id), which runs `then` once the device kept it or not.
    plat::Routine executeCheckVersion();
    plat::Routine executeLogInApi(ServerRequest request);
    plat::Routine executeLoginOrRegisterWithGoogle(const std::string& googleId,
                                                   const std::string& googleName);
    plat::Routine setRememberLoginTokenApi(const std::string& token, std::function<void()> then);
    // A token the previous version kept in the settings store moves to the credential store.
    static void moveSettingsTokenToCredentials();
    // The password-reset page: the setting "passwordResetUrl", empty when none is configured.
    static std::string passwordResetAddress();

    // ---- registration
    void RegisterClick();
    void RegisterAsGuest();
    void validateAccount();
    bool passwordNotStrongEnough() const;
    bool validEmail() const;
    static bool passwordNotStrongEnough(const std::string& password);
    static bool validEmail(const std::string& email);
    // The request routines of registration ("/register"), of a guest or games-services
    // registration ("/registerGuest") and of the guest validation ("/validateGuestUser"); the
    // two forms send the fields as read into regFirstName..regEmail.
    plat::Routine RegisterApi();
    plat::Routine RegisterAsGuestApi(ServerRequest request);
    plat::Routine ValidateGuestAccount();
    void showRegisterPanel();
    void showLoginPanel();
    void showValidatePanel();
    void hideValidatePanel();

    // ---- account
    void getAccountInfo(int userId);
    // The request routines of the account record ("/account-data/" + id) and of the active
    // quests ("/quest-data/" + id).
    plat::Routine getAccountInfoRequest();
    plat::Routine getQuestInfoApi();
    void saveRunes(const std::string& runeDataJson);
    void saveAllGlyphwrightData(const std::string& glyphwrightDataJson);
    void saveAllLevelData(const std::string& levelDataJson);
    void saveMiscData(const AccountData& decodedData);
    void grantAssassin();
    void checkForExistingBattle();
    void closeExistingBattleWindow();
    void checkArenaSeasonHistory();
    void setReceivedSeasonRewardsTrue();
    void saveNewArenaSeason();
    void adjustProfileExperience(int experience);
    void rewardRuneForProfileLevelUp();
    void loadTutorialBattle();

    // ---- hub
    void loadAllGlyphwrightsFromLocalData();
    void loadAllGlyphwrightsFromPlayerData();
    void setAllGlyphwrightDefaults();
    void loadGlyphwrights();
    void changeBattleButtonState();
    void setProfileData();
    void loadRunes();
    void calculatePartyStrength();
    void setMuteButtonIcon();
    void disableScrollButtons() override;
    void enableScrollButtons() override;
    void newGame();
    void loadGameTypeSelector();
    void manageDeck();
    void manageRunes();
    void viewLeaderboards();
    void showOptionsMenu();
    void hideOptionsMenu();
    void manageQuests();
    void closeQuestManager();
    void muteButtonClick();
    // The shared sound source plays the clip once.
    void playButtonClickSound(const plat::AudioClip& clip);
    // Every button below the menu without a click sound of its own plays clickSound, also one
    // made after the menu started (the quest rows).
    void onButtonPressed(plat::Button& button) override;
    void setMusicVolume(float volume);
    void setSoundVolume(float volume);
    void setFullScreen(bool on);
    // The player's volumes and window mode from the device settings ("audioLevel",
    // "musicVolume", "soundVolume", "fullScreen"); the game applies them at start.
    static void applyDevicePreferences();

  private:
    // main_menu_sign_in.cpp
    void openMenuForSignedInPlayer();
    void showClosingPanel(plat::SceneObject* panel);
    void handleSignInAnswer(const plat::WebRequest& r);
    // What every sign-in answer shares: a failure or refusal is shown on the sign-in panel
    // (`unreadable` for an answer that does not read, or a refusal that carries a token), the
    // request's fixed text runs `onFixedText`; an accepted profile signs the player in. True then.
    bool acceptSignIn(const GameServer::Answer<PlayerProfile>& answer, const plat::WebRequest& r,
                      const char* unreadable, const char* acceptedLog,
                      const std::function<void()>& onFixedText);
    void signInFailed(const std::string& message);
    void forgetRememberedSignIn();
    void fadeMenuBackdrop(bool toTransparent);
    plat::Routine fadeImage(plat::Ref<plat::Image> image, float to, float seconds);
    void setBusy(plat::Button* button, bool busy, const char* readyLabel);
    // main_menu_register.cpp
    enum class Form { Register, Validate };
    void readForm(Form form);
    bool checkForm(plat::Text* message, const char* mismatchText);
    void changeFormButtonState(Form form, bool ready);
    bool submitForm(Form form);
    std::optional<PlayerProfile> formAnswer(Form form, const plat::WebRequest& r);
    void handleGuestAnswer(const plat::WebRequest& r);
    // main_menu_account.cpp
    void handleAccountAnswer(const plat::WebRequest& r);
    void accountLoadFailed(const std::string& logLine);
    void openMenuAfterSignIn();
    void openSceneAfterSignIn();
    void handleQuestAnswer(const plat::WebRequest& r);
    void sendToScreen(const plat::Ref<plat::SceneObject>& screen, const char* method);
    // main_menu_hub.cpp
    void setSpeakerIcons(bool muted);
    void bindOptions();  // the sliders and toggles of the options and sign-in panels
    plat::Ref<plat::SceneObject> heroHolder_;
    bool guestRequestInFlight_ = false;
};
