#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pelivo {

namespace {

std::string failure(const char* operation, const std::filesystem::path& path, int error)
{
  return std::string(operation) + " " + path.string() + ": " + std::strerror(error);
}

// Closes on scope exit, so every early return releases the descriptor.
struct Descriptor {
  explicit Descriptor(int fd) : fd(fd) {}
  Descriptor(const Descriptor&) = delete;  // one owner: a copy would close it twice
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { if (fd >= 0) ::close(fd); }
  int fd;
};

FileIdentity identityFrom(const struct stat& info)
{
  constexpr std::int64_t billion = 1'000'000'000;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec * billion + info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec * billion + info.st_ctim.tv_nsec};
}

std::string writeOpen(int fd, const std::filesystem::path& path, std::string_view bytes, bool durable)
{
  // An existing file keeps its mode through O_CREAT; ours are always owner-only.
  if (::fchmod(fd, 0600) != 0) return failure("chmod", path, errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("write", path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (durable && ::fsync(fd) != 0) return failure("sync", path, errno);
  return {};
}

}  // namespace

FileRead readWholeFile(const std::filesystem::path& path)
{
  FileRead result;
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    int error = errno;
    result.outcome = error == ENOENT ? FileRead::missing : FileRead::failed;
    result.error = failure("open", path, error);
    return result;
  }
  // Read straight into the result, growing it only if the file grew since fstat.
  struct stat info {};
  const bool known = ::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode);
  std::size_t expected = known ? info.st_size : 0;
  std::size_t have = 0;
  // One byte to spare, so the read that finds the end needs no larger buffer; more only if the
  // file grew since fstat.
  result.bytes.resize(expected + 1);
  for (;;) {
    if (have == result.bytes.size()) result.bytes.resize(have + 65536);
    ssize_t n = ::read(file.fd, result.bytes.data() + have, result.bytes.size() - have);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.outcome = FileRead::failed;
      result.error = failure("read", path, errno);
      result.bytes.clear();
      return result;
    }
    have += static_cast<std::size_t>(n);
  }
  result.bytes.resize(have);
  // Bytes of a file written to while they were read belong to no one identity.
  struct stat after {};
  if (known && ::fstat(file.fd, &after) == 0 && identityFrom(after) == identityFrom(info))
    result.identity = identityFrom(info);
  return result;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return identityFrom(info);
}

std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool durable)
{
  Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
  if (file.fd < 0) return failure("open", path, errno);
  std::string error = writeOpen(file.fd, path, bytes, durable);
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && error.empty()) error = failure("close", path, errno);
  if (!error.empty()) ::unlink(path.c_str());
  return error;
}

struct HeldFile::Handle {
  Descriptor file{-1};
};

HeldFile::HeldFile() = default;
HeldFile::HeldFile(HeldFile&&) noexcept = default;
HeldFile& HeldFile::operator=(HeldFile&&) noexcept = default;
HeldFile::~HeldFile() = default;

struct HeldFileAccess {
  static void hold(HeldFile& held, int fd)
  {
    held.handle_ = std::make_unique<HeldFile::Handle>();
    held.handle_->file.fd = fd;  // set in place: a temporary Descriptor would close it on the way
  }
};

std::string keepBackup(const std::filesystem::path& file, const std::filesystem::path& backup,
                       const std::filesystem::path& scratch, HeldFile& replaced)
{
  ::unlink(scratch.c_str());
  // A second name costs nothing and cannot fill the disk; file systems without them get a copy.
  if (::link(file.c_str(), scratch.c_str()) != 0) {
    const int linkError = errno;
    if (linkError != EPERM && linkError != EXDEV && linkError != EOPNOTSUPP && linkError != EMLINK)
      return "link " + file.string() + " " + scratch.string() + ": " + std::strerror(linkError);
    FileRead current = readWholeFile(file);
    if (current.outcome != FileRead::ok) return current.error;
    if (auto error = writeWholeFile(scratch, current.bytes, true); !error.empty()) return error;
  }
  else {
    ::chmod(scratch.c_str(), 0600);  // a file put there by hand may have been readable by others
  }
  // Open, the old backup outlives its name until `replaced` goes.
  const int old = ::open(backup.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  const int renamed = ::rename(scratch.c_str(), backup.c_str());
  const int error = errno;
  if (old >= 0 && renamed == 0) HeldFileAccess::hold(replaced, old);
  else if (old >= 0) ::close(old);
  // Gone after a rename, but still there after a failed one, or after one that did nothing
  // because the backup already was this file.
  ::unlink(scratch.c_str());
  if (renamed != 0) return "rename " + scratch.string() + " " + backup.string() + ": " + std::strerror(error);
  return {};
}

std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
  if (::rename(from.c_str(), to.c_str()) != 0)
    return "rename " + from.string() + " " + to.string() + ": " + std::strerror(errno);
  // The rename is only durable once the directory itself reaches the disk.
  auto dir = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
  Descriptor d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
  return {};
}

// An advisory lock on the directory itself: no file of our own in the user's data directory.
struct DataLock::Held {
  Descriptor dir{-1};  // closing releases the lock
};

DataLock::DataLock(const std::filesystem::path& dir)
{
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Built in place: a temporary Descriptor would close the directory before it is locked.
  held_ = std::make_unique<Held>();
  held_->dir.fd = fd;
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

DataLock::~DataLock() = default;

}  // namespace pelivo
