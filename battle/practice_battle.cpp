/*
 * Turns a list of hero names into the player's stored party and sets the level and opponent
 * records for a fight outside the campaign. The records are process-wide, so the caller fills them
 * before loading the battle scene and may still adjust the heroes in between.
 */
#include "battle/practice_battle.h"

#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "model/records.h"
#include "platform/templates.h"

void preparePracticeBattle(plat::TemplateLibrary& templates, std::vector<std::string> party, int level) {
    if (party.empty()) {
        for (plat::SceneObject* hero : loadHeroRoster(templates)) {
            if (party.size() == 3) break;
            party.push_back(hero->getComponent<Glyphwright>()->displayName);
        }
    }
    PlayerStatus::level = level;
    PlayerStatus::experience = 1;  // not the first battle: no tutorial opening
    // The list outlives a battle; left uncleared, it would keep the last party's heroes ahead of
    // the new ones.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData.clear();
    // Places count from 1, so three names get 1, 2 and 3.
    int order = 1;
    for (const std::string& name : party) {
        GlyphwrightData hero;
        hero.glyphwrightName = name;
        hero.level = level;
        hero.glyphwrightInDeck = true;
        hero.orderInDeck = order++;
        PlayerStatus::allGlyphwrightData.allGlyphwrightData.push_back(hero);
    }
    LevelManager::level = 0;  // practice
    OpponentStatus::allGlyphwrightData.reset();
    OpponentStatus::opponentId = 0;
    OpponentStatus::userName = "Practice Opponent";
    OpponentStatus::level = 1;
}
