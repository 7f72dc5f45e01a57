// The account load into the player state and the menu's account writers, of MainMenuManager
// (main_menu_manager.h).
#include <utility>

#include "frontend/comp_game_manager.h"
#include "frontend/game_status.h"
#include "frontend/main_menu_manager.h"
#include "frontend/music_manager.h"
#include "frontend/server_answers.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// An empty reference is passed over, so the callers below can show or hide a panel without testing
// whether the scene has it.
void show(const plat::Ref<plat::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// A date of the account record, in the one text the game and the server write (MM/dd/yyyy); a
// text that is no such date fails the load with a message that names the field.
plat::DateTime accountDate(const std::string& text, const char* field) {
    std::optional<plat::DateTime> d = plat::DateTime::parseShortDate(text);
    // The message quotes at most 40 characters of the text, since handleAccountAnswer passes it on
    // to the log.
    if (!d) throw ServerAnswerError(std::string(field) + " \"" + text.substr(0, 40) + "\" is not a date");
    return *d;
}

// The first hero of a new account and the rewards of its tutorial battle.
constexpr const char* kFirstHero = "Assassin";
// handleAccountAnswer puts these into LevelManager's reward fields just before a new account is
// sent to the tutorial battle.
constexpr int kTutorialCurrency = 100, kTutorialRuneType = 1, kTutorialRunes = 1, kTutorialHeroTokens = 1;
// Taken off the rating in closeExistingBattleWindow, after the report of the broken-off battle has
// got through.
constexpr int kAbandonedBattlePenalty = 15;
// Replaces the old rating whatever it was: 1720 and 1310 both become 1500 in
// setReceivedSeasonRewardsTrue.
constexpr int kSeasonResetRating = 1500;

}  // namespace

// ---------------------------------------------------------------- the account-data request

void MainMenuManager::getAccountInfo(int userId) {
    (void)userId;  // the address takes the id of the player state, which the sign-in has just set
    // The answer is handled later in handleAccountAnswer, so a caller must not expect the account
    // in PlayerStatus when this returns.
    startRoutine(getAccountInfoRequest());
}

plat::Routine MainMenuManager::getAccountInfoRequest() {
    return GameServer::request(GameServer::accountData(),
                               [this](const plat::WebRequest& r) { handleAccountAnswer(r); });
}

