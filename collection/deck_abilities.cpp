// The ability tab of the hero information window: the hero's equipped abilities with their raw
// numbers, the description card at the hero's level and rune, the spare abilities, the swap of
// an equipped ability for a spare one and the ability unlock that spends a token.
//
// The equipped abilities are the ones a stored hero takes into battle (the battle's loadout
// reads the same selectedAbility flags and slots), so the list shows them, in slot order.
#include <algorithm>
#include <cmath>

#include "collection/deck_buttons.h"
#include "collection/deck_manager.h"
#include "model/ability_effect.h"
#include "model/player_status.h"
#include "model/rune.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

plat::Text* textAt(const plat::SceneObject& o, const char* path) {
    plat::SceneObject* child = o.findChild(path);
    return child ? child->getComponent<plat::Text>() : nullptr;
}

void setTextAt(const plat::SceneObject& o, const char* path, const std::string& s) {
    if (plat::Text* t = textAt(o, path)) t->text = s;
}

void setIcon(const plat::SceneObject& o, const plat::Sprite& sprite) {
    plat::SceneObject* icon = o.findChild("LeftContent/Spell Slot/Icon");
    if (auto* image = icon ? icon->getComponent<plat::Image>() : nullptr) image->sprite = sprite;
}

const Rune* runeOf(const Ability& a) {
    return a.runeGO ? a.runeGO->getComponent<Rune>() : nullptr;
}

void destroyChildren(const plat::Ref<plat::SceneObject>& parent) {
    if (!parent) return;
    for (plat::SceneObject* child : parent->children()) plat::destroy(child);
}

// An item or card made from a template under a list parent, turned like the hero's list.
plat::SceneObject* makeItem(const plat::SceneObject& itemTemplate, const plat::Ref<plat::SceneObject>& parent,
                            const plat::Ref<plat::SceneObject>& turnedLike) {
    plat::SceneObject* item = plat::instantiate(itemTemplate, parent.get());
    if (turnedLike) item->transform.localRotation = turnedLike->transform.localRotation;
    return item;
}

// The abilities the hero's list shows: the equipped ones, else (nothing equipped) the defaults.
std::vector<plat::Ref<plat::SceneObject>> listedAbilities(const Glyphwright& hero) {
    return hero.selectedAbilities.empty() ? hero.defaultAbilities : hero.selectedAbilities;
}

}  // namespace

// ---------------------------------------------------------------- the hero's list

void DeckManager::createSelectedAbilityLists() {
    clearAbilityLists();
    if (!selectedGlyphwright) return;
    // Another hero's lists start at their first item; a redraw of the same hero (a swap, a rune)
    // keeps the place the player scrolled to.
    if (selectedGlyphwright->displayName != listedHero_) {
        listedHero_ = selectedGlyphwright->displayName;
        for (const auto& list : {assignedAbilityListParent, allAbilitiesListParent}) {
            if (auto* view = list ? list->getComponentInParent<plat::ScrollView>() : nullptr)
                view->setScrollPosition({0, 0});
        }
    }
    if (Glyphwright* hero = heroNamed(selectedGlyphwright->displayName)) createAbilityListItems(*hero);
}

void DeckManager::clearAbilityLists() {
    destroyChildren(assignedAbilityListParent);
}

std::string DeckManager::abilityListLine(const Ability& a) {
    return "Damage: " + plat::formatInt(a.damage) + "\n" + "Cast Time: " + a.getCastTimeString() +
           " / Crit Chance: " + plat::formatFloat(a.crit) + "% \n";
}

