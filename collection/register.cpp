/*
 * Makes the component classes of the collection screens known to the platform, one template call
 * per class and without any condition. Each call needs the class's type, so a new component takes
 * both an include and a line in the function.
 */
#include "collection/register.h"

#include "collection/compendium.h"
#include "collection/deck_buttons.h"
#include "collection/deck_manager.h"
#include "collection/empower_glyphwright.h"
#include "collection/rune_manager.h"
#include "platform/object.h"

// One line per component class of the collection folder.
void registerCollectionComponents() {
    plat::registerComponent<DeckManager>();
    plat::registerComponent<GlyphwrightButton>();
    plat::registerComponent<DeckCard>();
    plat::registerComponent<SkinButton>();
    plat::registerComponent<SelectedAbilityButton>();
    plat::registerComponent<AllAbilityButton>();
    plat::registerComponent<RuneButton>();
    plat::registerComponent<DeckAction>();
    plat::registerComponent<TabBar>();
    plat::registerComponent<RuneManager>();
    plat::registerComponent<EmpowerGlyphwright>();
    plat::registerComponent<Compendium>();
}
