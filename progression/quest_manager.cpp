/*
 * Turns one battle's outcome into progress on the active quests. Each record's catalogue entry
 * decides the test: the units of team 1, the victory flag or the game type. A record that passes
 * is advanced in place through progressQuest, then its current state goes to saveQuest. That call
 * takes the record by value, so the advance has to come before it.
 */
#include "progression/quest_manager.h"

#include <algorithm>

#include "battle/battle_manager.h"
#include "frontend/game_server.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/text.h"
#include "progression/post_battle_manager.h"

const Quest* QuestManager::questOf(const QuestData& record) const {
    return questAt(record.quest_id);
}

// ---------------------------------------------------------------- after a battle

void PostBattleManager::adjustQuests() {
    if (!questManager) return;
    std::vector<const Glyphwright*> team;
    // Without a battle manager the team stays empty: the hero and role tests then fail, while
    // WithoutRole passes.
    if (battleManager) {
        for (const auto& unit : battleManager->activeGlyphwrights) {  // fallen units count too
            const Glyphwright* g = unit ? unit->getComponent<Glyphwright>() : nullptr;
            if (g && g->teamNumber == 1) team.push_back(g);
        }
    }
    auto anyUnit = [&](auto test) { return std::any_of(team.begin(), team.end(), test); };
    for (QuestData& record : PlayerStatus::activeQuests()) {
        const Quest* quest = questManager->questOf(record);
        plat::debugLog(victory ? "True" : "False");
        if (quest) plat::debugLog(quest->questName);
        plat::debugLog(plat::formatInt(record.quest_id));
        // A record the catalogue does not know (it can only come from the server) is sent back
        // unchanged.
        if (quest) {
            using Kind = Quest::QUESTTYPE;
            // The 0 passed below still counts as one step, because progressQuest raises the amount
            // to at least 1.
            switch (quest->questType) {
                case Kind::Glyphwright:
                    if (anyUnit(
                            [&](const Glyphwright* g) { return g->displayName == quest->glyphwrightName; }))
                        progressQuest(record, *quest, 0);
                    break;
                case Kind::Role:
                    if (anyUnit([&](const Glyphwright* g) { return g->role == quest->role; }))
                        progressQuest(record, *quest, 0);
                    break;
                case Kind::WithoutRole:
                    if (!anyUnit([&](const Glyphwright* g) { return g->role == quest->role; }))
                        progressQuest(record, *quest, 0);
                    break;
                case Kind::Win:
                    if (victory) progressQuest(record, *quest, 0);
                    break;
                case Kind::Games:
                    progressQuest(record, *quest, 0);
                    break;
                case Kind::Waves:
                    // The wave number is added to earlier progress: 3 of 10 plus a run to wave 5
                    // gives 8.
                    if (LevelManager::gameType == "horde")
                        progressQuest(record, *quest, battleManager ? battleManager->waveNumber : 0);
                    break;
            }
        }
        questManager->saveQuest(record);
    }
}

// Adds at least one step and stops at the goal: with a goal of 10, progress 8 becomes 9 for amount
// 0 and 10 for amount 5.
void PostBattleManager::progressQuest(QuestData& questData, const Quest& quest, int amount) {
    questData.progress = std::min(questData.progress + std::max(amount, 1), quest.goal);
}
