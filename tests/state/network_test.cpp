// The reachability check asks the configured data server, here a listening
// socket this test opens on 127.0.0.1, and nothing else.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "state/globals.h"
#include "state/prefs.h"

namespace {

void UseDataServer(const std::string& url) {
  std::snprintf(prefs.dataServerUrl, sizeof prefs.dataServerUrl, "%s", url.c_str());
}

class Network : public ::testing::Test {
 protected:
  void TearDown() override {
    prefs.dataServerUrl[0] = '\0';
    SetNetworkUp(0);
  }
};

}  // namespace

TEST_F(Network, TheCheckAsksTheDataServerWhileItListens) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/noctivane/";

  // A local data server and no other route: the network is there.
  UseDataServer(url);
  EXPECT_EQ(CheckInternetConnection(), 1);
  EXPECT_EQ(IsNetworkUp(), 1);
  close(fd);
  EXPECT_EQ(CheckInternetConnection(), 0);  // nothing listens on that port any more
  EXPECT_EQ(IsNetworkUp(), 0);
  UseDataServer("file:///etc/passwd");  // only http and https are tried
  EXPECT_EQ(CheckInternetConnection(), 0);
  // No data server: nothing to ask; each download says what fails.
  UseDataServer("");
  EXPECT_EQ(CheckInternetConnection(), 1);
}
