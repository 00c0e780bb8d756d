// A small HTTP/1.0 server on 127.0.0.1 for the download tests. It listens on
// a free port from construction to destruction; each request is read up to the
// end of its header and answered by the given function from the request path.
// An answer ending in Stall() is sent up to that mark, and then the
// connection is held open without a byte more until the client gives up or
// the server is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class LoopbackHttpServer {
 public:
  // Gets the path of the request line ("/a/b?c"), returns the whole answer.
  using Answer = std::function<std::string(const std::string& path)>;

  explicit LoopbackHttpServer(Answer answer) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 16);
    thread_ = std::thread([this] { Run(); });
  }
  ~LoopbackHttpServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // The address of path on this server; path starts with "/".
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Requests() const { return requests_; }
  std::string LastPath() {
    std::lock_guard<std::mutex> l(m_);
    return last_;
  }
  std::string LastAgent() {
    std::lock_guard<std::mutex> l(m_);
    return agent_;
  }

  // A "200 OK" answer with body and the given Content-Length (a length
  // larger than the body makes a cut transfer).
  static std::string Ok(const std::string& body, size_t length) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + body;
  }
  static std::string Ok(const std::string& body) { return Ok(body, body.size()); }
  static std::string NotFound() { return "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"; }
  // A "200 OK" answer without Content-Length: the body ends when the server
  // closes the connection.
  static std::string OkUntilClose(const std::string& body) { return "HTTP/1.0 200 OK\r\n\r\n" + body; }
  // The mark that makes the server stall (see above); alone, the server
  // accepts the request and never answers.
  static std::string Stall() { return std::string("\0<stall>", 8); }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string req;
      char buf[4096];
      while (req.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
      }
      ++requests_;
      const std::string path = req.size() > 4 ? req.substr(4, req.find(' ', 4) - 4) : "";
      {
        std::lock_guard<std::mutex> l(m_);
        last_ = path;
        size_t ua = req.find("User-Agent: ");
        agent_ = ua == std::string::npos ? "" : req.substr(ua + 12, req.find("\r\n", ua) - ua - 12);
      }
      std::string answer = answer_(path);
      const std::string stall = Stall();
      const bool stalls =
          answer.size() >= stall.size() && answer.compare(answer.size() - stall.size(), stall.size(), stall) == 0;
      if (stalls) answer.resize(answer.size() - stall.size());
      Send(c, answer);
      if (stalls) HoldOpen(c);
      close(c);
    }
  }
  // Waits, sending nothing, until the client closes or the server stops.
  void HoldOpen(int c) {
    char buf[256];
    while (!stop_) {
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      if (read(c, buf, sizeof buf) <= 0) return;
    }
  }
  static void Send(int c, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
      // A client that gave up mid-answer must not end the test by SIGPIPE.
      ssize_t n = send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
  }
  Answer answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
  std::mutex m_;
  std::string last_, agent_;
};
