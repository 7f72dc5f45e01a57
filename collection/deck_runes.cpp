// Putting a rune on the selected hero or on the described ability: the two apply-rune windows,
// their apply buttons, the before/after preview and the apply itself, with the two rune steps of
// the party screen's tutorials.
#include <cmath>

#include "collection/deck_manager.h"
#include "collection/rune_manager.h"
#include "collection/screen_parts.h"
#include "model/ability_effect.h"
#include "model/player_status.h"
#include "model/rune.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/world.h"

using screen_parts::overlayShown;
using screen_parts::setText;
using screen_parts::show;

namespace {

// Gives null both for an empty reference and for an object without a Rune, so callers need a
// single test.
const Rune* runeOn(const plat::Ref<plat::SceneObject>& o) {
    return o ? o->getComponent<Rune>() : nullptr;
}

// No rune counts as 1.0, which leaves the amount unchanged.
double multiplier(const Rune* r) {
    return r ? r->getMultiplierAttribute() : 1.0;
}

// The key is made per player, and the settings are saved at once so that the finished step is not
// lost if the game closes.
void storeFlag(std::string_view key) {
    plat::settings().setInt(TutorialScreens::playerKey(key), 1);
    plat::settings().save();
}

// One before/after pair of the preview: the rune already there and the picked one (none picked:
// the same as before), each times the amount and the level factor.
struct Preview {
    double before = 0;
    double after = 0;
};

// The picked rune replaces the current one, so their multipliers are not combined. An amount of
// 100 with no current rune, a picked multiplier of 1.2 and a factor of 1.5 gives 150 before and
// 180 after.
Preview preview(double amount, const Rune* current, const Rune* picked, double factor) {
    Preview p;
    p.before = amount * multiplier(current) * factor;
    p.after = picked ? amount * multiplier(picked) * factor : p.before;
    return p;
}

// The after-value's colour, compared before rounding.
plat::Color compareColor(double before, double after, const DeckManager& screen) {
    // Going from 100.2 to 100.4 shows 100 twice, yet the after-value still gets the colour for an
    // increase.
    if (after > before) return screen.uncommonRuneColor;
    if (after < before) return screen.lowerStatColor;
    return screen.baseColor;
}

void showPair(const plat::Ref<plat::Text>& beforeText, const plat::Ref<plat::Text>& afterText,
              const std::string& label, Preview p, const DeckManager& screen) {
    // Healing is stored as negative damage. Taking magnitudes drops the sign and makes a stronger
    // heal count as a gain: -50 becoming -60 shows 50 and 60 in the higher colour. Halves round to
    // the even number, so 2.5 shows as 2 and 3.5 as 4.
    const double before = std::abs(p.before);
    const double after = std::abs(p.after);
    setText(beforeText, label + plat::formatInt(plat::roundHalfEven(before)));
    setText(afterText, label + plat::formatInt(plat::roundHalfEven(after)));
    if (afterText) afterText->color = compareColor(before, after, screen);
}

}  // namespace

namespace {

// Why a picked rune was not applied: the hero's level (only logged), else the inventory.
void refuseRune(DeckManager& screen, const Glyphwright& hero, const Rune& picked) {
    // The level is tested first, so a level 4 hero with a level 5 rune gets only the log line,
    // even if the rune is also out of stock.
    if (hero.level < picked.requiredGlyphwrightLevel) {
        plat::debugLog("GLYPHWRIGHT NOT HIGH ENOUGH LEVEL");
    } else {
        plat::debugLog("NOT ENOUGH RUNES");
        screen.showNotificationBanner("need more runes");
    }
}

}  // namespace

// ---------------------------------------------------------------- windows

void DeckManager::showApplyRuneToGlyphwrightWindow() {
    if (PlayerStatus::applyRuneTutorial && overlayShown(ApplyRuneTutorialScreen)) {
        // While the tutorial text is still being typed, the press only skips the typing and the
        // window stays closed. The next press advances the tutorial and opens the window.
        if (ApplyRuneTutorialScreen->isTyping) {
            ApplyRuneTutorialScreen->skipText();
            return;
        }
        ApplyRuneTutorialScreen->nextScreenButton();
    }
    applyingRuneActive = true;
    show(applyRuneToGlyphwrightWindow, true);
    // Fills the preview straight away from the current picks; with no rune picked, before and
    // after are equal.
    setRuneStats();
}

