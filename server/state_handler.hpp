// GET and POST /api/state: the school's whole document, kept as one file with a backup.
#pragma once

#include "http_types.hpp"
#include "platform/files.hpp"

#include <boost/asio/thread_pool.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pelivo {

inline constexpr std::uint64_t stateBodyLimit = 26214400;

// The data file as this process last checked or wrote it. While `dane.json` keeps this identity
// it is that same valid document: it need not be checked again, and its revision is known.
struct CheckedFile {
  FileIdentity identity;
  std::int64_t revision = 0;
  // Its bytes while answers still send them, shared by every answer that does.
  std::weak_ptr<const std::string> bytes;
};

// What the handler needs to find the files, plus the lock that serialises every read and write
// of them within this process, and what it knows of the data file.
struct DataStore {
  std::filesystem::path directory;
  std::mutex lock;
  std::optional<CheckedFile> checked;  // under `lock`
  // One thread for the slow file work of a save that need not hold up its answer: the new file
  // is written and flushed there while the save checks it, and an old backup freed after.
  boost::asio::thread_pool disk{1};

  std::filesystem::path file(const char* name) const { return directory / name; }
};

// GET and POST only; a save only from the page itself, as JSON.
bool stateHeaderCheck(const RequestHeader& header, Response& res, std::string_view listenAddress);

Response stateHandler(const Incoming& in, Response res, DataStore& store);

}  // namespace pelivo
