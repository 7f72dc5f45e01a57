/*
 * Grants the reward of the last arena season and records that it was given. Two roads lead to
 * grantOnce: getLatestSeasonHistory asks for the history directly, while getStatsForRewards asks
 * for the player count and then for the player's record. Either one grants only if the answer says
 * the reward is still open. The grant changes PlayerStatus, shows the reward screen and saves the
 * account; only a successful save leads on to marking the history as received. granted_ limits
 * this component to one grant, and a local setting remembers a saved grant across starts.
 */
#include "frontend/season_reward_manager.h"

#include "frontend/game_server.h"
#include "frontend/main_menu_manager.h"
#include "frontend/server_answers.h"
#include "model/glyphwright_skin.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// A missing item, child or text component gives null, which say() ignores.
plat::Text* textAt(plat::SceneObject* item, const char* path) {
    plat::SceneObject* o = item ? item->findChild(path) : nullptr;
    return o ? o->getComponent<plat::Text>() : nullptr;
}

void say(plat::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// Reads only the received flag, with "received" as the default: a history that leaves the flag
// out reads as received and grants nothing.
struct ReceivedFlag {
    bool received_season_reward = true;
    GW_RECORD(ReceivedFlag, received_season_reward)
};

}  // namespace

void SeasonRewardManager::describe(plat::ClassBuilder<SeasonRewardManager>& b) {
    GW_FIELDS(b, previousMMR, seasonOneRewards, compCurrencySeasonReward, currencySeasonReward,
              divisionPlacement, finalNotoriety, seasonRewardScreen, runeReward, glyphwrightSkinReward,
              rewardListContainer, commonRuneColor, uncommonRuneColor, rareRuneColor, epicRuneColor,
              legendaryRuneColor);
    b.method("getLatestSeasonHistory", &SeasonRewardManager::getLatestSeasonHistory);
    b.method("getStatsForRewards", &SeasonRewardManager::getStatsForRewards);
}

void SeasonRewardManager::start() {
    // Without a main menu the handle stays unset, and assignRewards skips the rune reload.
    if (plat::SceneObject* o = world().find("MainMenuManager"))
        mainMenuManager = o->getComponent<MainMenuManager>();
}

// The key holds the player's id, so accounts on the same device keep separate marks: player 42
// uses "SeasonRewardSaved42".
std::string SeasonRewardManager::grantedKey(int playerId) {
    return "SeasonRewardSaved" + plat::formatInt(playerId);
}

// The bounds are exclusive: 2401 is division 1, 2400 is division 2, and 1600 or less is division
// 6.
int SeasonRewardManager::rewardDivision(int finalRating) {
    if (finalRating > 2400) return 1;
    if (finalRating > 2200) return 2;
    if (finalRating > 2000) return 3;
    if (finalRating > 1800) return 4;
    if (finalRating > 1600) return 5;
    return 6;
}

bool SeasonRewardManager::rewardOpen(const std::string& answerText) {
    ReceivedFlag flag;
    // Text that cannot be parsed counts as not open, so a broken answer grants nothing.
    return plat::fromJson(answerText, flag, nullptr) && !flag.received_season_reward;
}

void SeasonRewardManager::getLatestSeasonHistory() {
    plat::debugLog("GETTING LATEST ARENA SEASON HISTORY");
    startRoutine(GameServer::request(GameServer::latestSeasonHistory(),
                                     [this](const plat::WebRequest& r) { onHistory(r); }));
}

void SeasonRewardManager::onHistory(const plat::WebRequest& r) {
    auto answer = readSeasonHistory(r);
    if (answer.kind == GameServer::AnswerKind::TransportFailure) {
        plat::debugLog("Error: " + answer.error);
        return;
    }
    plat::debugLog("Received Account Update: getLatestSeason");
    plat::debugLog(r.text());
    if (answer.kind != GameServer::AnswerKind::Record) return;
    // Must be set before the grant, since assignRewards takes both the division and the shown
    // rating from it.
    previousMMR = answer.record.matchmaking_rating;
    // The flag is read from the raw text, because rewardOpen treats a missing flag as received.
    if (rewardOpen(r.text())) grantOnce(answer.record);
}

