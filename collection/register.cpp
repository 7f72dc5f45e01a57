#include "collection/register.h"

#include "collection/deck_manager.h"
#include "platform/object.h"

// One line per component class of the collection folder.
void registerCollectionComponents() {
    plat::registerComponent<DeckManager>();
}
