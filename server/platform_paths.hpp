// Where the school's data lives on this system.
#pragma once

#include <filesystem>

namespace pelivo {

// LOCALAPPDATA, else AppData, else $XDG_DATA_HOME, else $HOME/.local/share (empty values count as
// unset), joined with PelivoZastepstwa. With none of them, a relative PelivoZastepstwa.
std::filesystem::path dataDirectory();

// Creates the directory and its missing parents, owner-only (0700). Failures are left for the
// data store to report when it first touches the files.
void createDataDirectory(const std::filesystem::path& dir);

}  // namespace pelivo
