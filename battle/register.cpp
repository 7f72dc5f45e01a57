/*
 * Registers the battle's component classes with the platform, each by a call that takes the class
 * as its template argument and therefore needs its header above.
 */
#include "battle/register.h"

#include "battle/ability_button.h"
#include "battle/battle_manager.h"
#include "battle/button_message.h"
#include "battle/card_drop_area.h"
#include "battle/deck.h"
#include "battle/discard_area.h"
#include "battle/initiative_order_frame.h"
#include "battle/simple_decision_list.h"
#include "battle/ui_manager.h"
#include "platform/object.h"

// One line per component class of the battle folder.
void registerBattleComponents() {
    // TutorialOverlay has no entry: its typing method is pure virtual, so only a class derived
    // from it can be created.
    plat::registerComponent<BattleManager>();
    plat::registerComponent<Deck>();
    plat::registerComponent<UIManager>();
    plat::registerComponent<AbilityButton>();
    plat::registerComponent<CardDropArea>();
    plat::registerComponent<DiscardArea>();
    plat::registerComponent<InitiativeOrderFrame>();
    plat::registerComponent<ButtonMessage>();
    plat::registerComponent<SimpleDecisionList>();
}
