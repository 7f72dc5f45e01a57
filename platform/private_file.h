// Small files that only their owner may read (the settings, the remembered sign-in token),
// written so that an interrupted write never leaves half a file.
//
// writePrivateFile makes the folder when needed, writes a temp file of its own
// ("<file>.tmp-XXXXXX", so two running copies never write into each other's) beside the file with
// mode 0600, flushes and fsyncs it, renames it over the file and fsyncs the folder. beforeRename,
// when given, is called with the synced temp file just before the rename; returning false abandons
// the write (a test seam). On failure the temp file is removed, the old file stays whole, and
// *error says what went wrong ("cannot write /x/a.tmp-Q1w2E3: No space left on device").
// readPrivateFile reads a whole file; none with *error ("cannot read: ...") when it cannot.
//
// Tests: tests/platform/test_settings.cpp, tests/platform/test_credentials.cpp.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

using BeforeRename = std::function<bool(const std::filesystem::path& tempFile)>;

bool writePrivateFile(const std::filesystem::path& file, std::string_view text, std::string* error,
                      const BeforeRename& beforeRename = {});

std::optional<std::string> readPrivateFile(const std::filesystem::path& file, std::string* error);

}  // namespace plat
