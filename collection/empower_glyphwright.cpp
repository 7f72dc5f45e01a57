/*
 * Previews what spending arena points would do to the selected hero, then applies it on confirm. A
 * slider move goes through sliderOnChange to convertRunePowerToExpereince, which walks tempLevel
 * up or down and keeps the reward totals in step with it. The hero and PlayerStatus stay untouched
 * until applyAdditionalExperience, which writes the previewed members as they are.
 * renderGlyphwrightInfo must therefore have set tempLevel from the hero before a slider move or a
 * confirm.
 */
#include "collection/empower_glyphwright.h"

#include <algorithm>

#include "collection/deck_manager.h"
#include "collection/rune_manager.h"
#include "collection/screen_parts.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

using screen_parts::setText;

namespace {

// The experience at which a level begins. Clamping keeps a request for the level after the last
// one inside the array; it then returns the last entry again.
int entry(int level) {
    return PlayerStatus::glyphwrightLevelArray[static_cast<std::size_t>(
        std::clamp(level, 0, records::kMaxLevel))];
}

}  // namespace

void EmpowerGlyphwright::describe(plat::ClassBuilder<EmpowerGlyphwright>& b) {
    GW_FIELDS(b, deckManager, runeManger, window, maxRunePower, selectedRunePower, originalLevel, finalLevel,
              slider, glyphwrightXPBar, avatarImage, selectedAmountOfRunePower, additionalExperience,
              tempLevel, totalUncommonEarned, totalRareEarned, totalEpicEarned, totalLegendaryEarned,
              totalCurrencyEarned, totalTalentPointsEarned, maxRunePowerRequired, xpMultiplier);
    b.method("renderGlyphwrightInfo", &EmpowerGlyphwright::renderGlyphwrightInfo);
    b.method("closeEmpowerGlyphwright", &EmpowerGlyphwright::closeEmpowerGlyphwright);
    b.method("applyAdditionalExperience", &EmpowerGlyphwright::applyAdditionalExperience);
}

void EmpowerGlyphwright::awake() {
    // renderGlyphwrightInfo divides by xpMultiplier, so 0 must not get that far. refused_ makes
    // both the rendering and the conversion return early.
    if (xpMultiplier < 1) {
        refused_ = true;
        plat::debugLog(
            "EmpowerGlyphwright: xpMultiplier " + plat::formatInt(xpMultiplier) +
            " is not an amount of experience per arena point (1 or more); the empower window stays closed");
    }
    if (slider) {
        // Arena points are spent whole: the amount shown is the amount paid.
        slider->wholeNumbers = true;
        slider->onValueChanged.addListener([self = plat::Ref<EmpowerGlyphwright>(this)](float) {
            if (self) self->sliderOnChange();
        });
    }
}

// Draws progress within one level. If the level begins at 300 and the next at 500, an experience
// of 350 shows 50 of 200 and fills a quarter of the bar.
void EmpowerGlyphwright::showBar(float experience, int level) {
    if (!glyphwrightXPBar) return;
    plat::SceneObject* t = glyphwrightXPBar->findChild("Text");
    plat::SceneObject* f = glyphwrightXPBar->findChild("Fill");
    const float from = static_cast<float>(entry(level));
    const int span = entry(level + 1) - entry(level);
    if (auto* text = t ? t->getComponent<plat::Text>() : nullptr)
        text->text = plat::formatFloat(experience - from) + "/" + plat::formatInt(span);
    // At the last level both entries are the same and the span is 0, so the bar is shown full and
    // the division is skipped.
    if (auto* fill = f ? f->getComponent<plat::Image>() : nullptr)
        fill->setFillAmount(span > 0 ? (experience - from) / static_cast<float>(span) : 1.0f);
}

void EmpowerGlyphwright::renderGlyphwrightInfo() {
    const Glyphwright* hero = deckManager ? deckManager->selectedGlyphwright.get() : nullptr;
    if (refused_ || !hero) return;
    // Integer division rounds down, so the points offered never carry the hero past the start of
    // kTopLevel. With 950 experience missing at 10 per point this is 95. A hero already beyond
    // that level would give a negative number, which becomes 0.
    maxRunePowerRequired = std::max(0, (entry(kTopLevel) - hero->expereince) / xpMultiplier);
    // The slider ends at the smaller of what the player holds and what the hero can use: 40 points
    // held against 95 usable gives 40.
    const int cap = std::max(0, std::min(PlayerStatus::competitivePoints, maxRunePowerRequired));
    setText(maxRunePower, plat::formatInt(cap));
    if (slider) slider->maxValue = static_cast<float>(cap);
    setText(selectedRunePower, plat::formatFloat(slider ? slider->value() : 0.0f));
    setText(originalLevel, plat::formatInt(hero->level));
    setText(finalLevel, plat::formatInt(hero->level));
    // The level walk in convertRunePowerToExpereince starts here, with the reward totals at zero.
    tempLevel = hero->level;
    showBar(static_cast<float>(hero->expereince), hero->level);
    if (avatarImage) {
        avatarImage->sprite = {};
        avatarImage->sprite = hero->glyphwrightPortraitPixelImage;
    }
    (window ? window.get() : &gameObject())->setActive(true);
}

