/*
 * Drives the state handler through the same header check and guard headers the route applies,
 * against a fresh temporary data directory per test. A save must carry the stored revision plus
 * one, goes through a temporary file, and keeps the previous content as dane.json.bak. The tests
 * check both the answers and the files left on disk after accepted, refused and failed saves,
 * including damaged, unreadable, full-disk and externally replaced files.
 */
#include "state_handler.hpp"

#include "embedded_files.hpp"
#include "handler_fixture.hpp"
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pelivo {
namespace {

namespace fs = std::filesystem;

class StateHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/pelivo-state-XXXXXX";
    // mkdtemp fills in the XXXXXX of the pattern in place and creates a new directory that only
    // this test uses.
    store.directory = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(store.directory); }

  // A null origin or type leaves that header out. tooLarge sets bodyTooLarge as if the body had
  // exceeded its limit. The answer starts from the guard's headers, as on the server.
  Response call(http::verb method, std::string body = {}, const char* origin = "http://127.0.0.1:48743",
                const char* type = "application/json", bool tooLarge = false)
  {
    Incoming in;
    in.message.method(method);
    in.message.target("/api/state");
    if (origin) in.message.set(http::field::origin, origin);
    if (type) in.message.set(http::field::content_type, type);
    in.message.body() = std::move(body);
    in.bodyTooLarge = tooLarge;
    return testing::routed(stateHeaderCheck, in,
                           [&](const Incoming& in, Response res) { return stateHandler(in, std::move(res), store); });
  }
  Response save(std::int64_t revision) { return call(http::verb::post, doc(revision)); }
  // The smallest document carrying a revision: doc(7) is {"revision":7}.
  static std::string doc(std::int64_t revision) { return R"({"revision":)" + std::to_string(revision) + "}"; }
  std::string contents(const char* name) { return readWholeFile(store.file(name)).bytes; }
  bool exists(const char* name) { return fs::exists(store.file(name)); }
  // Writes the file directly, as another program would; the stream closes at the end of the
  // statement.
  void put(const char* name, const std::string& bytes) { std::ofstream(store.file(name)) << bytes; }

  DataStore store;
};

TEST_F(StateHandlerTest, FreshDirectoryAnswersTheSeedAndWritesNothing)
{
  // The seed is served and nothing is written, so a file first appears with a save.
  auto res = call(http::verb::get);
  EXPECT_EQ(res.result(), http::status::ok);
  EXPECT_EQ(res.body(), embeddedFile("/seed.json"));
  EXPECT_EQ(res[http::field::content_type], "application/json; charset=utf-8");
  EXPECT_EQ(res[http::field::cache_control], "no-store");
  EXPECT_TRUE(fs::is_empty(store.directory));
}

// With 8 stored, only 9 is accepted. "9", 9.0 and 1e3 are not plain integers, read as revision 0
// and are refused. Accepting doc(9) then moves 8 into the backup.
TEST_F(StateHandlerTest, RevisionSequence)
{
  // Each step: the posted document, the expected status, and what dane.json and .bak then hold.
  struct Step {
    std::string body;
    http::status status;
    std::string stored, backup;
  } steps[] = {
      {doc(7), http::status::ok, doc(7), ""},                    // first save: any revision
      {doc(8), http::status::ok, doc(8), doc(7)},                // +1
      {doc(8), http::status::conflict, doc(8), doc(7)},          // equal
      {doc(10), http::status::conflict, doc(8), doc(7)},         // +2
      {R"({"revision":"9"})", http::status::conflict, doc(8), doc(7)},
      {R"({"revision":9.0})", http::status::conflict, doc(8), doc(7)},
      {R"({"revision":1e3})", http::status::conflict, doc(8), doc(7)},
      {doc(9), http::status::ok, doc(9), doc(8)},
  };
  for (const auto& step : steps) {
    auto res = call(http::verb::post, step.body);
    EXPECT_EQ(res.result(), step.status) << step.body;
    EXPECT_EQ(contents("dane.json"), step.stored) << step.body;
    EXPECT_EQ(contents("dane.json.bak"), step.backup) << step.body;
    // A refused save leaves no file of its own behind.
    EXPECT_FALSE(exists("dane.json.tmp")) << step.body;
    EXPECT_FALSE(exists("dane.json.bak.tmp")) << step.body;
  }
  // A refused save answers plain text and an accepted one {"ok":true}; the next GET returns
  // exactly the posted bytes.
  EXPECT_EQ(call(http::verb::post, doc(9)).body(), "Dane zmieniono w innym oknie. Odśwież program.\n");
  EXPECT_EQ(call(http::verb::post, doc(10)).body(), R"({"ok":true})");
  EXPECT_EQ(call(http::verb::get).body(), doc(10));
  EXPECT_FALSE(exists("dane.json.tmp"));
}

