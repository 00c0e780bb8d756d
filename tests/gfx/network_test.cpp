// The reachability flag, against a listening socket this test opens on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "drawing/draw.h"

TEST(Network, ReachableOnlyWhileSomethingListens) {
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
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

  SetConnectionCheckUrl(url.c_str());
  EXPECT_EQ(CheckInternetConnection(), 1);
  EXPECT_EQ(IsNetworkUp(), 1);
  close(fd);
  EXPECT_EQ(CheckInternetConnection(), 0);  // nothing listens on that port any more
  EXPECT_EQ(IsNetworkUp(), 0);
  SetConnectionCheckUrl("file:///etc/passwd");  // only http and https are tried
  EXPECT_EQ(CheckInternetConnection(), 0);
  SetNetworkUp(1);
  EXPECT_EQ(IsNetworkUp(), 1);
  SetConnectionCheckUrl("http://www.example.com/");
}
