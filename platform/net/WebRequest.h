#pragma once
// HTTP(S) GET requests: the transfer runs on a worker thread, the answer comes back on the main thread.
// Call these on the main thread. Workers belong to the current engine and are stopped and joined when it
// goes away, so nothing of a request outlives Engine::Reset or the process.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct WebResponse {
  int status = 0;                              // HTTP status of the last answer, 0 when none arrived
  std::string body;                            // cut off at maxBytes
  std::string error;                           // reason text when the transfer failed
  std::map<std::string, std::string> headers;  // of the last answer, names in lower case
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  // The answer to a conditional request whose copy is still current (304): not a failure.
  bool notModified() const { return error.empty() && status == 304; }
};

struct WebRequestOptions {
  double timeoutSeconds = 15;
  std::size_t maxBytes = 8 << 20;
  bool noProxy = false;
  std::vector<std::string> headers = {};  // extra request header lines, e.g. "If-None-Match: \"abc\""
};

// Starts a GET on a worker thread; `done` runs on the main thread at the start of a frame after the
// transfer ends. Only http and https addresses are fetched; anything else completes with an error without
// a transfer. A body larger than maxBytes is cut off and is an error. Returns an id for CancelWebRequest.
int WebGet(const std::string& url, std::function<void(const WebResponse&)> done, WebRequestOptions options = {});

// The owner went away: `done` will not run. The transfer is asked to stop and ends in the background.
void CancelWebRequest(int id);

// Requests of the current engine whose completion has not reached the main thread yet (cancelled ones
// included): lets a caller or a test wait until every transfer has ended.
std::size_t WebRequestsInFlight();

}  // namespace engine
