// Where the game keeps its files in the user's home, after the XDG base-directory rules.
//
//     userFolder("XDG_CONFIG_HOME", ".config")       settings (settings.h)
//     userFolder("XDG_STATE_HOME", ".local/state")   the debug log (log.h)
// give $XDG_..._HOME/glyphwrights when that variable holds an absolute path (the rules ignore a
// relative one), else <home>/<fallback>/glyphwrights with the home from $HOME, else from the
// password database; with no home at all, glyphwrights in the working folder.
#pragma once

#include <filesystem>

namespace plat {

std::filesystem::path userFolder(const char* xdgVariable, const char* homeFallback);

}  // namespace plat
