// Random identifiers: a fresh version-4 GUID in its 36-character text form
// ("1b4e28ba-2fa1-41d2-883f-0016d3cca427", lower-case hex in groups of 8-4-4-4-12), drawn from the
// operating system's cryptographic source, never from the game's seeded random streams: the
// remembered sign-in token is one.
//
// Tests: tests/platform/test_web.cpp.
#pragma once

#include <string>

namespace plat {

std::string newGuid();

}  // namespace plat