void EmpowerGlyphwright::sliderOnChange() {
    const float v = slider ? slider->value() : 0.0f;
    // Going back to 0 needs both calls: rendering returns tempLevel to the hero's level and
    // resetWindow clears the totals. Doing only one would leave the level and its rewards out of
    // step.
    if (v == 0) {
        selectedAmountOfRunePower = 0;
        renderGlyphwrightInfo();
        resetWindow();
        return;
    }
    selectedAmountOfRunePower = v;
    setText(selectedRunePower, plat::formatFloat(v));
    convertRunePowerToExpereince();
}

// Adding and taking back use the same reward lookup, so dragging the slider up and down again
// cancels out.
void EmpowerGlyphwright::tally(int level, int sign) {
    const LevelReward r = PlayerStatus::glyphwrightLevelReward(level);
    totalTalentPointsEarned += sign * r.talentPoints;
    totalCurrencyEarned += sign * r.currency;
    totalUncommonEarned += sign * r.uncommonRunes;
    totalRareEarned += sign * r.rareRunes;
    totalEpicEarned += sign * r.epicRunes;
    totalLegendaryEarned += sign * r.legendaryRunes;
}

void EmpowerGlyphwright::convertRunePowerToExpereince() {
    const Glyphwright* hero = deckManager ? deckManager->selectedGlyphwright.get() : nullptr;
    if (refused_ || !hero) return;
    additionalExperience = selectedAmountOfRunePower * static_cast<float>(xpMultiplier);
    const float reached = static_cast<float>(hero->expereince) + additionalExperience;
    // However far the slider moved in one change, the tally holds exactly the levels passed.
    while (tempLevel < records::kMaxLevel && reached >= static_cast<float>(entry(tempLevel + 1))) {
        ++tempLevel;
        tally(tempLevel, 1);
    }
    // On the way down the reward is taken back before the level drops, because tempLevel is still
    // the level being lost. Going up, the level rises first and its reward is added after.
    while (tempLevel > records::kMinLevel && reached < static_cast<float>(entry(tempLevel))) {
        tally(tempLevel, -1);
        --tempLevel;
    }
    setText(finalLevel, plat::formatInt(tempLevel));
    showBar(reached, tempLevel);
}

void EmpowerGlyphwright::resetWindow() {
    // A notifying setter would run sliderOnChange, which at 0 renders the window again and calls
    // back into this method.
    if (slider) slider->setValueWithoutNotify(0);
    // With the slider back at 0 nothing is chosen: a confirm then grants no experience.
    selectedAmountOfRunePower = 0;
    additionalExperience = 0;
    setText(selectedRunePower, plat::formatFloat(0));
    totalUncommonEarned = totalRareEarned = totalEpicEarned = totalLegendaryEarned = 0;
    totalCurrencyEarned = 0;
    totalTalentPointsEarned = 0;
}

void EmpowerGlyphwright::closeEmpowerGlyphwright() {
    resetWindow();
    (window ? window.get() : &gameObject())->setActive(false);
}

// Works on the hero that heroNamed finds for the displayed name. If there is none, nothing is paid
// or granted.
void EmpowerGlyphwright::applyAdditionalExperience() {
    DeckManager* screen = deckManager.get();
    if (!screen || !screen->selectedGlyphwright) return;
    Glyphwright* hero = screen->heroNamed(screen->selectedGlyphwright->displayName);
    if (!hero) return;
    const int spent = static_cast<int>(selectedAmountOfRunePower);
    // The points may have been spent elsewhere since the window opened.
    if (spent > PlayerStatus::competitivePoints) {
        plat::debugLog("Need more rune power");
        screen->showNotificationBanner("need more rune power");
        return;
    }
    // Both amounts come from the same slider value: 7 points at the default multiplier grant 70
    // experience and cost 7.
    hero->expereince += static_cast<int>(additionalExperience);
    hero->level = tempLevel;
    hero->talentPoints += totalTalentPointsEarned;
    PlayerStatus::competitivePoints -= spent;
    *RuneManager::countOf(2) += totalUncommonEarned;
    *RuneManager::countOf(3) += totalRareEarned;
    *RuneManager::countOf(4) += totalEpicEarned;
    *RuneManager::countOf(5) += totalLegendaryEarned;
    PlayerStatus::currency += totalCurrencyEarned;
    if (runeManger) runeManger->setNewValues();
    screen->renderGlyphwrightInfo();
    if (screen->arenaPoints) screen->arenaPoints->text = plat::formatInt(PlayerStatus::competitivePoints);
    screen->saveDeck();
    // Closing comes last because resetWindow clears the totals that the lines above have just paid
    // out.
    closeEmpowerGlyphwright();
}
