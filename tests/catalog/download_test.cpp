#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "state/alert.h"
#include "catalog/download.h"
#include "platform/fs/fs.h"
#include "platform/hooks.h"
#include "platform/net/http.h"
#include "temp_folder.h"
#include "tests/support/http_server.h"

namespace {

// The fixed routes of the test server.
std::string Routes(const std::string& path) {
  using S = LoopbackHttpServer;
  if (path == "/ok") return S::Ok("hello", 5);
  if (path == "/empty") return S::Ok("", 0);
  if (path == "/cut") return S::Ok("0123456789", 100);  // the connection closes early
  if (path.rfind("/big", 0) == 0) {
    size_t n = std::stoul(path.substr(5));
    return S::Ok(std::string(n, 'x'), n);
  }
  if (path == "/redirect") return "HTTP/1.0 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n";
  if (path == "/silent") return S::Stall();
  if (path.rfind("/srv/getdata.php", 0) == 0) return S::Ok("served", 6);
  return S::NotFound();
}

// A small HTTP/1.0 server on 127.0.0.1 with the fixed routes.
class TestServer : public LoopbackHttpServer {
 public:
  TestServer() : LoopbackHttpServer(Routes) {}
};

class DownloadTest : public ::testing::Test {
 protected:
  TempFolder home;
  std::vector<uint8_t> buffer;
  void SetUp() override {
    platform::SetProgramFolder(home.path);
    platform::SetBoxEcho(false);
    platform::ClearRecordedBoxes();
    dataServerBase.clear();
  }
  void TearDown() override {
    platform::SetProgramFolder("");
    platform::ResetHttpDefaults();
    dataServerBase.clear();
  }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(buffer.data())); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> r;
    for (auto& b : platform::RecordedBoxes()) r.push_back(b.text);
    return r;
  }
};

TEST_F(DownloadTest, StatusRedirectsCutAndEmptyBodies) {
  TestServer server;
  struct {
    const char* path;
    uint32_t bytes;
    const char* alert;  // first line of the alert, "" for none
  } cases[] = {
      {"/ok", 5, ""},
      {"/redirect", 5, ""},
      {"/missing", 0, "The server answered 404 Not Found."},
      {"/cut", 0, "The answer broke off before its end."},  // a broken-off body is no file
      {"/empty", 0, ""},
  };
  for (auto& c : cases) {
    platform::ClearRecordedBoxes();
    buffer.assign(10, 'z');
    std::string url = server.Url(c.path);
    EXPECT_EQ(LoadFileFromUrl(url.c_str(), &buffer), c.bytes) << c.path;
    EXPECT_EQ(buffer.size(), c.bytes + 1) << c.path;  // the answer and one zero byte
    EXPECT_EQ(buffer.back(), 0) << c.path;
    if (*c.alert) {
      EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(c.alert) + "\n" + url}) << c.path;
    } else {
      EXPECT_TRUE(Boxes().empty()) << c.path;
    }
  }
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(server.LastAgent(), "ZirUrod");
}

// Element lists outgrew the old 64 KB buffer: longer answers arrive whole up
// to the limit, and beyond it the download fails and says so.
TEST_F(DownloadTest, LongAnswersArriveWholeUpToTheLimitAndFailBeyondIt) {
  TestServer server;
  platform::HttpOptions small = platform::HttpDefaults();
  small.maxBytes = 200000;
  platform::SetHttpDefaults(small);
  for (size_t n : {65534u, 100000u, 200000u, 200001u}) {
    SCOPED_TRACE(n);
    platform::ClearRecordedBoxes();
    const std::string url = server.Url("/big/" + std::to_string(n));
    const size_t got = LoadFileFromUrl(url.c_str(), &buffer);
    if (n <= small.maxBytes) {
      EXPECT_EQ(got, n);
      EXPECT_EQ(buffer.size(), n + 1);
      EXPECT_EQ(buffer[n - 1], 'x');
      EXPECT_TRUE(Boxes().empty());
    } else {
      EXPECT_EQ(got, 0u);
      EXPECT_EQ(buffer, std::vector<uint8_t>{0});
      EXPECT_EQ(Boxes(), std::vector<std::string>{"The answer is too large (more than 195 KB).\n" + url});
    }
  }
}

