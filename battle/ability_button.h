// One card of the card row: selects its ability by tap or digit key, opens the ability's
// description on a long press, and plays the ability when dragged onto a unit that it may be
// aimed at (else it returns to its place). The row builds cards from the card template
// (content/ui/AbilityCard.json) and fills the texts; the card handles the pointer.
#pragma once

#include <optional>
#include <string>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class Ability;
class BattleManager;
class CombatLog;
class CombatManager;
class UIManager;

namespace plat {
class Image;
class Text;
}  // namespace plat

class AbilityButton : public plat::Component,
                      public plat::PointerClickHandler,
                      public plat::PointerDownHandler,
                      public plat::PointerUpHandler,
                      public plat::PointerEnterHandler,
                      public plat::PointerExitHandler,
                      public plat::DragHandler,
                      public plat::DropHandler,
                      public plat::EndDragHandler {
    GW_COMPONENT(AbilityButton, plat::Component)
  public:
    plat::Ref<plat::Image> abilitySelectedIndicator;  // its object is tagged "AbilityButtonIndicator"
    plat::Ref<plat::Image> runePowerIndicator;
    plat::Ref<Ability> ability;
    plat::Ref<Ability> primaryAbility;  // optional: while it is disabled the digit key does nothing
    int keyPressNumber = 0;             // digit key 1-4
    int positionInHand = 0;             // the hand position the card stands for
    plat::Color32 healColor;
    plat::Color32 damageColor;
    plat::Color32 shieldColor;
    plat::Color32 verySlowCast;
    plat::Color32 slowCast;
    plat::Color32 normalCast;
    plat::Color32 fastCast;
    plat::Color32 veryFastCast;
    plat::Color32 instantCast;
    plat::Vec3 originalPosition;   // the card's place in the row when the pointer went down
    plat::Vec3 lastMousePosition;  // where the pointer went down
    bool dragDisabled = false;     // the card cannot be dragged
    bool animateScaleShrink = false;
    bool animateScaleGrow = false;
    bool pointerDown = false;
    bool descriptionShowing = false;  // a long press opened the description; the next click only clears it
    bool isDragging = false;          // dragged more than 100 screen units from the press
    float pointerDownTimer = 0;       // seconds the pointer has been held
    plat::Ref<CombatManager> combatManager;
    plat::Ref<BattleManager> battleManager;
    plat::Ref<UIManager> uiManager;
    plat::Ref<CombatLog> abilityDescriptionLog;  // the description panel
    int speed = 10;                              // easing speed of the scale animation
    float requiredHoldTime = 0;                  // seconds of press that make a long press
    // The long-press event: the name of a method of the card's object (sendMessage), normally
    // "onClickHold"; empty for none.
    std::string onLongClick;

    // Defined with the card so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<AbilityButton>& b);

    // ---- engine callbacks
    // Finds the controller, the resolver, the screen and the description panel, and lights the
    // rune-power indicator of a card the player's charge can pay for.
    void start() override;
    // Digit key, long press and the scale easing.
    void update() override;
    // A dragged card stays where it was dragged, whatever the row's layout says.
    void lateUpdate() override;

    // ---- pointer handlers, in slot order
    void onPointerClick(plat::PointerEvent& e) override;
    void onPointerDown(plat::PointerEvent& e) override;
    void onPointerUp(plat::PointerEvent& e) override;
    void onPointerEnter(plat::PointerEvent& e) override;
    void onPointerExit(plat::PointerEvent& e) override;
    void onDrag(plat::PointerEvent& e) override;
    void onDrop(plat::PointerEvent& e) override;
    void onEndDrag(plat::PointerEvent& e) override;

    // ---- operations
    // Selects the card (unless it only ends a long press).
    void onClick();
    // Opens the description panel.
    void onClickHold();
    // Fills the description panel without showing it.
    void displayAbilityInformation();
    plat::Color32 getCastTimeColor(const Ability& ability) const;

    // Keeps the card's pivot at a screen point from now on (a drag, a drop target under it).
    void holdAt(plat::Vec2 screenPoint);
    // Back to the row's layout at originalPosition.
    void returnToRow();

    // ---- shared figures of the card and the description panel
    // The damage figure of an ability for a caster of that level: the damage, times the rune's
    // multiplier, times the level factor, rounded half to even; a heal or shield of a "defense"
    // or "selfcast" ability shown positive. None when the figure does not apply.
    static std::optional<int> damageFigure(const Ability& ability, int casterLevel);
    // Puts the figure on a card's or the description panel's label, and hides the label of an
    // ability without one or whose figure is 0 (Stealth): a "0" reads as a card that misses.
    static void showDamageFigure(plat::Text* label, const Ability& ability, int casterLevel);
    // "+" and the charge an ability generates, or "-" and the charge it costs.
    static std::string runicChargeText(const Ability& ability);
    // The sentence the card appends to the description: " Generates 10 Runic Charge." or
    // " Cost 25 Runic Charge.".
    static std::string runicChargeSentence(const Ability& ability);

  private:
    void findLinks();
    // The acting unit's side's runic charge; 0 between turns.
    int actingCharge() const;
    int actingLevel() const;
    // Algorithm shared by tap, drag and digit key; fromKey skips the tutorial panel and asks for
    // the preview refresh.
    void select(bool fromKey);
    // The deselection of a card whose ability is disabled.
    void deselect();
    void resetActiveInidactors();
    void setDescriptionShown(bool shown);
    bool descriptionShown() const;

    std::optional<plat::Vec2> heldAt_;
};