void SeasonRewardManager::getStatsForRewards() {
    // One road to the reward at a time, and none once it was granted in this visit.
    if (asking_ || granted_) return;
    // Stays set across both requests and is cleared by a transport failure or by the second
    // answer.
    asking_ = true;
    getAllPlayers(true);
}

// Runs in two steps: the call with true fetches the player count, and its callback calls again
// with false for the season record.
void SeasonRewardManager::getAllPlayers(bool allUsers) {
    if (allUsers) plat::debugLog("GETTING ALL PLAYERS");
    startRoutine(
        GameServer::request(GameServer::userStats(allUsers), [this, allUsers](const plat::WebRequest& r) {
            if (r.transportFailure()) {
                plat::debugLog("Error: " + r.error());
                asking_ = false;
                return;
            }
            if (allUsers) {
                plat::debugLog("Received Account Update: Get Users");
                auto count = readPlayerCount(r);
                // An unreadable count leaves playerCount_ as it was, and the second step still
                // goes ahead.
                if (count.kind == GameServer::AnswerKind::Record) playerCount_ = count.record;
                getAllPlayers(false);
                return;
            }
            // Cleared before the record is checked, so an answer without a usable record does not
            // block a later attempt.
            asking_ = false;
            auto answer = readSeasonHistory(r);
            if (answer.kind != GameServer::AnswerKind::Record ||
                answer.record.account_id != PlayerStatus::playerId)
                return;
            previousMMR = answer.record.matchmaking_rating;
            // The same rule as the history: a reward already received is not granted again.
            if (rewardOpen(r.text())) grantOnce(answer.record);
        }));
}

void SeasonRewardManager::grantOnce(const SeasonHistory& history) {
    if (granted_) return;
    // Set before any work, so an answer arriving later by the other road stops at the check above.
    granted_ = true;
    historyId_ = history.id;
    // An id of 0 or less is not compared here, nor stored by saveDeck, so such a history relies on
    // the server's received flag alone.
    if (historyId_ > 0 && plat::settings().getInt(grantedKey(PlayerStatus::playerId)) == historyId_) {
        // Saved by an earlier start whose received mark was lost: only the mark is missing.
        plat::debugLog("Season reward saved before; marking it received");
        setSeasonHistoryReceivedRewardTrue();
        return;
    }
    plat::debugLog("Assign Reward");
    assignRewards();
}

void SeasonRewardManager::assignRewards() {
    const int division = rewardDivision(previousMMR);
    say(divisionPlacement.get(), "Division " + plat::formatInt(division));
    // Divisions count from 1 and the reward list from 0, so division 6 needs a sixth entry.
    giveSeasonOneReward(division - 1);
    say(finalNotoriety.get(), plat::formatInt(previousMMR));
    if (mainMenuManager) mainMenuManager->loadRunes();
    if (seasonRewardScreen) seasonRewardScreen->setActive(true);
    // Comes after PlayerStatus has changed, because the request is meant to carry the new totals.
    saveDeck();
}

