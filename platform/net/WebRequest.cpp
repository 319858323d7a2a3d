/*
 * Fetches web addresses with libcurl, one worker thread per request, and delivers the answers on
 * the main thread. Start records the request and launches a worker, Fetch fills the shared
 * Transfer, and the worker's last step posts Finish, which joins the thread, removes the record
 * and calls the callback. Until that join the response belongs to the worker, and the main thread
 * signals it through the atomic abort flag alone. The request table has no lock, so Start, Cancel
 * and Finish belong on one thread.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

namespace {

// Ids stay unique across Engine::Reset, so a stale id never cancels a newer engine's request.
std::atomic<int> nextRequestId{1};

bool IsWebAddress(const std::string& url) {
  auto startsWith = [&](std::string_view prefix) {
    // Something must follow the prefix, so a bare scheme is refused. Letter case does not matter.
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

// The address as it may appear in the log: user name and password (if any) hidden.
std::string LoggableAddress(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t hostStart = scheme + 3;
  const std::size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
  // Searches backwards from the end of the host part, so an @ in the path is ignored and one
  // inside a password does not end the hidden part early. After the scheme, u:p@host/x@y becomes
  // ***@host/x@y.
  const std::size_t at = url.rfind('@', hostEnd - 1);
  if (at == std::string::npos || at < hostStart || hostEnd == hostStart) return url;
  return url.substr(0, hostStart) + "***@" + url.substr(at + 1);
}

// Shared by the request's record and its worker, so it lives as long as either needs it. The
// address and options are set before the thread starts; abort is the one member written from
// outside while it runs.
struct Transfer {
  std::string url;
  WebRequestOptions options;
  std::atomic<bool> abort{false};
  WebResponse response;
  // Tells the size limit apart from other write errors, which libcurl reports with the same code.
  bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // With maxBytes 10 and 8 bytes stored, room is 2: a chunk of 5 adds its first 2 bytes and stops
  // the transfer. The min keeps the unsigned subtraction from wrapping.
  const std::size_t room = t.options.maxBytes - std::min(t.options.maxBytes, t.response.body.size());
  try {
    if (n > room) {
      t.response.body.append(data, room);
      t.tooLarge = true;
      return 0;  // stops the transfer with CURLE_WRITE_ERROR
    }
    t.response.body.append(data, n);
  } catch (const std::bad_alloc&) {
    return 0;  // no exception may cross libcurl's C frames
  }
  return n;
}

// One header line of an answer; a redirect's later answer replaces the earlier one's headers.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  try {
    std::string line(data, n);
    if (line.starts_with("HTTP/")) t.response.headers.clear();
    const std::size_t colon = line.find(':');
    // Once 100 names are stored, further header lines of that answer are ignored.
    if (colon != std::string::npos && t.response.headers.size() < 100) {
      std::string name = line.substr(0, colon);
      // Names are stored in lower case, so they must be looked up that way. A repeated header
      // replaces the earlier value.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      const std::size_t first = value.find_first_not_of(" \t");
      const std::size_t last = value.find_last_not_of(" \t\r\n");
      t.response.headers[name] = first == std::string::npos ? "" : value.substr(first, last - first + 1);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero result makes libcurl stop the transfer. Cancelling therefore takes effect at the
  // next progress call, not at once.
  return static_cast<Transfer*>(user)->abort.load() ? 1 : 0;
}

void Fetch(Transfer& t) {
  static std::once_flag curlReady;
  // The global setup must run once before any handle is made; workers that arrive during it wait
  // here until it is done.
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  CURL* curl = curl_easy_init();
  if (!curl) {
    t.response.error = "could not start the transfer";
    return;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  // The lower bound gives at least 1 ms, because libcurl reads 0 as no time limit. The upper
  // bound, 3,600,000 ms, still fits a 32-bit long.
  const auto timeoutMs = static_cast<long>(std::clamp(t.options.timeoutSeconds, 0.001, 3600.0) * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are limited to the same two protocols, so an answer cannot lead the transfer to a
  // local file, for example.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);         // worker threads must not get SIGALRM
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // maxBytes then counts the decoded body
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "stuntdrive/" STUNTDRIVE_VERSION);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // libcurl skips the progress callback by default; without this line the abort flag would never
  // be looked at.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (t.options.noProxy) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_slist* headers = nullptr;
  // libcurl does not copy this list, so it has to live until the transfer is over and is freed at
  // the end.
  for (const std::string& h : t.options.headers) headers = curl_slist_append(headers, h.c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  // Stays 0 when no answer arrived. An HTTP error such as 404 still ends with CURLE_OK here, so it
  // shows in the status and leaves the error text empty.
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = static_cast<int>(status);
  // Tested first, since hitting the limit also ends in a write error whose text would hide the
  // real reason.
  if (t.tooLarge) {
    t.response.error = "response larger than " + std::to_string(t.options.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    t.response.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
}

// The current engine's requests. Owned by the engine, so its destructor (run while the engine still
// exists) stops and joins every worker: a completion can only ever be posted to the engine that started it.
class WebRequests : public System {
 public:
  ~WebRequests() override {
    // All transfers are told to stop before the first join, so they wind down side by side and the
    // waits do not add up.
    for (auto& [id, r] : requests_) r.transfer->abort = true;
    for (auto& [id, r] : requests_)
      if (r.worker.joinable()) r.worker.join();
  }

  int Start(const std::string& url, std::function<void(const WebResponse&)> done, WebRequestOptions options) {
    const int id = nextRequestId++;
    auto transfer = std::make_shared<Transfer>();
    transfer->url = url;
    transfer->options = options;
    // The record must exist before any Finish is posted, as Finish looks it up by id. References
    // into an unordered_map survive later insertions, so r stays usable.
    Request& r = requests_[id];
    r.transfer = transfer;
    r.done = std::move(done);

    Engine* engine = &Engine::Get();
    // A refused address takes the same posted route as a finished transfer, so the callback gets
    // its error through Finish and not from inside Start.
    if (!IsWebAddress(url)) {
      transfer->response.error = "only http and https addresses can be fetched";
      engine->PostToMainThread([this, id] { Finish(id); });
      return id;
    }
    try {
      r.worker = std::thread([this, engine, id, transfer] {
        // An exception leaving a thread function would end the process. It becomes the response's
        // error instead, and Finish is still posted so the record gets removed.
        try {
          Fetch(*transfer);
        } catch (const std::exception& e) {
          transfer->response.error = e.what();
        }
        engine->PostToMainThread([this, id] { Finish(id); });
      });
    } catch (const std::system_error& e) {
      // No thread exists in this case, so the worker is not joinable and Finish skips the join.
      transfer->response.error = std::string("could not start a worker: ") + e.what();
      engine->PostToMainThread([this, id] { Finish(id); });
    }
    return id;
  }

  void Cancel(int id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    // The callback is dropped at once, but the record stays until the worker has ended and Finish
    // runs, so inFlight still counts the request. An unknown or finished id does nothing.
    it->second.done = nullptr;
    it->second.transfer->abort = true;
  }

  std::size_t inFlight() const { return requests_.size(); }

 private:
  struct Request {
    std::shared_ptr<Transfer> transfer;
    std::function<void(const WebResponse&)> done;
    std::thread worker;
  };

  // Main thread, start of a frame: the worker has posted this as its last step, so the join is immediate.
  void Finish(int id) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    // Moved out and erased before the callback runs, so the callback may start or cancel requests
    // and change the map freely. The local r also keeps the response alive during the call.
    Request r = std::move(it->second);
    requests_.erase(it);
    if (r.worker.joinable()) r.worker.join();
    if (!r.done) return;  // cancelled: nobody is waiting for the answer
    const WebResponse& response = r.transfer->response;
    if (!response.ok() && !response.notModified()) {
      const std::string reason = response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error;
      Log::Warning("Web request failed: " + LoggableAddress(r.transfer->url) + ": " + reason);
    }
    // Failures are delivered too, so the callback has to check the response itself.
    r.done(response);
  }

  std::unordered_map<int, Request> requests_;
};

}  // namespace

int WebGet(const std::string& url, std::function<void(const WebResponse&)> done, WebRequestOptions options) {
  return Engine::Get().GetOrCreateSystem<WebRequests>().Start(url, std::move(done), options);
}

void CancelWebRequest(int id) {
  // Looks the system up without creating it, so cancelling before the first WebGet does nothing.
  if (auto* requests = Engine::Get().FindSystem<WebRequests>()) requests->Cancel(id);
}

std::size_t WebRequestsInFlight() {
  auto* requests = Engine::Get().FindSystem<WebRequests>();
  return requests ? requests->inFlight() : 0;
}

}  // namespace engine