// Tests the answer in three steps (did it arrive, does it read as a record, does it name an
// account) before anything is copied. From then on the readers, the date and level checks and
// grantAssassin report a problem by throwing, and the catch at the end hands it to
// accountLoadFailed, which also clears what was copied up to that point.
void MainMenuManager::handleAccountAnswer(const plat::WebRequest& r) {
    auto answer = readAccountData(r);
    if (answer.kind == GameServer::AnswerKind::TransportFailure) {
        accountLoadFailed("ERROR: " + answer.error);
        return;
    }
    if (answer.kind != GameServer::AnswerKind::Record) {
        plat::debugLog("ERROR GETTING ACCOUNT INFO 2");
        accountLoadFailed("ERROR: " + answer.error);
        return;
    }
    plat::debugLog(r.text());
    const AccountData& account = answer.record;
    if (account.id < 1) {
        accountLoadFailed("ERROR GETTING ACCOUNT INFO");
        return;
    }
    try {
        plat::debugLog("ACCOUNT INFO RECEIVED");
        if (messageTextLogin) messageTextLogin->text.clear();
        if (MusicManager) MusicManager->fadeTo(MusicManager->overworldMusic);
        // These four calls fill PlayerStatus and have to come before the drawing below, which
        // reads it. saveAllGlyphwrightData may also set LevelManager::tutorial, which decides
        // further down where the player goes.
        saveRunes(account.rune_data);
        saveAllGlyphwrightData(account.all_glyphwright_data);
        saveAllLevelData(account.all_level_data);
        saveMiscData(account);
        // The count and deadline of the daily games come from saveMiscData, so the counter is
        // asked after it, and before setProfileData has the compGames label drawn.
        if (CompGameManager* counter = CompGameManager::MyInstance(world()))
            counter->checkForDailyCompGameReset();
        setProfileData();
        loadRunes();
        // The order matters: the saved records are copied, the templates are instanced,
        // setAllGlyphwrightDefaults joins the two by name, and loadGlyphwrights draws the party
        // from the joined result.
        loadAllGlyphwrightsFromPlayerData();
        loadAllGlyphwrightsFromLocalData();
        setAllGlyphwrightDefaults();
        loadGlyphwrights();
        show(loadingGif, false);
        calculatePartyStrength();
        checkArenaSeasonHistory();
        // A screen named on the command line opens in place of a new account's tutorial battle,
        // which waits for a later start (nothing of it is saved before it is won).
        if (!sceneAfterSignIn.empty()) LevelManager::tutorial = false;
        if (LevelManager::tutorial) {
            LevelManager::currencyReward = kTutorialCurrency;
            LevelManager::runeTypeReward = kTutorialRuneType;
            LevelManager::numberOfRunesReward = kTutorialRunes;
            LevelManager::glyphwrightTokenReward = kTutorialHeroTokens;
            loadTutorialBattle();
            // Leaving here skips openMenuAfterSignIn, so no hub is shown and no quest request
            // starts while the loading screen takes over.
            return;
        }
        openMenuAfterSignIn();
    } catch (const std::exception& e) {
        plat::debugLog("ERROR GETTING ACCOUNT INFO 2");
        accountLoadFailed(std::string("ERROR: ") + e.what());
    }
}

// Brings every failed load to the same end: the details go to the log, the player reads one fixed
// sentence, and the sign-in panel is back with its button ready for another try.
void MainMenuManager::accountLoadFailed(const std::string& logLine) {
    plat::debugLog(logLine);
    // Nothing half-loaded may stay: a later save would send it back to the server.
    PlayerStatus::clearPlayer();
    // saveAllGlyphwrightData may have set this before a later step failed. Left set, it would send
    // the next account that signs in to the tutorial battle, even one that already has heroes.
    LevelManager::tutorial = false;
    // This is the menu's own copy of the hero records, so clearing PlayerStatus does not empty it.
    playerSavedGlyphwrights.clear();
    changeLoginButtonState(true);
    show(loadingGif, false);
    show(playerInfoContainer, false);
    show(registerContainer, false);
    show(loginContainer, true);
    if (messageTextLogin) messageTextLogin->text = "Your account could not be loaded. Please try again.";
}

// Shows the hub at once and asks for the quests last. A scene named on the command line is not
// opened here but from the callback of the quest request.
void MainMenuManager::openMenuAfterSignIn() {
    show(playerInfoContainer, true);
    show(loginContainer, false);
    show(registerContainer, false);
    fadeMenuBackdrop(true);
    changeBattleButtonState();
    changeLoginButtonState(true);
    setMuteButtonIcon();
    checkForExistingBattle();
    startRoutine(getQuestInfoApi());
}

void MainMenuManager::openSceneAfterSignIn() {
    // The exchange empties the field as it hands the name over, so the scene opens once and a
    // later return to the menu stays on the hub.
    if (!sceneAfterSignIn.empty()) world().loadScene(std::exchange(sceneAfterSignIn, std::string()));
}

// ---------------------------------------------------------------- copying the answer

void MainMenuManager::saveRunes(const std::string& runeDataJson) {
    // The text is read into the menu's copy first and then copied to PlayerStatus; a text that
    // does not read throws before either changes. rewardRuneForProfileLevelUp copies the other
    // way.
    runeData = createRuneDataFromJSON(runeDataJson);
    PlayerStatus::runeData = runeData;
}