void SeasonRewardManager::giveSeasonOneReward(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= seasonOneRewards.size() || !seasonOneRewards[index]) {
        plat::debugLog("The season rewards hold no reward for index " + plat::formatInt(index));
        return;
    }
    const ArenaSeasonReward& reward = *seasonOneRewards[static_cast<std::size_t>(index)];
    PlayerStatus::currency += reward.currencyReward;
    say(currencySeasonReward.get(), "+ " + plat::formatInt(reward.currencyReward));
    PlayerStatus::competitivePoints += reward.compCurrencyReward;
    say(compCurrencySeasonReward.get(), "+ " + plat::formatInt(reward.compCurrencyReward));
    // Rows already in the list are removed first, so that it shows this reward's items.
    if (rewardListContainer)
        for (plat::SceneObject* child : rewardListContainer->children()) world().destroy(child);

    for (const auto& skinTemplate : reward.skins) {
        // The component is read from the template itself; no copy is made just to learn the skin's
        // name.
        const GlyphwrightSkin* skin = skinTemplate ? skinTemplate->getComponent<GlyphwrightSkin>() : nullptr;
        if (!skin) continue;
        for (GlyphwrightData& hero : PlayerStatus::allGlyphwrightData.allGlyphwrightData) {
            plat::debugLog("Looking for Skin: " + skin->displayName);
            for (SkinData& owned : hero.allSkins) {
                // Skins are matched by name, so the template's displayName must equal the skinName
                // in the player's data exactly.
                if (owned.skinName != skin->displayName) continue;
                plat::debugLog(owned.skinName);
                owned.skinLocked = false;
                // The skin is unlocked by now; a missing template or list only leaves out its row.
                if (glyphwrightSkinReward && rewardListContainer) {
                    plat::SceneObject* item =
                        world().instantiate(*glyphwrightSkinReward, rewardListContainer.get());
                    say(textAt(item, "SkinNameBackground/SkinName"), owned.skinName);
                }
                // Leaves only this hero's skins: the search goes on with the next hero, whose skin
                // of the same name would be unlocked too.
                break;
            }
        }
    }

    // counts, colors and numberOfRunes share one index, from common at 0 to legendary at 4, so
    // their order must change together. Amounts of 3, 0, 1 add 3 common and 1 rare rune and draw
    // two rows.
    int* counts[] = {&PlayerStatus::runeData.commonRunes, &PlayerStatus::runeData.uncommonRunes,
                     &PlayerStatus::runeData.rareRunes, &PlayerStatus::runeData.epicRunes,
                     &PlayerStatus::runeData.legendaryRunes};
    const plat::Color colors[] = {commonRuneColor, uncommonRuneColor, rareRuneColor, epicRuneColor,
                                  legendaryRuneColor};
    // A shorter list is accepted, and entries past the fifth are ignored.
    for (std::size_t i = 0; i < reward.numberOfRunes.size() && i < 5; ++i) {
        const int n = reward.numberOfRunes[i];
        if (n < 1) continue;
        *counts[i] += n;
        spawnRuneReward(n, colors[i]);
    }
}

// Only draws the row; the caller has already added the runes to PlayerStatus.
void SeasonRewardManager::spawnRuneReward(int count, plat::Color color) {
    if (!runeReward || !rewardListContainer) return;
    plat::SceneObject* item = world().instantiate(*runeReward, rewardListContainer.get());
    say(textAt(item, "AmountBackground/Amount"), plat::formatInt(count));
    if (plat::SceneObject* rune = item->findChild("Mask/Rune"))
        if (auto* image = rune->getComponent<plat::Image>()) image->color = color;
}

void SeasonRewardManager::saveDeck() {
    // Copied so that the callback stores the id this save was started for.
    const int history = historyId_;
    startRoutine(GameServer::updateAccountData(
        GameServer::seasonRewards(), GameServer::UpdateLabel::address(),
        [this, history](const plat::WebRequest& r) {
            // After a failed save neither the setting nor the received mark is written, so the
            // reward stays open for a later start.
            if (r.transportFailure()) return;
            plat::debugLog("Successfully Saved Rewards");
            // From here the grant is in the account record: a lost mark must not grant again.
            if (history > 0) {
                // Stored before the mark is requested. If that request fails, the next start finds
                // the same id in grantOnce and sends only the mark again.
                plat::settings().setInt(grantedKey(PlayerStatus::playerId), history);
                plat::settings().save();
            }
            setSeasonHistoryReceivedRewardTrue();
        }));
}

// Reached after a successful save, or from grantOnce when the setting shows an earlier one. It has
// no follow-up, so nothing here waits on its result.
void SeasonRewardManager::setSeasonHistoryReceivedRewardTrue() {
    plat::debugLog("SET LATEST ARENA SEASON HISTORY");
    startRoutine(GameServer::updateAccountData(GameServer::seasonHistoryRewardReceived(),
                                               GameServer::UpdateLabel::address()));
}