void DeckManager::createAbilityListItems(Glyphwright& hero) {
    int position = 0;
    for (const auto& object : listedAbilities(hero)) {
        Ability* ability = abilityOf(object);
        if (!ability) continue;
        ++position;
        ability->orderInGlyphwright = position;
        if (!selectedAbilityButton || !assignedAbilityListParent) continue;
        plat::SceneObject* item =
            makeItem(*selectedAbilityButton, assignedAbilityListParent, assignedAbilityListParent);
        auto* button = item->getComponent<SelectedAbilityButton>();
        if (button) button->ability = plat::Ref<Ability>(ability);
        std::string title = ability->abilityName;
        if (const Rune* rune = runeOf(*ability)) {
            title += " - " + rune->getTitleAttribute();
            setTextAt(*item, "LeftContent/Rank Text", rune->getRankValueStringAttribute());
        }
        setTextAt(*item, "RightContent/AbilityTitle", title);
        setTextAt(*item, "RightContent/AbilityDescription", abilityListLine(*ability));
        setIcon(*item, ability->spellIcon);
        if (button && button->lockedImage && selectedGlyphwright &&
            selectedGlyphwright->level >= ability->levelUnlock)
            button->lockedImage->setActive(false);
        if (position == 1) {
            selectedAbilityInGlyphwright = plat::Ref<Ability>(ability);
            createSelectedAbilityDescription();
        }
    }
}

// ---------------------------------------------------------------- the description card

std::string DeckManager::abilityDescriptionText(const Ability& a, const Glyphwright& hero) {
    std::string text;
    if (hero.level < a.levelUnlock)
        text += "<b><color=#FF0000>Unlock Ability at Glyphwright Level " + plat::formatInt(a.levelUnlock) +
                "</color></b>\n";
    const Rune* rune = runeOf(a);
    if (a.damage != 0) {
        const bool heal = a.type == "defense" || a.type == "selfcast";
        const float factor = AbilityEffect::levelFactor(hero.level);  // at every level, level 1 included
        int shown = 0;
        if (rune) {
            shown =
                plat::roundHalfEven(std::abs(rune->getMultiplierAttribute() * static_cast<double>(a.damage) *
                                             static_cast<double>(factor)));
        } else {
            const float scaled = factor * static_cast<float>(a.damage);
            shown = plat::roundHalfEven(heal ? -scaled : scaled);
        }
        text += (heal ? "Heal: " : "Damage: ") + plat::formatInt(shown);
        text += rune ? " (Base " + plat::formatInt(std::abs(a.damage)) + ") / " : " / ";
    }
    text += "Cast Time: " + a.getCastTimeString() + "\n";
    text += "Critical Strike Chance: " + plat::formatFloat(a.crit) + "% \n";
    if (a.focusCost >= 1) {
        text += "Runic Charge Cost: " + plat::formatInt(a.focusCost) + "\n";
    } else {
        text += "Runic Charge Generation: " + plat::formatInt(a.focusGeneration) + "\n";
    }
    // The ability's own text takes its level from this screen's selected hero.
    text += const_cast<Ability&>(a).getDescription();
    return text;
}

void DeckManager::createSelectedAbilityDescription() {
    destroyChildren(selectedAbilityDescriptionContainer);
    Ability* ability = selectedAbilityInGlyphwright.get();
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!ability || !hero || !allAbilityButton || !selectedAbilityDescriptionContainer) return;
    plat::SceneObject* card =
        makeItem(*allAbilityButton, selectedAbilityDescriptionContainer, assignedAbilityListParent);
    // The card is no spare item: a press on it picks nothing.
    if (auto* pick = card->getComponent<AllAbilityButton>()) pick->enabled = false;
    if (auto* b = card->getComponent<plat::Button>()) b->interactable = false;
    setTextAt(*card, "RightContent/AbilityTitle", ability->abilityName);
    const Rune* rune = runeOf(*ability);
    setTextAt(*card, "LeftContent/Rank Text", rune ? rune->getRankValueStringAttribute() : "Rank 1");
    if (abilityRuneType)
        abilityRuneType->color =
            rune ? rune->getColorAttribute().toColor() : plat::Color{0, 0, 0, 125.0f / 255.0f};
    setTextAt(*card, "RightContent/AbilityDescription", abilityDescriptionText(*ability, *hero));
    setIcon(*card, ability->spellIcon);
}