void MainMenuManager::saveAllGlyphwrightData(const std::string& glyphwrightDataJson) {
    PlayerStatus::allGlyphwrightData = createGlyphwrightDataFromJSON(glyphwrightDataJson);
    // A text that reads well but holds no hero marks a new account. A text that does not read has
    // already thrown above, so damaged data is not taken for a new player.
    if (PlayerStatus::allGlyphwrightData.allGlyphwrightData.empty()) {
        plat::debugLog("No Glyphwright Info");
        grantAssassin();
        LevelManager::tutorial = true;
    }
}

void MainMenuManager::saveAllLevelData(const std::string& levelDataJson) {
    PlayerStatus::allLevelData = createLevelDataFromJSON(levelDataJson);
}

void MainMenuManager::saveMiscData(const AccountData& a) {
    // The dates first: one that is no date fails the load before anything else is copied.
    const plat::DateTime seasonEnd = accountDate(a.current_season_end_date, "current_season_end_date");
    const plat::DateTime deadline = accountDate(a.weekly_competitive_deadline, "weekly_competitive_deadline");
    // An empty text would be refused by accountDate, so an account without a quest date gets the
    // time one day before now instead.
    const plat::DateTime lastQuest =
        a.last_quest_received_date.empty()
            ? plat::calendar().now().addDays(-1)
            : accountDate(a.last_quest_received_date, "last_quest_received_date");
    // The level check further down can still throw after these fields are written;
    // accountLoadFailed then clears them with the rest of the player state.
    PlayerStatus::glyphwrightUnlockTokens = a.glyphwright_unlock_tokens;
    PlayerStatus::abilityUnlockTokens = a.ability_unlock_tokens;
    PlayerStatus::matchmakingRating = a.matchmaking_rating;
    PlayerStatus::currentArenaSeason = a.current_season;
    PlayerStatus::seasonEndDate = seasonEnd;
    PlayerStatus::receivedArenaSeasonRewards = a.received_season_rewards == 1;
    // The level indexes the experience table: one outside 1..20 is refused like any stored level.
    PlayerStatus::level = records::checkedLevel(a.level, "account");
    PlayerStatus::experience = a.experience;
    PlayerStatus::currency = a.currency;
    PlayerStatus::competitivePoints = a.competitive_currency;
    // The record's weekly_competitive_games and weekly_competitive_deadline become the daily count
    // and the daily deadline of PlayerStatus. The names differ, the values pass unchanged.
    PlayerStatus::dailyCompetitiveGames = a.weekly_competitive_games;
    PlayerStatus::dailyCompetitiveDeadline = deadline;
    PlayerStatus::lastQuestReceivedDate = lastQuest;
}

// Builds the first hero's record from its template, unless the list already has one, then unlocks
// it and puts it in the party. A second call therefore adds no second record.
void MainMenuManager::grantAssassin() {
    // The templates are needed here earlier than handleAccountAnswer asks for them; its own call
    // later finds the list filled and returns at once.
    loadAllGlyphwrightsFromLocalData();
    const Glyphwright* hero = nullptr;
    for (const auto& o : allGlyphwrights) {
        const Glyphwright* g = o ? o->getComponent<Glyphwright>() : nullptr;
        if (g && g->displayName == kFirstHero) {
            hero = g;
            break;
        }
    }
    // Without the template there is nothing to build the record from. The exception reaches the
    // catch in handleAccountAnswer, so the load fails instead of going on without a hero.
    if (!hero) throw std::runtime_error(std::string("no hero template \"") + kFirstHero + "\"");
    auto& all = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    auto has = [&] {
        for (auto& h : all)
            if (h.glyphwrightName == kFirstHero) return &h;
        // The cast gives both returns of the lambda the same type; a plain nullptr would not
        // compile beside the pointer above.
        return static_cast<GlyphwrightData*>(nullptr);
    };
    if (!has()) {
        GlyphwrightData record = hero->getSerializableData();
        // A template carries no level of its own; a new hero starts at level 1.
        if (record.level < records::kMinLevel) record.level = records::kMinLevel;
        all.push_back(std::move(record));
    }
    // Looked up again after the push_back, which may move the vector's elements and would leave an
    // earlier pointer dangling.
    GlyphwrightData* first = has();
    first->glyphwrightLocked = false;
    first->glyphwrightInDeck = true;
    // The one hero of the party stands in its first place.
    if (first->orderInDeck < 1) first->orderInDeck = 1;
}