void DeckManager::hideApplyRuneToGlyphwrightWindow() {
    applyingRuneActive = false;
    show(applyRuneToGlyphwrightWindow, false);
    // Closing drops the picked rune, so anything that still needs it must run before this method.
    selectedRune.reset();
}

void DeckManager::showApplyRuneToAbilityWindow() {
    if (PlayerStatus::applyRuneTutorial && overlayShown(ApplyRuneAbilityTutorialScreen))
        ApplyRuneAbilityTutorialScreen->nextScreenButton();
    applyingRuneActive = true;
    show(applyRuneToAbilityWindow, true);
    // Puts the buttons back to the captions that hold without a rune, before the preview is
    // filled.
    resetApplyRuneButtons();
    setRuneStats();
}

void DeckManager::hideApplyRuneToAbilityWindow() {
    applyingRuneActive = false;
    show(applyRuneToAbilityWindow, false);
    resetApplyRuneButtons();
    selectedRune.reset();
}

// ---------------------------------------------------------------- apply buttons

namespace {

// The caption goes to the child named "Text". A button lacking that child or the Button component
// just misses that half of the change.
void setApplyButton(plat::SceneObject& button, const std::string& caption, bool clickable) {
    if (plat::SceneObject* label = button.findChild("Text")) {
        if (auto* t = label->getComponent<plat::Text>()) t->text = caption;
    }
    if (auto* b = button.getComponent<plat::Button>()) b->interactable = clickable;
}

}  // namespace

// The first rule that applies sets the caption: locked hero, then the ability's level, then the
// rune's level. In the ability window a level 3 hero with a level 5 ability and a level 8 rune
// reads "Glyphwright Level 5 Required". With no hero picked the buttons keep their last state.
void DeckManager::setApplyRuneButtonStatus() {
    const Glyphwright* hero = selectedGlyphwright.get();
    const Rune* picked = runeOn(selectedRune);
    const Ability* described = selectedAbilityInGlyphwright.get();
    for (const auto& button : applyRuneButtons) {
        if (!button || !hero) continue;
        // A hero's rune does not wait for an ability's unlock level: only the ability window asks.
        const bool heroWindow =
            applyRuneToGlyphwrightWindow && button->isDescendantOf(applyRuneToGlyphwrightWindow.get());
        if (hero->glyphwrightLocked) {
            setApplyButton(*button, "Must Unlock Glyphwright First", false);
        } else if (!heroWindow && described && hero->level < described->levelUnlock) {
            setApplyButton(
                *button, "Glyphwright Level " + plat::formatInt(described->levelUnlock) + " Required", false);
        } else if (picked && hero->level < picked->requiredGlyphwrightLevel) {
            setApplyButton(
                *button,
                "Glyphwright Level " + plat::formatInt(picked->requiredGlyphwrightLevel) + " Required",
                false);
        } else {
            // Also reached with no rune picked. The button is then clickable, and the apply
            // methods answer with "please select a rune".
            setApplyButton(*button, "Apply Rune", true);
        }
    }
}

void DeckManager::resetApplyRuneButtons() {
    // The same rules with no rune picked.
    const plat::Ref<plat::SceneObject> picked = selectedRune;
    // setApplyRuneButtonStatus() reads selectedRune itself, so the pick is emptied for the call
    // and put back afterwards.
    selectedRune.reset();
    setApplyRuneButtonStatus();
    selectedRune = picked;
}

// ---------------------------------------------------------------- preview

