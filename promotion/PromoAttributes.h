#pragma once
// What one configuration document sets: its "ADDIDs" elements' attributes applied to the reader's
// values and the ad-order tables, and the icon switch it asks for. Pure, so that it is tested and
// fuzzed without the engine.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "promotion/AdOrderHandler.h"
#include "promotion/PromoCipher.h"

// The document being read.
enum class XMLType { local = 0, Acount = 1, Global = 2 };
const char* XMLTypeName(XMLType type);

struct PromoValues {
  std::array<std::string, 6> Fullscreen_Ad;  // Fullscreen_AdA ... Fullscreen_AdF
  std::array<std::string, 10> ICON_Ad;       // ICON_AdA ... ICON_AdJ
  std::string Game_UR;
  std::string Account_UR;
};

// What "CheckAdIcon" does in a document of a kind.
enum class IconSwitch { Unchanged, Off, OnAndRebuildLists, OffAndEmptyIcons };
IconSwitch IconSwitchRule(XMLType type, std::string_view value);

// Deciphers and parses `document`, then applies every "ADDIDs" element under the root in order, calling
// `onIconSwitch` after each element's values are in. The reason when the document cannot be read (then
// nothing is applied).
std::optional<std::string> ReadPromoDocument(std::string_view document, std::string_view passPhrase, XMLType type,
                                             PromoValues& values, AdOrderHandler& orders,
                                             const std::function<void(IconSwitch)>& onIconSwitch);
std::optional<std::string> ReadPromoDocument(std::string_view document, const promo::KeyForSalt& keyFor, XMLType type,
                                             PromoValues& values, AdOrderHandler& orders,
                                             const std::function<void(IconSwitch)>& onIconSwitch);
