// Whole-file reads and writes with owner-only access, the durable replace, and the data lock that
// keeps two processes sharing one data directory from interleaving their work on the files.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pelivo {

struct FileRead {
  enum Outcome { ok, missing, failed } outcome = ok;
  std::string bytes;
  std::string error;  // "open /path: Permission denied" and the like, for `failed`
};

// "Missing" is a file that does not exist or whose directory does not.
FileRead readWholeFile(const std::filesystem::path& path);

// Creates or truncates the file, owner-only, and writes the bytes; with `durable`, also flushes
// them to disk before returning. Returns the error text, empty on success.
std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool durable);

// Puts `from` in the place of `to` in one step, replacing it, and makes the change durable. A
// reader never sees a half-written `to`: it finds the old file or the new one. Where the system
// refuses while another program briefly holds the target open, it retries for about a second.
// Error text, empty on success.
std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The data lock: exclusive between all processes of this user working on one data directory,
// held for the object's lifetime. Reads take it as well as saves, since a file that is open for
// reading cannot be replaced on every system. Where the lock cannot be had, nothing is locked;
// the file operations that follow report the failure themselves.
class DataLock {
 public:
  explicit DataLock(const std::filesystem::path& dir);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

 private:
  struct Held;  // the system's own handle, per platform
  std::unique_ptr<Held> held_;
};

}  // namespace pelivo
