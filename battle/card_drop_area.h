// The drop target over one unit: a card dragged onto it aims its ability at that unit, and the
// card sits on the target, shrunk, while it is held there. Made by the unit when it first runs
// (from Glyphwright::cardDropAreaTemplate) as a child of the battle canvas and kept over it
// every frame. It stands for its unit only in drags: a press on it reaches the unit below.
#pragma once

#include "model/glyphwright.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class CombatManager;

class CardDropArea : public plat::Component,
                     public UnitDropTarget,
                     public plat::PointerEnterHandler,
                     public plat::PointerExitHandler,
                     public plat::WorldOverlay,
                     public plat::RaycastFilter {
    GW_COMPONENT(CardDropArea, plat::Component)
  public:
    plat::Ref<plat::SceneObject> glyphwright;    // the unit's object
    plat::Ref<plat::SceneObject> abilityObject;  // the card dragged over it, or none
    plat::Ref<CombatManager> combatManager;      // found by the object name "CombatManager"

    // Defined with the drop target so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<CardDropArea>& b);

    void setGlyphwright(const plat::Ref<plat::SceneObject>& unit) override { glyphwright = unit; }

    void start() override;
    // Holds the card over this target.
    void update() override;
    // A target hidden under a card (its unit stopped being a valid target) lets the card go, as
    // the pointer leaving would: a hidden target hears no pointer exit.
    void onDisable() override;

    // Drop targets are larger than their units' pictures and overlap where the rows do: where
    // several are under the pointer, it belongs to the one whose unit's picture is nearest.
    bool raycastLocationValid(plat::Vec2 screenPoint) const override;

    void onPointerEnter(plat::PointerEvent& e) override;
    void onPointerExit(plat::PointerEvent& e) override;

  private:
    void releaseCard();
    // Squared screen distance from the point to the middle of the unit's picture.
    float squaredDistanceToUnit(plat::Vec2 screenPoint) const;
};