void DeckManager::setRuneStats() {
    // Fills the health pair for the hero, then, if an ability is described, its extra line and its
    // damage pair. Call it again whenever the picked rune, the hero or the ability changes, since
    // the texts do not follow by themselves.
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return;
    const Rune* picked = runeOn(selectedRune);
    // Like combat: the level factor only from level 2.
    const double factor =
        hero->level > 1 ? static_cast<double>(AbilityEffect::levelFactor(hero->level)) : 1.0;
    // Starts from originalHealth, the value without a rune. With 200, no current rune, a picked
    // multiplier of 1.1 and a level 1 hero the pair is 200 and 220.
    const Preview health = preview(hero->originalHealth, runeOn(hero->runeGO), picked, factor);
    setText(originalHealth, plat::formatInt(plat::roundHalfEven(health.before)));
    setText(newHealth, plat::formatInt(plat::roundHalfEven(health.after)));
    if (newHealth) newHealth->color = compareColor(health.before, health.after, *this);

    const Ability* ability = selectedAbilityInGlyphwright.get();
    if (!ability) return;
    // The order matters because both calls use the same container and texts. For a flat passive
    // without effects the first call hides the container and the second shows it again; the other
    // way round it would stay hidden.
    setAbilityEffectStats();
    setPassiveAbilityEffectStats();
    // Zero counts as "Heal" too. The sign is only told by this label, since showPair() prints
    // magnitudes.
    const std::string label = ability->damage <= 0 ? "Heal" : "Damage";
    setText(originalDamageLabel, label);
    setText(newDamageLabel, label);
    showPair(originalDamage, newDamage, "", preview(ability->damage, runeOn(ability->runeGO), picked, factor),
             *this);
}

void DeckManager::setAbilityEffectStats() {
    const Ability* ability = selectedAbilityInGlyphwright.get();
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!ability || !hero) return;
    if (ability->abilityEffects.empty()) {
        show(additionalChangesContainer, false);
        return;
    }
    show(additionalChangesContainer, true);
    const double factor =
        hero->level > 1 ? static_cast<double>(AbilityEffect::levelFactor(hero->level)) : 1.0;
    for (const auto& object : ability->abilityEffects) {
        const AbilityEffect* effect = object ? object->getComponent<AbilityEffect>() : nullptr;
        // Effects without damage have no number to preview and are skipped, except shields, whose
        // amount comes from the ability's shieldAmountDesc and not from the effect.
        if (!effect || (effect->damage == 0 && !effect->isShield)) continue;
        const int amount = effect->isShield ? ability->shieldAmountDesc : effect->damage;
        // Each qualifying effect overwrites the line: the last one is shown.
        showPair(originalAdditionalChanges, newAdditionalChanges, effect->abilityEffectName + ": ",
                 preview(amount, runeOn(ability->runeGO), runeOn(selectedRune), factor), *this);
    }
}

void DeckManager::setPassiveAbilityEffectStats() {
    const Ability* ability = selectedAbilityInGlyphwright.get();
    if (!ability) return;
    // Only passives with a plain number are shown here. A percentage passive matches neither
    // branch, so the container stays as setAbilityEffectStats() left it.
    if (ability->isPassive && !ability->isPercentage) {
        show(additionalChangesContainer, true);
        // A passive's number has no level factor.
        showPair(
            originalAdditionalChanges, newAdditionalChanges, "Passive Damage: ",
            preview(ability->passiveAdjustmentNumber, runeOn(ability->runeGO), runeOn(selectedRune), 1.0),
            *this);
    } else if (ability->abilityEffects.empty() && !ability->isPassive) {
        show(additionalChangesContainer, false);
    }
}

// ---------------------------------------------------------------- applying

