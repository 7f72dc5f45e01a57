#include "abilities/raise_dead.h"

#include <vector>

#include "model/battle_controller.h"
#include "model/battle_screen.h"
#include "model/combat_manager.h"
#include "model/destroy_on_death.h"
#include "model/glyphwright.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace {

// Takes every unit standing at the spawn point off the field: fallen at 0 health, hidden with
// its frame and its card drop target. It does not fall the usual way (no charge for its side, no
// death animation), and it stays in the unit list as a fallen unit.
void clearSpawnPoint(plat::SceneObject& spawn) {
    const std::vector<plat::SceneObject*> children =
        spawn.children();  // hiding changes nothing here, but walk a copy
    for (plat::SceneObject* child : children) {
        if (child->tag != "Glyphwright") continue;
        if (Glyphwright* old = glyphwrightOf(child)) {
            old->inactive = true;
            old->currentHealth = 0;
            if (old->healthBar) old->healthBar->setActive(false);
            // The drop target lives on the canvas, and only the unit's own upkeep hides it.
            if (old->cardDropArea) old->cardDropArea->setActive(false);
        }
        child->setActive(false);
    }
}

}  // namespace

void RaiseDead::describe(plat::ClassBuilder<RaiseDead>& b) {
    GW_FIELDS(b, zombieGO, uiManager);
}

void RaiseDead::useAbility() {
    findBattleObjects();
    uiManager = BattleScreen::find();
    Glyphwright* acting = caster();
    if (!acting || !battleManager) return;
    if (!zombieGO) {
        plat::debugLog(abilityName + " has no summon template");
        return;
    }
    const int side = acting->teamNumber;
    plat::SceneObject* spawn =
        plat::find(side == 1 ? "SpawnLocationTeam1_Summon" : "SpawnLocationTeam2_Summon");
    if (!spawn) {
        plat::debugLog("The battle scene has no summon spawn point for team " + std::to_string(side));
        return;
    }
    clearSpawnPoint(*spawn);

    // The template's own placement relative to the spawn point.
    plat::SceneObject* summonGO = plat::instantiate(*zombieGO, spawn);
    Glyphwright* summon = glyphwrightOf(summonGO);
    if (!summon) {
        plat::debugLog(abilityName + ": the summon template " + zombieGO->name + " has no unit");
        plat::destroy(summonGO);
        return;
    }
    summon->originalHealth = 40;
    summon->runeGO = runeGO;
    summon->teamNumber = side;
    summon->nextActivationNumber = battleManager->activationTurnCount + summon->initiative;

    // The template faces the opposing side; a team-1 summon faces the other way.
    if (side == 1) {
        for (plat::SpriteRenderer* sprite : summonGO->getComponentsInChildren<plat::SpriteRenderer>(true))
            sprite->flipX = !sprite->flipX;
    }

    summon->selectedAbilities.clear();
    for (const auto& abilityTemplate : summon->defaultAbilities) {
        if (!abilityTemplate) continue;
        plat::SceneObject* made = plat::instantiate(*abilityTemplate, summonGO);
        made->setPosition(summonGO->position());
        made->transform.localRotation = 0;
        if (runeGO) {
            if (Ability* a = abilityOf(made)) a->runeGO = runeGO;
        }
        summon->selectedAbilities.emplace_back(made);
        for (int copy = 0; copy < 3; ++copy) summon->abilityDeck.emplace_back(made);
    }

    if (uiManager) uiManager->createUnitFrame(*summonGO);
    // Added after the frame: the fade captures the frame it will hide.
    summonGO->addComponent<DestroyOnDeath>();
    battleManager->activeGlyphwrights.emplace_back(summonGO);

    // The track shows the summon, and no longer the one it replaced, from now on rather than
    // from the next turn.
    if (combatManager) combatManager->resetInitiativeGlyphwrights();
    if (uiManager) uiManager->updateInitiativeOrderFrames();
}

std::string RaiseDead::getDescription() {
    return "Summons a zombie to fight by your side.";
}
