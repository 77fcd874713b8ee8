#include "state_handler.hpp"

#include "embedded_files.hpp"
#include "error_answer.hpp"
#include "json_check.hpp"
#include "platform/files.hpp"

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
  if (checked && identityOf(path) == checked->identity) {
    if (auto bytes = checked->bytes.lock()) return answerDocument(std::move(res), std::move(bytes));
  }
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

Response saveState(const Incoming& in, Response res, DataStore& store)
{
  const auto& req = in.message;
  if (in.bodyTooLarge) return plainError(std::move(res), http::status::bad_request, invalidData);
  JsonScan posted = scanJson(req.body());
  if (!posted.valid) return plainError(std::move(res), http::status::bad_request, invalidData);

  std::lock_guard guard(store.lock);
  // Another instance on another port may share this directory: hold it for the whole save.
  DataLock shared(store.directory);
  const auto data = store.file("dane.json"), backup = store.file("dane.json.bak"), next = store.file("dane.json.tmp");
  const Stored stored = storedRevision(store, data);
  if (!stored.error.empty()) return plainError(std::move(res), http::status::internal_server_error, stored.error);
  if (stored.present) {
    if (stored.revision == INT64_MAX || posted.revision != stored.revision + 1)
      return plainError(std::move(res), http::status::conflict, staleWindow);
    // The backup changes only as a whole: a full disk leaves the old one, never a fragment.
    if (auto error = keepBackup(data, backup, next); !error.empty())
      return plainError(std::move(res), http::status::internal_server_error, error);
  }
  store.checked.reset();
  if (auto error = writeWholeFile(next, req.body(), true); !error.empty())
    return plainError(std::move(res), http::status::internal_server_error, error);
  if (auto error = replaceFile(next, data); !error.empty())
    return plainError(std::move(res), http::status::internal_server_error, error);
  // The posted bytes were checked above; the file now holding them needs no second look.
  if (auto identity = identityOf(data)) store.checked = CheckedFile{*identity, posted.revision, {}};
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
