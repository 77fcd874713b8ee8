// Whole-file reads and writes with owner-only access, the durable replace, and the data lock that
// keeps two processes sharing one data directory from interleaving their work on the files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelivo {

// What tells a file apart from every other and from its own earlier states: the same device and
// file number, size, modification and change times. Any write, rename over, or change of its
// attributes gives a file another identity.
struct FileIdentity {
  std::uint64_t device = 0, file = 0, size = 0;
  std::int64_t modified = 0, changed = 0;  // in the system's finest unit
  bool operator==(const FileIdentity&) const = default;
};

struct FileRead {
  enum Outcome { ok, missing, failed } outcome = ok;
  std::string bytes;
  std::string error;  // "open /path: Permission denied" and the like, for `failed`
  // The identity of the file the bytes came from; none when it changed while being read.
  std::optional<FileIdentity> identity;
};

// "Missing" is a file that does not exist or whose directory does not.
FileRead readWholeFile(const std::filesystem::path& path);

// The identity of the file at `path` now; none when there is no such file or it cannot be asked.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

// Creates or truncates the file, owner-only, and writes the bytes; with `durable`, also flushes
// them to disk before returning. A file left partly written by a failure is removed. Returns the
// error text, empty on success.
std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool durable);

// Puts `from` in the place of `to` in one step, replacing it, and makes the change durable. A
// reader never sees a half-written `to`: it finds the old file or the new one. Where the system
// refuses while another program briefly holds the target open, it retries for about a second.
// Error text, empty on success.
std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// A file that has lost its last name but is still held open: the system gives back its space
// only when this goes. Freeing a large file takes the file system a while; holding it lets a
// caller do that after its answer rather than before.
class HeldFile {
 public:
  HeldFile();
  HeldFile(HeldFile&&) noexcept;
  HeldFile& operator=(HeldFile&&) noexcept;
  ~HeldFile();

 private:
  friend struct HeldFileAccess;
  struct Handle;  // the system's own handle, per platform
  std::unique_ptr<Handle> handle_;
};

// Makes `backup` hold what `file` holds, in one step: a new file is made as `scratch` (a second
// name for `file` where the file system has them, else a written copy) and put in the place of
// `backup`. Until then the old backup stays whole; if any step fails it stays as it was and
// `scratch` is removed. `file` must only ever be replaced, never written in place, for a second
// name to stay the old content. The directory reaches the disk with the next `replaceFile`.
// Where the system allows a file to be replaced while open, the old backup is left in `replaced`.
// Error text, empty on success.
std::string keepBackup(const std::filesystem::path& file, const std::filesystem::path& backup,
                       const std::filesystem::path& scratch, HeldFile& replaced);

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