// An empty file is reported as damaged on GET yet still accepts a save.
TEST_F(StateHandlerTest, EmptyOrDamagedStoredFiles)
{
  put("dane.json", "");
  EXPECT_EQ(call(http::verb::get).body(), "Plik danych jest uszkodzony. Przywróć kopię dane.json.bak.\n");
  EXPECT_EQ(save(42).result(), http::status::ok);  // empty file: no check, no backup
  EXPECT_FALSE(exists("dane.json.bak"));

  put("dane.json", "{\"revision\":");
  auto damaged = call(http::verb::get);
  EXPECT_EQ(damaged.result(), http::status::internal_server_error);
  EXPECT_EQ(damaged[http::field::content_type], "text/plain; charset=utf-8");
  // With revision 0 only a save of 1 fits, and the damaged bytes become the backup.
  EXPECT_EQ(save(2).result(), http::status::conflict);  // damaged file counts as revision 0
  EXPECT_EQ(save(1).result(), http::status::ok);
  EXPECT_EQ(contents("dane.json.bak"), "{\"revision\":");

  put("dane.json", "[1,2]");  // valid JSON that is not an object is served as it is
  EXPECT_EQ(call(http::verb::get).body(), "[1,2]");
  // "{}" has no revision and reads as 0, while [1,2] stored counts as 0 and so needs 1; 0 is not
  // 1, so the save conflicts.
  EXPECT_EQ(call(http::verb::post, "{}").result(), http::status::conflict);
}

TEST_F(StateHandlerTest, RefusalsComeInOrderAndTouchNothing)
{
  struct Case {
    const char* origin;
    const char* type;
    std::string body;
    bool tooLarge;
    http::status status;
    const char* message;
  } cases[] = {
      {nullptr, "application/json", doc(1), false, http::status::forbidden, "origin\n"},
      {"http://localhost:48743", "application/json", doc(1), false, http::status::forbidden, "origin\n"},
      {"http://127.0.0.1:48743/", "application/json", doc(1), false, http::status::forbidden, "origin\n"},
      {"http://127.0.0.1:48743", nullptr, doc(1), false, http::status::forbidden, "origin\n"},
      {"http://127.0.0.1:48743", "text/plain", doc(1), false, http::status::forbidden, "origin\n"},
      {"http://127.0.0.1:48743", "Application/JSON", doc(1), false, http::status::forbidden, "origin\n"},
      {nullptr, "text/plain", "not json", true, http::status::forbidden, "origin\n"},
      {"http://127.0.0.1:48743", "application/json", doc(1), true, http::status::bad_request, "Nieprawidłowe dane\n"},
      {"http://127.0.0.1:48743", "application/json", "{", false, http::status::bad_request, "Nieprawidłowe dane\n"},
      {"http://127.0.0.1:48743", "application/json", "", false, http::status::bad_request, "Nieprawidłowe dane\n"},
  };
  for (const auto& c : cases) {
    auto res = call(http::verb::post, c.body, c.origin, c.type, c.tooLarge);
    EXPECT_EQ(res.result(), c.status) << c.body;
    EXPECT_EQ(res.body(), c.message);
    EXPECT_EQ(res[http::field::content_type], "text/plain; charset=utf-8");
    EXPECT_EQ(res[http::field::cache_control], "no-store");
  }
  EXPECT_TRUE(fs::is_empty(store.directory));
  // Parameters after the media type are accepted.
  EXPECT_EQ(call(http::verb::post, doc(1), "http://127.0.0.1:48743", "application/json; charset=utf-8").result(),
            http::status::ok);
  // PUT, DELETE, HEAD and OPTIONS are each answered 405 with "method".
  for (auto method : {http::verb::put, http::verb::delete_, http::verb::head, http::verb::options}) {
    auto res = call(method);
    EXPECT_EQ(res.result(), http::status::method_not_allowed);
    EXPECT_EQ(res.body(), "method\n");
  }
}

