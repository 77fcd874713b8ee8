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

Response readState(Response res, DataStore& store)
{
  std::string bytes;
  {
    std::lock_guard guard(store.lock);
    DataLock shared(store.directory);  // a file open for reading cannot be replaced on Windows
    FileRead stored = readWholeFile(store.file("dane.json"));
    if (stored.outcome == FileRead::failed)
      return plainError(std::move(res), http::status::internal_server_error,
                        "Nie udało się odczytać danych: " + stored.error);
    bytes = stored.outcome == FileRead::missing ? std::string(embeddedFile("/seed.json"))
                                                : std::move(stored.bytes);
  }
  if (!scanJson(bytes).valid)
    return plainError(std::move(res), http::status::internal_server_error, damagedFile);
  res.result(http::status::ok);
  res.body() = std::move(bytes);
  res.prepare_payload();
  return res;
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
  FileRead stored = readWholeFile(store.file("dane.json"));
  // Only a missing or empty file means "nothing stored yet". A file that cannot be read is not
  // skipped: the revision check would be lost and a stale window could overwrite newer data.
  if (stored.outcome == FileRead::failed)
    return plainError(std::move(res), http::status::internal_server_error, stored.error);
  bool haveStored = stored.outcome == FileRead::ok && !stored.bytes.empty();
  if (haveStored) {
    std::int64_t current = scanJson(stored.bytes).revision;
    if (current == INT64_MAX || posted.revision != current + 1)
      return plainError(std::move(res), http::status::conflict, staleWindow);
    if (auto error = writeWholeFile(store.file("dane.json.bak"), stored.bytes, false); !error.empty())
      return plainError(std::move(res), http::status::internal_server_error, error);
  }
  if (auto error = writeWholeFile(store.file("dane.json.tmp"), req.body(), true); !error.empty())
    return plainError(std::move(res), http::status::internal_server_error, error);
  if (auto error = replaceFile(store.file("dane.json.tmp"), store.file("dane.json")); !error.empty())
    return plainError(std::move(res), http::status::internal_server_error, error);
  res.result(http::status::ok);
  res.body() = R"({"ok":true})";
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
