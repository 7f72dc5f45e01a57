// The test binary's entry: every component class is registered by name once, as the game does
// at start-up, so any test may load real content.
#include <gtest/gtest.h>

#include "game/register.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    registerGameComponents();
    return RUN_ALL_TESTS();
}
