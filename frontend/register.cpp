#include "frontend/register.h"

#include "frontend/tutorial_screens.h"
#include "platform/object.h"

// One line per component class of the frontend folder.
void registerFrontendComponents() {
    plat::registerComponent<TutorialScreens>();
}
