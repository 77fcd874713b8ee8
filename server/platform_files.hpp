// Whole-file reads and writes with owner-only access, the atomic replace, and the lock that keeps
// two processes sharing one data directory from interleaving a save.
#pragma once

#include <filesystem>
#include <string>

namespace pelivo {

struct FileRead {
  enum Outcome { ok, missing, failed } outcome = ok;
  std::string bytes;
  std::string error;  // "open /path: Permission denied" and the like, for `failed`
};

// "Missing" is a file that does not exist or whose directory does not.
FileRead readWholeFile(const std::filesystem::path& path);

// Creates or truncates the file with mode 0600 and writes the bytes; with `durable`, also flushes
// them to disk before returning. Returns the error text, empty on success.
std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool durable);

// Renames over an existing target, then flushes the directory entry. Error text, empty on success.
std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// An exclusive advisory lock on a directory, held for the object's lifetime. A directory that
// cannot be opened is not locked; the file operations that follow report that failure themselves.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::filesystem::path& dir);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace pelivo
