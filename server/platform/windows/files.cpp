#include "platform/files.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace pelivo {

namespace {

std::string failure(const char* operation, const std::filesystem::path& path, DWORD error)
{
  return std::string(operation) + " " + utf8FromWide(path.native()) + ": " + systemMessage(error);
}

// Closes on scope exit, so every early return releases the handle.
struct Handle {
  HANDLE h;
  ~Handle() { if (h != INVALID_HANDLE_VALUE && h != nullptr) ::CloseHandle(h); }
};

constexpr DWORD chunk = 1 << 20;  // ReadFile and WriteFile take at most a DWORD at a time

std::optional<FileIdentity> identityOfOpen(HANDLE h)
{
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      || !::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
    return std::nullopt;
  const auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  return FileIdentity{info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
                      join(info.nFileSizeHigh, info.nFileSizeLow), basic.LastWriteTime.QuadPart,
                      basic.ChangeTime.QuadPart};
}

}  // namespace

FileRead readWholeFile(const std::filesystem::path& path)
{
  FileRead result;
  // Others may keep reading and writing; a rename over the file while it is open still fails,
  // which is why readers hold the data lock.
  Handle file{::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    result.outcome = missing ? FileRead::missing : FileRead::failed;
    result.error = failure("open", path, error);
    return result;
  }
  const std::optional<FileIdentity> before = identityOfOpen(file.h);
  std::size_t expected = before ? static_cast<std::size_t>(before->size) : 0;
  std::size_t have = 0;
  // One byte to spare, so the read that finds the end needs no larger buffer; more only if the
  // file grew since it was opened.
  result.bytes.resize(expected + 1);
  for (;;) {
    if (have == result.bytes.size()) result.bytes.resize(have + 65536);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(result.bytes.size() - have, chunk));
    DWORD got = 0;
    if (!::ReadFile(file.h, result.bytes.data() + have, want, &got, nullptr)) {
      result.outcome = FileRead::failed;
      result.error = failure("read", path, ::GetLastError());
      result.bytes.clear();
      return result;
    }
    if (got == 0) break;
    have += got;
  }
  result.bytes.resize(have);
  // Bytes of a file written to while they were read belong to no one identity.
  if (before && identityOfOpen(file.h) == before) result.identity = before;
  return result;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
  Handle file{::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) return std::nullopt;
  return identityOfOpen(file.h);
}

std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes, bool durable)
{
  Handle file{::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) return failure("open", path, ::GetLastError());
  std::string error;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0 && error.empty()) {
    DWORD written = 0;
    if (!::WriteFile(file.h, p, static_cast<DWORD>(std::min<std::size_t>(left, chunk)), &written, nullptr))
      error = failure("write", path, ::GetLastError());
    p += written;
    left -= written;
  }
  if (error.empty() && durable && !::FlushFileBuffers(file.h)) error = failure("sync", path, ::GetLastError());
  HANDLE h = file.h;
  file.h = INVALID_HANDLE_VALUE;
  if (!::CloseHandle(h) && error.empty()) error = failure("close", path, ::GetLastError());
  if (!error.empty()) ::DeleteFileW(path.c_str());
  return error;
}

// MoveFileEx replaces the target in one step, but not while any other handle has it open: a
// virus scanner or an indexer may look at a new file for a moment. Those refusals are retried
// for about a second before the save is reported as failed.
std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
  auto pause = std::chrono::milliseconds(5);
  auto waited = std::chrono::milliseconds(0);
  for (;;) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    DWORD error = ::GetLastError();
    bool briefly = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!briefly || waited >= std::chrono::milliseconds(1000))
      return "rename " + utf8FromWide(from.native()) + " " + utf8FromWide(to.native()) + ": " + systemMessage(error);
    std::this_thread::sleep_for(pause);
    waited += pause;
    pause = std::min(pause * 2, std::chrono::milliseconds(100));
  }
}

// A file open here could not be replaced: nothing is ever held.
struct HeldFile::Handle {};

HeldFile::HeldFile() = default;
HeldFile::HeldFile(HeldFile&&) noexcept = default;
HeldFile& HeldFile::operator=(HeldFile&&) noexcept = default;
HeldFile::~HeldFile() = default;

std::string keepBackup(const std::filesystem::path& file, const std::filesystem::path& backup,
                       const std::filesystem::path& scratch, HeldFile&)
{
  ::DeleteFileW(scratch.c_str());
  // A second name costs nothing and cannot fill the disk; FAT and exFAT drives get a copy.
  if (!::CreateHardLinkW(scratch.c_str(), file.c_str(), nullptr)) {
    const DWORD linkError = ::GetLastError();
    if (linkError != ERROR_NOT_SUPPORTED && linkError != ERROR_INVALID_FUNCTION && linkError != ERROR_TOO_MANY_LINKS
        && linkError != ERROR_NOT_SAME_DEVICE && linkError != ERROR_ACCESS_DENIED)
      return "link " + utf8FromWide(file.native()) + " " + utf8FromWide(scratch.native()) + ": " + systemMessage(linkError);
    FileRead current = readWholeFile(file);
    if (current.outcome != FileRead::ok) return current.error;
    if (auto error = writeWholeFile(scratch, current.bytes, true); !error.empty()) return error;
  }
  std::string error = replaceFile(scratch, backup);
  if (!error.empty()) ::DeleteFileW(scratch.c_str());
  return error;
}

// A named mutex of this user's session, named after the directory, so no lock file appears in
// the user's data directory. Ownership ends with the thread's ReleaseMutex, or with the process:
// a program that dies holding it leaves it abandoned, which the next owner takes over.
struct DataLock::Held {
  HANDLE mutex;
};

namespace {

std::wstring lockName(const std::filesystem::path& dir)
{
  std::error_code ec;
  std::wstring full = std::filesystem::absolute(dir.empty() ? std::filesystem::path(L".") : dir, ec)
                          .lexically_normal()
                          .native();
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  // Paths on Windows compare without regard to letter case.
  std::wstring upper(full.size(), L'\0');
  if (!full.empty())
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()), upper.data(),
                    static_cast<int>(upper.size()), nullptr, nullptr, 0);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
  for (wchar_t c : upper) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t hex[17];
  ::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return std::wstring(L"Local\\PelivoZastepstwa-") + hex;
}

}  // namespace

DataLock::DataLock(const std::filesystem::path& dir)
{
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, lockName(dir).c_str());
  if (!mutex) return;
  DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    ::CloseHandle(mutex);
    return;
  }
  held_ = std::make_unique<Held>(Held{mutex});
}

DataLock::~DataLock()
{
  if (!held_) return;
  ::ReleaseMutex(held_->mutex);
  ::CloseHandle(held_->mutex);
}

}  // namespace pelivo