void MainMenuManager::loadTutorialBattle() {
    // Relies on LevelManager::tutorial being set by now, because the loading screen chooses the
    // battle scene by that flag.
    world().loadScene("PvELoading");
}

// ---------------------------------------------------------------- the abandoned arena battle

void MainMenuManager::checkForExistingBattle() {
    const int started = plat::settings().getInt("battleStarted");
    // The setting holds a player id, not a yes or no. With 42 stored, player 42 gets the window,
    // while another player on the same device does not; 0 stands for no battle.
    if (started > 0 && started == PlayerStatus::playerId) {
        show(existingBattleWindow, true);
    } else {
        plat::debugLog("No battle");
    }
}

void MainMenuManager::closeExistingBattleWindow() {
    // Hidden before the request starts, so the button cannot be pressed again while the answer is
    // awaited; the callback brings the window back if the connection fails.
    show(existingBattleWindow, false);
    startRoutine(GameServer::updateAccountData(
        GameServer::exitGameIncorrectly(),
        GameServer::UpdateLabel::action("Save Account After incorrect close"),
        [this](const plat::WebRequest& r) {
            if (r.transportFailure()) {
                show(existingBattleWindow, true);  // the player has to press again
                return;
            }
            // Cleared only once the request got through. After a lost connection, or if the game
            // is closed before the answer, the id stays and the next sign-in asks again.
            plat::settings().setInt("battleStarted", 0);
            plat::settings().save();
            // Changes the device's copy and its label, so a rating of 1510 shows as 1495 without
            // loading the account again.
            PlayerStatus::matchmakingRating -= kAbandonedBattlePenalty;
            if (mmr) mmr->text = plat::formatInt(PlayerStatus::matchmakingRating);
        }));
}

// ---------------------------------------------------------------- quests

plat::Routine MainMenuManager::getQuestInfoApi() {
    // The scene is opened whatever the quest answer was, since handleQuestAnswer returns normally
    // on its failures too; a missing quest list does not hold the player back.
    return GameServer::request(GameServer::questList(), [this](const plat::WebRequest& r) {
        handleQuestAnswer(r);
        // A screen named on the command line opens once the quests are
        // in: loading it earlier ends this request, and the battles
        // played from there would advance no quest.
        openSceneAfterSignIn();
    });
}

void MainMenuManager::handleQuestAnswer(const plat::WebRequest& r) {
    auto answer = readQuestList(r);
    if (answer.kind == GameServer::AnswerKind::TransportFailure) {
        changeLoginButtonState(true);
        plat::debugLog("ERROR: " + answer.error);
        return;
    }
    plat::debugLog(r.text());
    // Emptied only after an answer has arrived: a transport failure keeps the quests held so far,
    // while an answer that does not read leaves the list empty.
    PlayerStatus::activeQuests().clear();
    // The request's fixed plain text is a proper answer without quests, so the quest screen still
    // gets both messages and can rebuild from the empty list.
    if (answer.kind == GameServer::AnswerKind::FixedText) {
        sendToScreen(questManager, "checkQuestData");
        sendToScreen(questManager, "createQuestItems");
        return;
    }
    if (answer.kind != GameServer::AnswerKind::Record) {
        changeLoginButtonState(true);
        plat::debugLog("ERROR GETTING QUEST INFO");
        return;
    }
    // An empty array, unlike the fixed text above, counts as an error, and the quest screen gets
    // no message.
    if (answer.record.empty()) {
        changeLoginButtonState(true);
        plat::debugLog("ERROR GETTING QUEST INFO 2");
        return;
    }
    plat::debugLog("QUEST INFO RECEIVED");
    for (const QuestData& q : answer.record) PlayerStatus::activeQuests().push_back(q);
    sendToScreen(questManager, "checkQuestData");
    sendToScreen(questManager, "createQuestItems");
}

