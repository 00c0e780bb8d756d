// HTTP GET against a server on 127.0.0.1: the size limit, a server that
// stalls, and the check of server addresses.
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/http_server.h"

using platform::HttpError;
using platform::HttpGet;
using platform::HttpOptions;
using platform::HttpResult;

namespace {

using S = LoopbackHttpServer;

// "/len/N" and "/close/N": N bytes with and without Content-Length.
std::string Answer(const std::string& path) {
  auto size = [&path](size_t prefix) { return std::stoul(path.substr(prefix)); };
  if (path.rfind("/len/", 0) == 0) return S::Ok(std::string(size(5), 'x'));
  if (path.rfind("/close/", 0) == 0) return S::OkUntilClose(std::string(size(7), 'y'));
  if (path == "/missing-big") return "HTTP/1.0 404 Not Found\r\n\r\n" + std::string(5000, 'n');
  if (path == "/silent") return S::Stall();
  if (path == "/half") return "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789" + S::Stall();
  return S::NotFound();
}

TEST(HttpGet, AnswersUpToTheLimitArriveWholeLongerOnesFail) {
  S server(Answer);
  HttpOptions options;
  options.maxBytes = 1000;
  const struct {
    const char* path;
    HttpError error;
    size_t bytes;
  } cases[] = {
      {"/len/999", HttpError::None, 999},
      {"/len/1000", HttpError::None, 1000},
      {"/len/1001", HttpError::TooLarge, 0},    // refused by its announced length
      {"/close/1000", HttpError::None, 1000},
      {"/close/1001", HttpError::TooLarge, 0},  // refused while it arrives
      {"/close/50000", HttpError::TooLarge, 0},
      {"/missing-big", HttpError::Status, 0},   // an error page stays an error, whatever its size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<uint8_t> body{1, 2, 3};
    const HttpResult r = HttpGet(server.Url(c.path).c_str(), &body, options);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.bytes, c.bytes);
    EXPECT_EQ(body.size(), c.bytes);  // nothing of a refused answer is kept
  }
}

TEST(HttpGet, TheRealLimitTakes16MiBAndRefusesOneByteMore) {
  EXPECT_EQ(platform::kHttpMaxBody, 16u * 1024 * 1024);
  S server(Answer);
  std::vector<uint8_t> body;
  const std::string limit = std::to_string(platform::kHttpMaxBody);
  const std::string over = std::to_string(platform::kHttpMaxBody + 1);
  EXPECT_EQ(HttpGet(server.Url("/close/" + limit).c_str(), &body).error, HttpError::None);
  EXPECT_EQ(body.size(), platform::kHttpMaxBody);
  EXPECT_EQ(body.back(), 'y');
  EXPECT_EQ(HttpGet(server.Url("/close/" + over).c_str(), &body).error, HttpError::TooLarge);
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(HttpGet(server.Url("/len/" + over).c_str(), &body).error, HttpError::TooLarge);
}

// Shared with the callback below.
int waitingCalls = 0;

TEST(HttpGet, AServerThatStopsSendingIsLeftAfterTheStallWindow) {
  S server(Answer);
  HttpOptions options;
  options.stallSeconds = 1;  // the real window is 20 s; the total time-out stays 120 s
  options.waiting = [] { ++waitingCalls; };
  for (const char* path : {"/silent", "/half"}) {
    SCOPED_TRACE(path);
    waitingCalls = 0;
    std::vector<uint8_t> body;
    const auto start = std::chrono::steady_clock::now();
    const HttpResult r = HttpGet(server.Url(path).c_str(), &body, options);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.error, HttpError::Stalled);
    EXPECT_TRUE(body.empty());
    // Far below the total time-out, with room for a loaded machine.
    EXPECT_LT(seconds, 15.0);
    // Once at the start and again while waiting.
    EXPECT_GE(waitingCalls, 2);
  }
  EXPECT_EQ(platform::HttpDefaults().stallSeconds, 20);
}

