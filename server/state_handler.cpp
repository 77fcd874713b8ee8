#include "state_handler.hpp"

#include "embedded_files.hpp"
#include "error_answer.hpp"
#include "json_check.hpp"
#include "platform/files.hpp"

#include <boost/asio/post.hpp>

#include <future>
#include <system_error>

namespace pelivo {

namespace {

constexpr std::string_view damagedFile = "Plik danych jest uszkodzony. Przywróć kopię dane.json.bak.";
constexpr std::string_view invalidData = "Nieprawidłowe dane";
constexpr std::string_view staleWindow = "Dane zmieniono w innym oknie. Odśwież program.";

Response answerDocument(Response res, std::shared_ptr<const std::string> bytes)
{
  res.result(http::status::ok);
  res.body().share(std::move(bytes));
  res.prepare_payload();
  return res;
}

// The stored document, checked unless it is the very file checked before. Answers being sent
// at the same time share one copy of its bytes.
Response readState(Response res, DataStore& store)
{
  std::lock_guard guard(store.lock);
  DataLock shared(store.directory);  // a file open for reading cannot be replaced on Windows
  const std::filesystem::path path = store.file("dane.json");
  auto& checked = store.checked;
  // Bytes still being sent serve as they are, if the file is still the one they came from.
  if (auto bytes = checked ? checked->bytes.lock() : nullptr; bytes && identityOf(path) == checked->identity)
    return answerDocument(std::move(res), std::move(bytes));
  FileRead stored = readWholeFile(path);
  if (stored.outcome == FileRead::failed)
    return plainError(std::move(res), http::status::internal_server_error,
                      "Nie udało się odczytać danych: " + stored.error);
  if (stored.outcome == FileRead::missing) {
    res.result(http::status::ok);
    res.body().refer(embeddedFile("/seed.json"));
    res.prepare_payload();
    return res;
  }
  const bool known = checked && stored.identity == checked->identity;
  std::int64_t revision = known ? checked->revision : 0;
  if (!known) {
    const JsonScan scan = scanJson(stored.bytes);
    if (!scan.valid) return plainError(std::move(res), http::status::internal_server_error, damagedFile);
    revision = scan.revision;
  }
  auto bytes = std::make_shared<const std::string>(std::move(stored.bytes));
  if (stored.identity) checked = CheckedFile{*stored.identity, revision, bytes};
  return answerDocument(std::move(res), std::move(bytes));
}

// What a save finds in place of the data file: nothing yet, or a document and its revision.
struct Stored {
  bool present = false;
  std::int64_t revision = 0;
  std::string error;  // the file exists but cannot be read
};

Stored storedRevision(DataStore& store, const std::filesystem::path& path)
{
  if (store.checked && identityOf(path) == store.checked->identity) return {true, store.checked->revision, {}};
  FileRead stored = readWholeFile(path);
  // Only a missing or empty file means "nothing stored yet". A file that cannot be read is not
  // skipped: the revision check would be lost and a stale window could overwrite newer data.
  if (stored.outcome == FileRead::failed) return {false, 0, std::move(stored.error)};
  if (stored.outcome == FileRead::missing || stored.bytes.empty()) return {};
  const JsonScan scan = scanJson(stored.bytes);
  if (scan.valid && stored.identity) store.checked = CheckedFile{*stored.identity, scan.revision, {}};
  return {true, scan.revision, {}};
}

// The temporary file of a save, written and flushed on the store's disk thread while the save
// checks the bytes: the disk works while the processor does. Removed again unless the save puts
// it in place or a failed rename leaves it for the user.
class Draft {
 public:
  Draft(boost::asio::thread_pool& disk, std::filesystem::path path, std::string_view bytes) : path_(std::move(path))
  {
    std::packaged_task<std::string()> write([this, bytes] { return writeWholeFile(path_, bytes, true); });
    written_ = write.get_future();
    boost::asio::post(disk, std::move(write));
  }
  ~Draft()
  {
    std::error_code ignored;
    if (finish().empty() && !kept_) std::filesystem::remove(path_, ignored);
  }
  Draft(const Draft&) = delete;
  Draft& operator=(const Draft&) = delete;

