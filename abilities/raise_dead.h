// Raise Dead, the one summoning ability: instead of striking it builds a new battle unit, the
// summon, at the acting unit's side's summon spawn point ("SpawnLocationTeam1_Summon" or
// "SpawnLocationTeam2_Summon"), from the unit template zombieGO: base health 40, the ability's
// rune, its own deck (three cards of each default ability), its unit frame, the fade that hides
// it after it falls, and a place at the end of the battle's unit list, due at the tick counter
// plus its initiative. A side has one summon standing: raising again first takes whatever unit
// stands at the spawn point off the field (fallen, at 0 health, with its frame and drop target
// hidden; its side gains nothing for it).
#pragma once

#include <string>

#include "abilities/catalogue.h"
#include "model/ability.h"

class BattleScreen;

#define GW_SUMMON_ABILITIES(X) X(RaiseDead, own)

class RaiseDead : public Ability {
    GW_COMPONENT(RaiseDead, Ability)
  public:
    plat::Ref<plat::SceneObject> zombieGO;  // template: the summon's unit
    plat::Ref<BattleScreen> uiManager;      // working: found by the object name "UIManager" at each use

    static void describe(plat::ClassBuilder<RaiseDead>& b);
    void useAbility() override;
    std::string getDescription() override;
};