TEST_F(DownloadTest, AServerThatNeverAnswersIsLeftWithTheBusyIndicatorShownMeanwhile) {
  TestServer server;
  platform::HttpOptions quick = platform::HttpDefaults();
  quick.stallSeconds = 1;
  platform::SetHttpDefaults(quick);
  platform::ResetBusyCounters();
  SetWaitCursorMode(0);
  const std::string url = server.Url("/silent");
  EXPECT_EQ(GetData(5, url.c_str(), &buffer), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The server stopped answering.\n" + url});
  EXPECT_EQ(buffer, std::vector<uint8_t>{0});
  EXPECT_GE(platform::BusyShowCount(), 2);  // at the start and while waiting
  EXPECT_EQ(platform::BusyHideCount(), 1);
  EXPECT_FALSE(platform::BusyShown());
}

TEST_F(DownloadTest, UnreachableAndOtherSchemes) {
  // A port that nobody listens on (the server's own, after it closed).
  std::string url;
  {
    TestServer gone;
    url = gone.Url("/ok");
  }
  EXPECT_EQ(LoadFileFromUrl(url.c_str(), &buffer), 0u);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Web is not reachable\n" + url});
  platform::ClearRecordedBoxes();
  EXPECT_EQ(LoadFileFromUrl("file:///etc/passwd", &buffer), 0u);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"This is no http or https address:\nfile:///etc/passwd"});
  platform::ClearRecordedBoxes();
  EXPECT_EQ(LoadFileFromUrl("x", nullptr), 0u);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"LoadFileFromUrl\nNull buffer pointer"});
}

TEST_F(DownloadTest, GetDataModes) {
  TestServer server;
  // Mode 5 fetches the address itself.
  EXPECT_EQ(GetData(5, server.Url("/ok").c_str(), &buffer), 1);
  EXPECT_EQ(Text(), "hello");
  EXPECT_EQ(fetchRunning, 0);
  EXPECT_EQ(fetchBuffer, nullptr);  // set only while GetData runs
  EXPECT_EQ(GetData(5, server.Url("/empty").c_str(), &buffer), 0);
  EXPECT_EQ(buffer, std::vector<uint8_t>{0});

  // Without a configured server the request reports the server as unreachable.
  platform::ClearRecordedBoxes();
  EXPECT_EQ(GetData(1, "http://x/a b&c.txt", &buffer), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Web is not reachable\nhttp://x/a b&c.txt"});
  // With one, every query value is percent-encoded.
  dataServerBase = server.Url("/srv");
  EXPECT_EQ(GetData(1, "http://x/a b&c.txt", &buffer), 1);
  EXPECT_EQ(Text(), "served");
  EXPECT_EQ(server.LastPath(),
            "/srv/getdata.php?param1=1&param2=65&param3=90817263&param4=30&param5=2&param6=http%3A%2F%2Fx%2Fa%20b%26c.txt");
  EXPECT_EQ(fetchRunning, 0);
}

TEST_F(DownloadTest, LocalImportFolder) {
  WriteBytes(home / "import/list.txt", std::vector<uint8_t>{'a', ';', 'b'});
  EXPECT_EQ(GetData(4, "http://server/path/list.txt", &buffer), 1);
  EXPECT_EQ(Text(), "a;b");
  EXPECT_EQ(GetData(4, "C:\\folder\\LIST.TXT", &buffer), 1);  // found whatever its case
  EXPECT_EQ(GetData(4, "missing.txt", &buffer), 0);
  EXPECT_EQ(GetData(4, "..", &buffer), 0);
  WriteBytes(home / "import/empty.txt", {});
  EXPECT_EQ(GetData(4, "empty.txt", &buffer), 1);
  EXPECT_EQ(buffer, std::vector<uint8_t>{0});
  // A file longer than the old 64 KB buffer is read whole, with a zero behind.
  WriteBytes(home / "import/big.txt", std::vector<uint8_t>(70000, 'y'));
  EXPECT_EQ(GetData(4, "big.txt", &buffer), 1);
  ASSERT_EQ(buffer.size(), 70001u);
  EXPECT_EQ(buffer[69999], 'y');
  EXPECT_EQ(buffer[70000], 0);
  EXPECT_TRUE(Boxes().empty());
  // Over the download limit it is refused with a message, like a download.
  platform::HttpOptions small = platform::HttpDefaults();
  small.maxBytes = 69999;
  platform::SetHttpDefaults(small);
  EXPECT_EQ(GetData(4, "big.txt", &buffer), 0);
  EXPECT_EQ(buffer, std::vector<uint8_t>{0});
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The file is too large (more than 68 KB).\nbig.txt"});
}

}  // namespace
