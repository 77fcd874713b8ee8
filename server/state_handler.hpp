// GET and POST /api/state: the school's whole document, kept as one file with a backup.
#pragma once

#include "http_types.hpp"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace pelivo {

inline constexpr std::uint64_t stateBodyLimit = 26214400;

// What the handler needs to find the files, plus the lock that serialises every read and write
// of them within this process.
struct DataStore {
  std::filesystem::path directory;
  std::mutex lock;

  std::filesystem::path file(const char* name) const { return directory / name; }
};

// GET and POST only; a save only from the page itself, as JSON.
bool stateHeaderCheck(const RequestHeader& header, Response& res, std::string_view listenAddress);

Response stateHandler(const Incoming& in, Response res, DataStore& store);

}  // namespace pelivo
