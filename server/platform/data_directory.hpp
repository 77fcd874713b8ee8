// Where the school's data lives on this system.
#pragma once

#include <filesystem>

namespace pelivo {

// LOCALAPPDATA, else AppData (empty values count as unset), joined with PelivoZastepstwa; with
// neither, the relative path PelivoZastepstwa. Where the system has no such variables, its own
// per-user data directory stands in (on Linux $XDG_DATA_HOME, else $HOME/.local/share).
std::filesystem::path dataDirectory();

// Creates the directory and its missing parents, the directory itself owner-only. Failures are
// left for the data store to report when it first touches the files.
void createDataDirectory(const std::filesystem::path& dir);

}  // namespace pelivo
