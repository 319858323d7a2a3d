#pragma once
// The online documents last read, kept in the data folder ("promotion/account.doc", "global.doc") as they
// arrived, still enciphered, so that a restart offline still shows the last promotions. Without request
// validators (the web requests carry no headers yet) every online read fetches the whole document.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "promotion/PromoAttributes.h"

namespace PromoCache {

// Keeps `document` as the last one of its kind; a failure to write is logged and loses nothing else.
void Keep(XMLType type, std::string_view document);
// The kept document of that kind, if any (at most `maxBytes`).
std::optional<std::string> Last(XMLType type, std::size_t maxBytes);

}  // namespace PromoCache
