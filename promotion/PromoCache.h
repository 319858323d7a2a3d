#pragma once
// The online documents last read, kept in the data folder ("promotion/account.doc", "global.doc") as they
// arrived, still enciphered, with the server's validators (ETag, Last-Modified) beside them: the next
// request asks only for a newer copy, and a restart offline still shows the last promotions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "promotion/PromoAttributes.h"

namespace PromoCache {

struct Kept {
  std::string document;
  std::string etag;          // "" when the server gave none
  std::string lastModified;  // ""  when the server gave none
  // The request header lines that ask for a newer copy than this one.
  std::vector<std::string> ConditionalHeaders() const;
};

// Keeps `document` as the last one of its kind; a failure to write is logged and loses nothing else.
// Validators with characters that do not belong in a header line are not kept.
void Keep(XMLType type, std::string_view document, const std::string& etag, const std::string& lastModified);
// The kept document of that kind, if any (at most `maxBytes`).
std::optional<Kept> Last(XMLType type, std::size_t maxBytes);

}  // namespace PromoCache
