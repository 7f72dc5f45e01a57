/*
 * Keeps the number on a frame icon in step with `turnCount`, and removes the icon object when that
 * count runs out or the shield behind it is spent.
 */
#include "model/ability_effect_icon.h"

#include "model/ability_effect.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

void AbilityEffectIcon::describe(plat::ClassBuilder<AbilityEffectIcon>& b) {
    GW_FIELDS(b, turnCount, turnCountString, abilityEffect);
}

void AbilityEffectIcon::start() {
    gameObject().transform.localScale = {1, 1, 1};
    showCount();
}

void AbilityEffectIcon::update() {
    AbilityEffect* effect = abilityEffect.get();
    // An icon without an effect is left alone here, as is one whose effect is no shield; those go
    // only through reduceTurnCount.
    if (effect && effect->isShield && effect->shieldAmount == 0) plat::destroy(&gameObject());
}

void AbilityEffectIcon::reduceTurnCount() {
    turnCount -= 1;
    if (turnCount <= 0) {
        plat::destroy(&gameObject());
    } else {
        showCount();
    }
}

void AbilityEffectIcon::setTurnCount(int count) {
    turnCount = count;
    showCount();
}

void AbilityEffectIcon::showCount() {
    if (turnCountString) turnCountString->text = plat::formatInt(turnCount);
}