void DeckManager::applyRuneToGlyphwright(bool overwrite) {
    // Checks come first and each one returns without touching the hero's rune: no rune picked, a
    // rune already present, tutorial text still typing, hero locked, then stock and level.
    Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return;
    const Rune* picked = runeOn(selectedRune);
    if (!picked) {
        showNotificationBanner("please select a rune");
        return;
    }
    // The first call passes false and only opens the warning. Confirming has to call again with
    // true, which gets past this test.
    if (hero->runeGO && !overwrite) {
        show(overwriteGlyphwrightRuneWarningWindow, true);
        return;
    }
    if (PlayerStatus::applyRuneTutorial && overlayShown(ApplyRuneTutorialScreen)) {
        if (ApplyRuneTutorialScreen->isTyping) {
            ApplyRuneTutorialScreen->skipText();
            return;
        }
        storeFlag("ApplyRuneToGlyphwrightTutorial");
        ApplyRuneTutorialScreen->nextScreenButton();
    }
    plat::debugLog("Apply Rune to Glyphwright");
    if (hero->glyphwrightLocked) {
        showNotificationBanner("glyphwright is locked");
        return;
    }
    // A missing runeManager counts as no stock, so the use of it inside the branch below cannot
    // meet an empty reference.
    const int count = runeManager ? runeManager->runeCount(selectedRune.get()) : 0;
    if (count > 0 && hero->level >= picked->requiredGlyphwrightLevel) {
        hero->runeGO = selectedRune;  // a rune already there is replaced, not returned
        // The rune is put on the hero and taken from stock while selectedRune is still set;
        // hideApplyRuneToGlyphwrightWindow() clears it. The save comes after both, so it includes
        // the new rune.
        runeManager->consumeRune(selectedRune.get());
        show(overwriteGlyphwrightRuneWarningWindow, false);
        renderGlyphwrightInfo();
        hideApplyRuneToGlyphwrightWindow();
        saveDeck();
        selectedRune.reset();
    } else {
        refuseRune(*this, *hero, *picked);
    }
}

// Follows the same path as applyRuneToGlyphwright(), but puts the rune on the described ability.
// The level compared is still the hero's, against the rune's requirement.
void DeckManager::applyRuneToAbility(bool overwrite) {
    Glyphwright* hero = selectedGlyphwright.get();
    Ability* ability = selectedAbilityInGlyphwright.get();
    if (!hero || !ability) return;
    const Rune* picked = runeOn(selectedRune);
    if (!picked) {
        showNotificationBanner("please select a rune");
        return;
    }
    if (ability->runeGO && !overwrite) {
        show(overwriteAbilityRuneWarningWindow, true);
        return;
    }
    plat::debugLog("Apply Rune to Ability");
    if (hero->glyphwrightLocked) {
        showNotificationBanner("glyphwright is locked");
        return;
    }
    const int count = runeManager ? runeManager->runeCount(selectedRune.get()) : 0;
    if (count > 0 && hero->level >= picked->requiredGlyphwrightLevel) {
        // The tutorial step is stored only once the rune is certain to be applied. The field is
        // set along with the stored flag because update() reads the field, and would otherwise
        // open the overlay again.
        if (PlayerStatus::applyRuneTutorial && overlayShown(ApplyRuneAbilityTutorialScreen)) {
            storeFlag("ApplyRuneToAbilityTutorial");
            applyRuneToAbilityTutorial = 1;
            ApplyRuneAbilityTutorialScreen->nextScreenButton();
        }
        ability->runeGO = selectedRune;
        runeManager->consumeRune(selectedRune.get());
        show(overwriteAbilityRuneWarningWindow, false);
        // The description is rebuilt after the rune is set, so that it shows the new values, and
        // the window is closed only then.
        createSelectedAbilityDescription();
        hideApplyRuneToAbilityWindow();
        saveDeck();
        selectedRune.reset();
    } else {
        refuseRune(*this, *hero, *picked);
    }
}

void DeckManager::finishApplyRuneToAbilityTutorial(const std::string& key) {
    TutorialScreens* overlay = ApplyRuneAbilityTutorialScreen.get();
    // A press during typing only skips the text; the step is finished by the next press, so
    // nothing is stored yet.
    if (overlay && overlay->isTyping) {
        overlay->skipText();
        return;
    }
    storeFlag(key);
    if (overlay) overlay->nextScreenButton();
    // Ends the rune tutorial for the whole screen: update() and the window methods all test this
    // flag before running their rune steps. The final overlay then opens, which
    // giveFinishedTutorialReward() later advances.
    PlayerStatus::applyRuneTutorial = false;
    if (FinalTutorialScreen) FinalTutorialScreen->gameObject().setActive(true);
}