TEST_F(StateHandlerTest, FilesAreOwnerOnly)
{
  // The old backup starts open to everyone. The second save replaces it with the former dane.json,
  // so both files end up at 0600.
  put("dane.json.bak", "old");
  fs::permissions(store.file("dane.json.bak"), fs::perms::all);
  ASSERT_EQ(save(1).result(), http::status::ok);
  ASSERT_EQ(save(2).result(), http::status::ok);
  for (const char* name : {"dane.json", "dane.json.bak"}) {
    struct stat info {};
    ASSERT_EQ(::stat(store.file(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
  }
}

TEST_F(StateHandlerTest, UnreadableStoredFileIsReportedNotSkipped)
{
  // A directory where the file should be fails to read, for root too.
  fs::create_directory(store.file("dane.json"));
  // The GET reports the read error instead of falling back to the seed. The POST fails before any
  // backup or temporary file appears.
  auto get = call(http::verb::get);
  EXPECT_EQ(get.result(), http::status::internal_server_error);
  EXPECT_TRUE(get.body().starts_with("Nie udało się odczytać danych: read ")) << get.body();
  auto post = save(1);
  EXPECT_EQ(post.result(), http::status::internal_server_error);
  EXPECT_FALSE(exists("dane.json.bak"));
  EXPECT_FALSE(exists("dane.json.tmp"));
}

TEST_F(StateHandlerTest, FileErrorsAreAnsweredWithTheSystemText)
{
  // A directory named like the temporary file makes its open fail. The body is the operation, the
  // path and the system's error text.
  fs::create_directory(store.file("dane.json.tmp"));
  auto res = save(1);
  EXPECT_EQ(res.result(), http::status::internal_server_error);
  EXPECT_EQ(res.body(), "open " + store.file("dane.json.tmp").string() + ": Is a directory\n");
  EXPECT_FALSE(exists("dane.json"));

  fs::remove_all(store.directory);  // no data directory at all: GET still answers the seed
  EXPECT_EQ(call(http::verb::get).body(), embeddedFile("/seed.json"));
  // The seed still answers the GET, but the save cannot create its file.
  EXPECT_EQ(save(1).result(), http::status::internal_server_error);
}

// Writes beyond `bytes` fail in this process as on a full disk, until the object goes.
class DiskFullAfter {
 public:
  // Lowers only the soft file-size limit. SIGXFSZ, which such a write raises and which ends the
  // process by default, is ignored so the write returns an error instead.
  explicit DiskFullAfter(rlim_t bytes)
  {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor's two steps in reverse order.
  ~DiskFullAfter()
  {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  // Both the soft and hard limits as found, restored whole.
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(StateHandlerTest, AFullDiskLeavesEveryFileWhole)
{
  const auto large = [](int revision) {
    // About 20023 bytes: 12 for the opening, one digit, 8 for the pad name, 20000 x's and 2
    // closing characters.
    return R"({"revision":)" + std::to_string(revision) + R"(,"pad":")" + std::string(20000, 'x') + "\"}";
  };
  ASSERT_EQ(call(http::verb::post, large(1)).result(), http::status::ok);
  ASSERT_EQ(call(http::verb::post, large(2)).result(), http::status::ok);
  {
    DiskFullAfter full(4096);
    // The temporary copy of large(3) cannot pass 4096 bytes, so the write fails partway and that
    // file is removed.
    auto res = call(http::verb::post, large(3));
    EXPECT_EQ(res.result(), http::status::internal_server_error);
    EXPECT_TRUE(res.body().starts_with("write ")) << res.body();
  }
  EXPECT_EQ(contents("dane.json"), large(2));
  // The save failed before the backup was touched: it still holds the state before the last
  // accepted save.
  EXPECT_EQ(contents("dane.json.bak"), large(1));
  EXPECT_FALSE(exists("dane.json.tmp"));
  // Once the limit is lifted the same save succeeds, and large(2) becomes the backup.
  EXPECT_EQ(call(http::verb::post, large(3)).result(), http::status::ok);
  EXPECT_EQ(contents("dane.json.bak"), large(2));
}

TEST_F(StateHandlerTest, ABackupThatCannotBeReplacedStaysAsItWas)
{
  ASSERT_EQ(save(1).result(), http::status::ok);
  // A non-empty directory in place of the backup makes the rename onto it fail.
  fs::create_directories(store.file("dane.json.bak") / "kept");
  auto res = save(2);
  EXPECT_EQ(res.result(), http::status::internal_server_error);
  EXPECT_TRUE(res.body().starts_with("rename ")) << res.body();
  EXPECT_TRUE(fs::exists(store.file("dane.json.bak") / "kept"));
  // The backup step failed before dane.json was replaced, so it still holds revision 1.
  EXPECT_EQ(contents("dane.json"), doc(1));
  EXPECT_FALSE(exists("dane.json.tmp"));
}

TEST_F(StateHandlerTest, AFileReplacedBehindTheServersBackIsCheckedAgain)
{
  ASSERT_EQ(save(1).result(), http::status::ok);
  EXPECT_EQ(call(http::verb::get).body(), doc(1));
  // Another program puts a damaged file of the same size in its place.
  put("other", std::string(doc(1).size(), '{'));
  fs::rename(store.file("other"), store.file("dane.json"));
  // Replacing the file by rename with one of the same size is still noticed, and the GET reports
  // the damage.
  EXPECT_EQ(call(http::verb::get).result(), http::status::internal_server_error);
  put("other", doc(7));
  fs::rename(store.file("other"), store.file("dane.json"));
  // The save is checked against the new file's revision 7, so 2 is refused and 8 accepted, with 7
  // kept as the backup.
  EXPECT_EQ(save(2).result(), http::status::conflict);
  EXPECT_EQ(save(8).result(), http::status::ok);
  EXPECT_EQ(contents("dane.json.bak"), doc(7));
}

}  // namespace
}  // namespace pelivo
