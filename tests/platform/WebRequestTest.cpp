// Web requests against a small HTTP server on 127.0.0.1 inside the test (canned answers, no network).
#include <chrono>
#include <optional>
#include <thread>

#include "platform/net/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

using namespace engine;

namespace {

using test_support::LoopbackHttpServer;

std::string Answer(const std::string& statusLine, const std::string& body, const std::string& extra = "") {
  return test_support::HttpAnswer(statusLine, body, extra);
}

class WebRequestTest : public EngineTest {
 protected:
  // Pumps frames until `done` holds; false after a generous real-time cap.
  template <class F>
  bool RunUntil(F done) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > cap) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Starts a GET and waits for its answer.
  std::optional<WebResponse> Fetch(const std::string& url, WebRequestOptions options = {}) {
    options.noProxy = true;
    std::optional<WebResponse> got;
    WebGet(
        url, [&](const WebResponse& r) { got = r; }, options);
    EXPECT_TRUE(RunUntil([&] { return got.has_value(); })) << url;
    return got;
  }

  LoopbackHttpServer server{{
      {"/hello", Answer("200 OK", "hello world")},
      {"/missing", Answer("404 Not Found", "secret-body")},
      {"/big", Answer("200 OK", std::string(100, 'x'))},
      {"/moved", Answer("302 Found", "", "Location: /hello\r\n")},
      {"/to-file", Answer("302 Found", "", "Location: file:///etc/hostname\r\n")},
      {"/loop", Answer("302 Found", "", "Location: /loop\r\n")},
  }};
};

TEST_F(WebRequestTest, BodyArrivesOnTheMainThreadAfterAFrame) {
  std::optional<WebResponse> got;
  std::thread::id ranOn;
  WebGet(server.Url("/hello"),
         [&](const WebResponse& r) {
           got = r;
           ranOn = std::this_thread::get_id();
         },
         {.noProxy = true});
  const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.received() < 1 && std::chrono::steady_clock::now() < cap)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(got) << "no frame ran yet";

  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(got->ok()) << got->error;
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "hello world");
  EXPECT_EQ(WebRequestsInFlight(), 0u);
  EXPECT_TRUE(log.empty());
}

TEST_F(WebRequestTest, AnswersFromTheServer) {
  struct Case {
    const char* path;
    int status;
    bool ok;
    bool transferError;
    const char* body;
  };
  const Case cases[] = {
      {"/moved", 200, true, false, "hello world"},  // redirect to http is followed
      {"/missing", 404, false, false, "secret-body"},
      {"/to-file", 302, false, true, ""},  // redirect to another scheme is refused
      {"/loop", 302, false, true, ""},     // more than five redirects
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    log.clear();
    auto got = Fetch(server.Url(c.path));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->ok(), c.ok);
    EXPECT_EQ(!got->error.empty(), c.transferError) << got->error;
    if (!c.transferError) {
      EXPECT_EQ(got->body, c.body);
    }
    if (c.ok) {
      EXPECT_TRUE(log.empty());
    } else {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find(server.Url(c.path)), std::string::npos) << log[0];
      EXPECT_EQ(log[0].find("secret-body"), std::string::npos) << "a body never goes to the log";
    }
  }
}

TEST_F(WebRequestTest, BodyOverTheLimitIsCutOffAndAnError) {
  auto got = Fetch(server.Url("/big"), {.maxBytes = 10});
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok());
  EXPECT_FALSE(got->error.empty());
  EXPECT_EQ(got->body, std::string(10, 'x'));
  // A body of exactly the limit is fine.
  got = Fetch(server.Url("/big"), {.maxBytes = 100});
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->ok()) << got->error;
}

TEST_F(WebRequestTest, ConnectionRefusedIsAnError) {
  // A bound socket that never listens: connecting to its port is refused, and no one else can take it.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";

  auto got = Fetch(url);
  close(fd);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok());
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(got->error.empty());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(url), std::string::npos) << log[0];
}

TEST_F(WebRequestTest, OtherAddressesAreRefusedWithoutATransfer) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/hello", "", "http://"}) {
    SCOPED_TRACE(url);
    log.clear();
    std::optional<WebResponse> got;
    WebGet(url, [&](const WebResponse& r) { got = r; }, {.noProxy = true});
    EXPECT_FALSE(got);
    Frames(1);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
    EXPECT_EQ(log.size(), 1u);
  }
  EXPECT_EQ(server.received(), 0);
}

TEST_F(WebRequestTest, PasswordInTheAddressStaysOutOfTheLog) {
  auto got = Fetch("ftp://player:hunter2@127.0.0.1/x");
  ASSERT_TRUE(got);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].find("hunter2"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("127.0.0.1/x"), std::string::npos) << log[0];
}

TEST_F(WebRequestTest, CancelledRequestNeverCallsBack) {
  bool called = false;
  const int first = WebGet(server.Url("/hello"), [&](const WebResponse&) { called = true; }, {.noProxy = true});
  CancelWebRequest(first);
  const int second = WebGet("ftp://x/", [&](const WebResponse&) { called = true; });
  CancelWebRequest(second);
  EXPECT_NE(first, second);
  ASSERT_TRUE(RunUntil([] { return WebRequestsInFlight() == 0; }));
  Frames(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.empty());
}

TEST_F(WebRequestTest, EngineResetStopsATransferAndDropsItsAnswer) {
  bool called = false;
  WebGet(server.Url("/hang"), [&](const WebResponse&) { called = true; }, {.timeoutSeconds = 60, .noProxy = true});
  ASSERT_TRUE(RunUntil([&] { return server.received() == 1; }));
  Engine::Reset();  // returns once the worker has stopped
  EXPECT_EQ(WebRequestsInFlight(), 0u);
  Frames(3);
  EXPECT_FALSE(called);
}

}  // namespace