void MainMenuManager::sendToScreen(const plat::Ref<plat::SceneObject>& screen, const char* method) {
    // The receiver's method is found by its name as text, so renaming one there means changing the
    // string here as well; the compiler does not notice a mismatch.
    if (screen) screen->sendMessage(method);
}

// ---------------------------------------------------------------- seasons

void MainMenuManager::checkArenaSeasonHistory() {
    sendToScreen(seasonRewardManager, "getLatestSeasonHistory");
}

void MainMenuManager::setReceivedSeasonRewardsTrue() {
    PlayerStatus::matchmakingRating = kSeasonResetRating;
    if (mmr) mmr->text = plat::formatInt(kSeasonResetRating);
    startRoutine(GameServer::updateAccountData(GameServer::seasonRewardReceived(),
                                               GameServer::UpdateLabel::address()));
    // Started as a routine of its own, without waiting for the answer to the reward update above.
    if (resetSeasonAfterGivingReward) saveNewArenaSeason();
}

void MainMenuManager::saveNewArenaSeason() {
    // The number comes from the server's game-data answer by way of GameStatus, not from the
    // account record.
    PlayerStatus::currentArenaSeason = GameStatus::seasonNumber;
    startRoutine(
        GameServer::updateAccountData(GameServer::newArenaSeason(), GameServer::UpdateLabel::address()));
}

// ---------------------------------------------------------------- profile experience from quests

void MainMenuManager::adjustProfileExperience(int experience) {
    // The table gives the total experience each level needs, indexed by level. If table[5] were
    // 500, a level 4 player with 480 who gains 30 would reach 510 and level 5, and would keep the
    // 510, since nothing is subtracted.
    const auto& table = PlayerStatus::profileLevelArray;
    const int top = static_cast<int>(table.size()) - 1;
    const int previous = PlayerStatus::level;
    // At the top level the experience stands still, as there is no further entry to reach.
    if (previous < top) PlayerStatus::experience += experience;
    // The two bounds keep the index inside the table: with 21 entries top is 20, so previous is at
    // most 19 and the entry read at most 20.
    if (previous >= 1 && previous < top &&
        PlayerStatus::experience >= table[static_cast<std::size_t>(previous + 1)]) {
        // Raised before the rewards are looked up, because the token lookup and
        // rewardRuneForProfileLevelUp both go by the new level.
        PlayerStatus::level = previous + 1;
        const int tokens = PlayerStatus::profileLevelReward(PlayerStatus::level).unlockTokens;
        PlayerStatus::glyphwrightUnlockTokens += tokens;
        rewardRuneForProfileLevelUp();
        loadRunes();
        const bool token = tokens > 0;
        if (profileRewardManager)
            if (auto* popup = profileRewardManager->getComponent<LevelUpPopup>())
                popup->showLevelUpRewards(previous, PlayerStatus::level, token);
    }
    setProfileData();
}

void MainMenuManager::rewardRuneForProfileLevelUp() {
    // Reads the level from PlayerStatus, so this must be called after the level was raised; called
    // before, it would give the old level's runes again.
    const ProfileLevelReward gained = PlayerStatus::profileLevelReward(PlayerStatus::level);
    RuneData& runes = PlayerStatus::runeData;
    runes.uncommonRunes += gained.uncommonRunes;
    runes.rareRunes += gained.rareRunes;
    runes.epicRunes += gained.epicRunes;
    runes.legendaryRunes += gained.legendaryRunes;
    // Brings the menu's own copy back in step with PlayerStatus, where the runes were added.
    runeData = runes;
}