  // Waits for the bytes to reach the disk; the write's error text, empty on success.
  const std::string& finish()
  {
    if (written_.valid()) {
      try {
        error_ = written_.get();
      }
      catch (const std::exception& e) {  // the write never ran: the server is stopping
        error_ = e.what();
      }
    }
    return error_;
  }
  const std::filesystem::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  std::future<std::string> written_;
  std::string error_;
  bool kept_ = false;
};

Response saveState(const Incoming& in, Response res, DataStore& store)
{
  const auto& req = in.message;
  if (in.bodyTooLarge) return plainError(std::move(res), http::status::bad_request, invalidData);

  std::lock_guard guard(store.lock);
  // Another instance on another port may share this directory: hold it for the whole save.
  DataLock shared(store.directory);
  const auto data = store.file("dane.json"), backup = store.file("dane.json.bak");
  Draft draft(store.disk, store.file("dane.json.tmp"), req.body());
  const JsonScan posted = scanJson(req.body());
  if (!posted.valid) return plainError(std::move(res), http::status::bad_request, invalidData);

  const Stored stored = storedRevision(store, data);
  if (!stored.error.empty()) return plainError(std::move(res), http::status::internal_server_error, stored.error);
  if (stored.present && (stored.revision == INT64_MAX || posted.revision != stored.revision + 1))
    return plainError(std::move(res), http::status::conflict, staleWindow);
  // The backup is refreshed only once the new file is safely on disk: a full disk leaves the
  // old one as it was. (Done while the file system is still flushing, it would wait for that.)
  if (const std::string& error = draft.finish(); !error.empty())
    return plainError(std::move(res), http::status::internal_server_error, error);
  HeldFile replaced;  // the old backup, freed on the disk thread once the save is done
  if (stored.present) {
    // The backup changes only as a whole, never leaving a fragment.
    if (auto error = keepBackup(data, backup, store.file("dane.json.bak.tmp"), replaced); !error.empty())
      return plainError(std::move(res), http::status::internal_server_error, error);
  }
  store.checked.reset();
  draft.keep();  // the new document from here on: a failed rename leaves it
  if (auto error = replaceFile(draft.path(), data); !error.empty())
    return plainError(std::move(res), http::status::internal_server_error, error);
  // The posted bytes were checked above; the file now holding them needs no second look.
  if (auto identity = identityOf(data)) store.checked = CheckedFile{*identity, posted.revision, {}};
  boost::asio::post(store.disk, [held = std::move(replaced)] {});
  res.result(http::status::ok);
  res.body() = std::string(R"({"ok":true})");
  res.prepare_payload();
  return res;
}

}  // namespace

bool stateHeaderCheck(const RequestHeader& req, Response& res, std::string_view listenAddress)
{
  const auto refuse = [&](http::status status, std::string_view message) {
    res = plainError(std::move(res), status, message);
    return true;
  };
  if (req.method() == http::verb::get) return false;
  if (req.method() != http::verb::post) return refuse(http::status::method_not_allowed, "method");
  // Only the workspace's own page may save; and a JSON content type cannot be sent cross-site
  // without the browser asking first.
  if (!fromOwnPage(req, listenAddress)) return refuse(http::status::forbidden, "origin");
  if (!req[http::field::content_type].starts_with("application/json")) return refuse(http::status::forbidden, "origin");
  return false;
}

Response stateHandler(const Incoming& in, Response res, DataStore& store)
{
  res.set(http::field::cache_control, "no-store");
  res.set(http::field::content_type, "application/json; charset=utf-8");
  switch (in.message.method()) {
    case http::verb::get: return readState(std::move(res), store);
    case http::verb::post: return saveState(in, std::move(res), store);
    default: return plainError(std::move(res), http::status::method_not_allowed, "method");
  }
}

}  // namespace pelivo
