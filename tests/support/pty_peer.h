// A pseudo-terminal pair for serial tests: the program opens the slave path
// as its port; the test plays the device on the master side.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

class PtyPeer {
 public:
  PtyPeer() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      const char* name = ::ptsname(master_);
      if (name) slavePath_ = name;
    }
  }
  ~PtyPeer() {
    if (master_ >= 0) ::close(master_);
  }
  bool Ok() const { return master_ >= 0 && !slavePath_.empty(); }
  const std::string& SlavePath() const { return slavePath_; }

  // True once the program has opened the port and closed it again (the
  // master side hangs up while no one holds the slave).
  bool SlaveClosed() const {
    pollfd p{master_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
  }

  void Send(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

  // Everything that arrives within ms milliseconds of quiet.
  std::string Receive(int ms = 100) {
    std::string out;
    char buf[256];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  std::string slavePath_;
};
