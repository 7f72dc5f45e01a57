/*
 * Runs the hit, then lists the acting unit's living team and hands out guards from that list. The
 * order matters: guardTarget relies on the list that findFriendlyGlyphwrights has just rebuilt,
 * both to guard a whole team and to release earlier guards.
 */
#include "abilities/guard_abilities.h"

#include "model/battle_controller.h"
#include "model/glyphwright.h"

void GuardAbility::useAbility() {
    executeBaseAbility();
    findFriendlyGlyphwrights();
    guardTarget();
}

void GuardAbility::findFriendlyGlyphwrights() {
    // Cleared before the early return, so a failed lookup leaves an empty list, not the team of an
    // earlier use.
    friendlyGlyphwrights.clear();
    const Glyphwright* acting = caster();
    const BattleController* bm = battleManager ? battleManager.get() : BattleController::find();
    if (!acting || !bm) return;
    for (const auto& o : bm->activeGlyphwrights) {
        const Glyphwright* u = glyphwrightOf(o);
        if (u && u->teamNumber == acting->teamNumber && !u->inactive) friendlyGlyphwrights.push_back(o);
    }
}

void GuardAbility::guardTarget() {
    Glyphwright* acting = caster();
    if (!acting) return;
    auto guard = [&](Glyphwright& u) {
        u.isGuarded = true;
        u.guardedBy = acting;
        showStatusWord(u, "Guard");
    };
    if (reach_ == Reach::WholeTeam) {
        for (const auto& o : friendlyGlyphwrights) {
            if (Glyphwright* u = glyphwrightOf(o)) guard(*u);
        }
        return;
    }
    // One guard per team: whoever held it gives it up to the target.
    for (const auto& o : friendlyGlyphwrights) {
        // The target can be in this list too, so releasing must come before guarding or its new
        // guard would be lost. Only the flag is dropped; guardedBy keeps its old value.
        if (Glyphwright* u = glyphwrightOf(o)) u->isGuarded = false;
    }
    if (Glyphwright* target = currentTarget()) guard(*target);
}

// A text stays one literal, as it reads on the card.
// clang-format off
std::string GuardAbility::getDescription() {
    if (reach_ == Reach::WholeTeam)
        return "Guard all ally Glyphwright causing the next attack to target that Glyphwright to be ignored.";
    return "Guard target Glyphwright causing the damage from next attack to target that Glyphwright to instead be ignored.";
}
// clang-format on
