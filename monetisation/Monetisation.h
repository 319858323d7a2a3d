#pragma once
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/ads/HouseAdNetwork.h"

// The monetisation folder's registration: the purchase controller and the advertising manager on
// an object made with scene 0 that lives for the whole run, the checkout and house-ad screens, the
// ad components of the screens that carry them, and the house cards from content.
// app::RegisterGame calls it (again after every Engine::Reset).
void RegisterMonetisation();

inline constexpr const char* kMonetisationObjectName = "Monetisation";
inline constexpr const char* kHouseCardsFile = "ads/cards.json";

// The house cards of content/ads/cards.json; the first bad card is the error.
engine::Result<std::vector<engine::ads::HouseCard>> ParseHouseCards(const std::string& name, const std::string& text);