// A server that answers in no HTTP, or redirects where the program does not
// follow, is said for what it did; the address is blamed only when it fails
// the program's own check.
TEST(HttpGet, HostileAnswersAreSaidForWhatTheServerDid) {
  S server([](const std::string& path) -> std::string {
    if (path == "/bytes") return std::string("\x16\x03\x01\x02\x00\x01\xFC\x03\x03garbage\x00\xFF", 17);
    if (path == "/no-status") return "hello there\r\n\r\nno status line";
    if (path == "/to-file") return "HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n";
    if (path == "/to-ftp") return "HTTP/1.0 301 Moved\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n";
    if (path == "/loop") return "HTTP/1.0 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n";
    return S::NotFound();
  });
  const struct {
    std::string url;
    HttpError error;
    const char* said;
  } cases[] = {
      {server.Url("/bytes"), HttpError::NotHttp, "The server's answer is not HTTP."},
      {server.Url("/no-status"), HttpError::NotHttp, "The server's answer is not HTTP."},
      {server.Url("/to-file"), HttpError::BadRedirect, "The server redirected to a non-http address."},
      {server.Url("/to-ftp"), HttpError::BadRedirect, "The server redirected to a non-http address."},
      {server.Url("/loop"), HttpError::RedirectLoop, "The redirects go round in a circle."},
      {server.Url("/missing"), HttpError::Status, "The server answered 404 Not Found."},
      {"ftp://127.0.0.1/x", HttpError::BadUrl, "This is no http or https address:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::vector<uint8_t> body;
    const HttpResult r = HttpGet(c.url.c_str(), &body);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(platform::HttpFailureText(r), c.said);
    EXPECT_TRUE(body.empty());
  }
}

// A connection that cannot be made says why: a port where nothing listens
// refuses it, an address that is no http one is no server.
TEST(CanConnect, SaysWhyNoConnectionCameAbout) {
  std::string closed;
  {
    S server(Answer);
    closed = server.Url("/");
  }  // its port is closed now
  std::string why;
  EXPECT_FALSE(platform::CanConnect(closed.c_str(), 5000, &why));
  EXPECT_EQ(why, "the connection was refused (no server listens there)");
  EXPECT_FALSE(platform::CanConnect("ftp://127.0.0.1/", 5000, &why));
  EXPECT_EQ(why, "it is no http or https address");
  S server(Answer);
  EXPECT_TRUE(platform::CanConnect(server.Url("/").c_str(), 5000, &why));
  EXPECT_EQ(why, "");
}

TEST(ServerAddress, GoodAndBadAddresses) {
  using P = platform::ServerAddressProblem;
  const struct {
    const char* text;
    P problem;
  } cases[] = {
      {"http://data.example.org", P::None},
      {"https://data.example.org/noct/", P::None},
      {"HTTP://127.0.0.1:8080/srv", P::None},
      {"http://[::1]:80/", P::None},
      {"http://localhost:65535", P::None},
      {"", P::Form},
      {"data.example.org", P::Form},
      {"ftp://data.example.org/", P::Form},
      {"file:///etc/passwd", P::Form},
      {"http://", P::Form},
      {"http:///path", P::Form},
      {"http://:80/", P::Form},
      {"http://host:0/", P::Form},
      {"http://host:65536/", P::Form},
      {"http://host:80x/", P::Form},
      {"http://user@evil.example/", P::Form},
      {"http://host/getdata.php?x=1", P::Form},
      {"http://host/#top", P::Form},
      {"http://[::1/", P::Form},
      {"http://-host/", P::Form},
      {"http://host name/", P::Characters},
      {"http://host/a b", P::Characters},
      {"http://host/\t", P::Characters},
      {"http://host/\x7F", P::Characters},
      {"http://h\xE9te/", P::Characters},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::CheckServerAddress(c.text), c.problem) << c.text;
  EXPECT_EQ(platform::CheckServerAddress(nullptr), P::Form);
}

}  // namespace
