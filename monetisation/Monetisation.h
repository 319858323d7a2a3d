#pragma once
// The monetisation folder's registration: the purchase controller and the advertising manager on
// an object made with scene 0 that lives for the whole run, the checkout and house-ad screens, the
// ad components of the screens that carry them, and the house cards from content.
// app::RegisterGame calls it (again after every Engine::Reset).
void RegisterMonetisation();

inline constexpr const char* kMonetisationObjectName = "Monetisation";
inline constexpr const char* kHouseCardsFile = "ads/cards.json";
