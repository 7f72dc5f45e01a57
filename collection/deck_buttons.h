// The party screen's small button components: a hero list button, a party card (and each party
// figure), a skin tile, the two kinds of ability item, a rune tile, the binding of the buttons
// whose operation takes an argument, and the tab bar of the hero information window. Each finds
// the controller by the object name "DeckManager" when it wakes, unless the scene set it.
#pragma once

#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class Ability;
class DeckManager;
class Glyphwright;
class GlyphwrightSkin;

// Adds `onClick` as a click listener of the Button on the component's object; the listener does
// nothing once the component is gone.
template <class T>
void listenToButton(T& component, void (T::*onClick)()) {
    auto* button = component.gameObject().template getComponent<plat::Button>();
    if (!button) return;
    button->onClick.addListener([self = plat::Ref<T>(&component), onClick] {
        if (self) (self.get()->*onClick)();
    });
}

// One hero of the list: portrait, tint and level frame from the hero's stored record.
class GlyphwrightButton : public plat::Component,
                          public plat::PointerEnterHandler,
                          public plat::PointerExitHandler {
    GW_COMPONENT(GlyphwrightButton, plat::Component)
  public:
    plat::Color noFrame{0, 0, 0, 0};
    plat::Ref<Glyphwright> glyphwright;
    plat::Ref<plat::Image> frame;
    plat::Ref<DeckManager> deckManager;
    plat::Sprite bronzeFrame, silverFrame, goldFrame, diamondFrame;

    static void describe(plat::ClassBuilder<GlyphwrightButton>& b);

    void awake() override;
    // Fills the button for a hero of the collection.
    void show(Glyphwright& hero, DeckManager& screen);
    void onClick();
    void onPointerEnter(plat::PointerEvent&) override;
    void onPointerExit(plat::PointerEvent&) override;
};

// A party card (its Button calls onClick) and each of the three party figures (a press on the
// figure, which has a Collider2D, calls onMouseDown).
class DeckCard : public plat::Component, public plat::MouseHandler {
    GW_COMPONENT(DeckCard, plat::Component)
  public:
    plat::Ref<Glyphwright> glyphwright;
    plat::Ref<plat::SceneObject> selectedState;  // tagged "SelectedState"
    plat::Ref<plat::Image> glyphwrightImage;
    plat::Ref<DeckManager> deckManager;

    static void describe(plat::ClassBuilder<DeckCard>& b);

    void awake() override;
    void onClick();
    void onMouseDown() override;
};

class SkinButton : public plat::Component {
    GW_COMPONENT(SkinButton, plat::Component)
  public:
    int skinId = 0;
    plat::Ref<DeckManager> deckManager;
    plat::Ref<GlyphwrightSkin> glyphwrightSkin;

    static void describe(plat::ClassBuilder<SkinButton>& b);

    void awake() override;
    void onClick();
};

// An item of the hero's ability list.
class SelectedAbilityButton : public plat::Component {
    GW_COMPONENT(SelectedAbilityButton, plat::Component)
  public:
    plat::Ref<Ability> ability;
    plat::Ref<plat::SceneObject> lockedImage;
    plat::Ref<DeckManager> deckManager;

    static void describe(plat::ClassBuilder<SelectedAbilityButton>& b);

    void awake() override;
    void onClick();
};

// An item of the spare-ability list.
class AllAbilityButton : public plat::Component {
    GW_COMPONENT(AllAbilityButton, plat::Component)
  public:
    plat::Ref<Ability> ability;
    plat::Ref<DeckManager> deckManager;

    static void describe(plat::ClassBuilder<AllAbilityButton>& b);

    void awake() override;
    void onClick();
};

// A rune tile of the apply-rune windows.
class RuneButton : public plat::Component {
    GW_COMPONENT(RuneButton, plat::Component)
  public:
    plat::Ref<plat::SceneObject> rune;  // a rune template
    plat::Ref<DeckManager> deckManager;

    static void describe(plat::ClassBuilder<RuneButton>& b);

    void awake() override;
    void setSelectedRune();
};

// A button whose operation takes an argument: the role filter ("All", "Damage", ...), the final
// tutorial's reward (a settings key), the apply buttons ("true" to overwrite):
//     { "type": "DeckAction", "action": "filterGlyphwrightsToRole", "argument": "Tank" }
class DeckAction : public plat::Component {
    GW_COMPONENT(DeckAction, plat::Component)
  public:
    std::string action;
    std::string argument;

    static void describe(plat::ClassBuilder<DeckAction>& b) { GW_FIELDS(b, action, argument); }

    void awake() override;
    void run();
};

// The tab bar of the hero information window: while the Toggle of its child i is on, pages[i] is
// shown; while none is on, defaultPage is.
class TabBar : public plat::Component {
    GW_COMPONENT(TabBar, plat::Component)
  public:
    std::vector<plat::Ref<plat::SceneObject>> pages;
    plat::Ref<plat::SceneObject> defaultPage;

    static void describe(plat::ClassBuilder<TabBar>& b) { GW_FIELDS(b, pages, defaultPage); }

    void lateUpdate() override;
    // Switches every tab off (the default page shows at the next late update).
    void switchAllOff();
};