// ---------------------------------------------------------------- spare abilities

void DeckManager::createAllAbilitiesList() {
    destroyChildren(allAbilitiesListParent);
    Glyphwright* hero = selectedGlyphwright.get();
    if (!hero || !allAbilityButton || !allAbilitiesListParent) return;
    for (const auto& object : hero->allAbilities) {
        Ability* ability = abilityOf(object);
        if (!ability || ability->selectedAbility) continue;
        plat::SceneObject* item =
            makeItem(*allAbilityButton, allAbilitiesListParent, assignedAbilityListParent);
        if (auto* b = item->getComponent<AllAbilityButton>()) b->ability = plat::Ref<Ability>(ability);
        std::string title = ability->abilityName;
        if (ability->abilityLocked) title += " - Locked";
        if (const Rune* rune = runeOf(*ability)) title += " - " + rune->getTitleAttribute();
        setTextAt(*item, "RightContent/AbilityTitle", title);
        setTextAt(*item, "RightContent/AbilityDescription", ability->getDescription());
        setIcon(*item, ability->spellIcon);
    }
}

void DeckManager::replaceAbility() {
    Ability* incoming = selectedAbility.get();
    Ability* outgoing = selectedAbilityInGlyphwright.get();
    Glyphwright* hero = selectedGlyphwright ? heroNamed(selectedGlyphwright->displayName) : nullptr;
    if (!incoming || !outgoing || !hero) return;
    // A spare ability is earned with an unlock token before it can be equipped.
    if (incoming->abilityLocked) {
        plat::debugLog("Ability is Locked");
        showNotificationBanner("ability is locked");
        return;
    }
    auto named = [](const std::string& name) {
        return [name](const plat::Ref<plat::SceneObject>& o) {
            const Ability* a = abilityOf(o);
            return a && a->abilityName == name;
        };
    };
    const std::string in = incoming->abilityName;
    const std::string out = outgoing->abilityName;
    if (std::any_of(hero->selectedAbilities.begin(), hero->selectedAbilities.end(), named(in))) {
        plat::debugLog("Already in use");
        return;
    }
    auto incomingObject = std::find_if(hero->allAbilities.begin(), hero->allAbilities.end(), named(in));
    auto outgoingObject = std::find_if(hero->allAbilities.begin(), hero->allAbilities.end(), named(out));
    if (incomingObject == hero->allAbilities.end() || outgoingObject == hero->allAbilities.end()) return;
    Ability* equip = abilityOf(*incomingObject);
    Ability* unequip = abilityOf(*outgoingObject);
    equip->selectedAbility = true;
    equip->orderInGlyphwright = unequip->orderInGlyphwright;
    unequip->selectedAbility = false;
    unequip->orderInGlyphwright = 0;
    // An ability the hero had equipped is its own: swapping it back in costs no token.
    unequip->abilityLocked = false;
    std::replace_if(hero->selectedAbilities.begin(), hero->selectedAbilities.end(), named(out),
                    *incomingObject);
    // The picks go first: the list's redraw picks its first ability again.
    clearPicks();
    createSelectedAbilityLists();
    createAllAbilitiesList();
    selectedGlyphwrightInDeck = plat::Ref<Glyphwright>(hero);
    createGlyphwrightDeckFrames();
    // The swap is the hero's loadout for battles, so it is saved like every other change.
    saveDeck();
}

void DeckManager::unlockAbility() {
    Ability* ability = selectedAbility.get();
    if (!ability || !ability->abilityLocked) return;
    if (PlayerStatus::abilityUnlockTokens <= 0) {
        plat::debugLog("need more ability unlock tokens");
        showNotificationBanner("need more ability unlock tokens");
        return;
    }
    --PlayerStatus::abilityUnlockTokens;
    if (abilityUnlockTokenCount)
        abilityUnlockTokenCount->text = plat::formatInt(PlayerStatus::abilityUnlockTokens);
    ability->abilityLocked = false;
    saveDeck();
    createAllAbilitiesList();
}
