#include "model/register.h"

#include "platform/object.h"

// One line per component class of the model folder.
void registerModelComponents() {
}
