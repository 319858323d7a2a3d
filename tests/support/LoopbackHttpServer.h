/*
 * Gives a test a real socket to send requests to: constructing the server binds a port and starts
 * a thread that handles one connection at a time until destruction. The test thread fills the
 * route and ETag tables while the server thread looks them up and logs each path, all under one
 * mutex. Routes may therefore be added or changed while requests are running.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the tests of web requests: canned answers by path, "/hang" read
// and never answered, an ETag answered with 304. It records the paths asked for.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// `extra` holds whole header lines, each ending in CRLF, because the blank line that ends the
// headers follows it directly.
inline std::string HttpAnswer(const std::string& statusLine, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extra + "\r\n" + body;
}

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The zeroed address asks for port 0, so the system picks a free one; getsockname then writes
    // the chosen port back into `addr`.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      ADD_FAILURE() << "test server could not listen";
    port_ = ntohs(addr.sin_port);
    // Started last, since the thread uses `listener_` at once.
    thread_ = std::thread([this] { Serve(); });
  }
  explicit LoopbackHttpServer(const std::map<std::string, std::string>& routes) : LoopbackHttpServer() {
    for (const auto& [path, answer] : routes) Answer(path, answer);
  }
  ~LoopbackHttpServer() {
    // The join must come before the closes: until it returns, the thread may still poll
    // `listener_` or add to `held_`, which has no lock.
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listener_);
  }
  // Serves `body` with 200 at `path`.
  void Serve(const std::string& path, const std::string& body) { Answer(path, HttpAnswer("200 OK", body)); }
  // Serves `body` with an ETag, or 304 to a request that already has this copy.
  void ServeWithETag(const std::string& path, const std::string& body, const std::string& etag) {
    std::lock_guard lock(mutex_);
    routes_[path] = HttpAnswer("200 OK", body, "ETag: " + etag + "\r\n");
    etags_[path] = etag;
  }
  void Answer(const std::string& path, const std::string& answer) {
    std::lock_guard lock(mutex_);
    routes_[path] = answer;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  int received() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(asked_.size());
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 20 ms timeout lets the loop notice `stop_` when no client connects.
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buf[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd c{fd, POLLIN, 0};
        if (poll(&c, 1, 5000) <= 0) break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      // For "GET /a HTTP/1.1" the first space is at 3, so `start` is 4; the next is at 6, giving
      // the two characters "/a".
      const std::size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      std::string answer = HttpAnswer("404 Not Found", "");
      {
        std::lock_guard lock(mutex_);
        asked_.push_back(path);
        if (auto it = routes_.find(path); it != routes_.end()) answer = it->second;
        // The tag must match byte for byte, including any quotes passed to ServeWithETag.
        if (auto it = etags_.find(path);
            it != etags_.end() && request.find("\r\nIf-None-Match: " + it->second + "\r\n") != std::string::npos) {
          answer = HttpAnswer("304 Not Modified", "");
          asked_.back() += " (304)";
        }
      }
      // Checked after logging, so a hung request still counts in received().
      if (path == "/hang") {
        held_.push_back(fd);
        continue;
      }
      // send may take only part of the answer; MSG_NOSIGNAL turns a client's early hang-up into an
      // error instead of a SIGPIPE that would end the test program.
      for (std::size_t sent = 0; sent < answer.size();) {
        const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      close(fd);
    }
  }

  mutable std::mutex mutex_;
  std::map<std::string, std::string> routes_;
  std::map<std::string, std::string> etags_;
  std::vector<std::string> asked_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> held_;
  std::thread thread_;
};

}  // namespace test_support
