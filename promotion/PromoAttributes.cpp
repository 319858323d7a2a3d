/*
 * Turns one enciphered promotion document into settings: the text is deciphered and checked,
 * parsed, and each "ADDIDs" element's attributes are written over the caller's values and order
 * tables. The pass-phrase reader only wraps its phrase as a key function and hands over to the
 * other one. Elements write to the same objects in document order, so a later one overwrites an
 * earlier one.
 */
#include "promotion/PromoAttributes.h"

#include <pugixml.hpp>

#include "promotion/PromoDocument.h"

namespace {
constexpr const char* kDefaultPerformanceOrder = "all,all,all,fs,no";
constexpr const char* kDefaultFrameRateOrder = "6,16,22,26,30";

bool HasAny(std::string_view text, std::string_view letters) {
  return text.find_first_of(letters) != std::string_view::npos;
}

// A missing attribute gives its default.
void Apply(const pugi::xml_node& element, XMLType type, PromoValues& v, AdOrderHandler& orders) {
  // The fallback serves only an absent attribute; one that is present but empty gives "" and
  // replaces the default.
  auto text = [&](const std::string& name, const char* fallback = "") {
    return std::string(element.attribute(name.c_str()).as_string(fallback));
  };
  // An account document leaves both addresses and the order tables as they were.
  if (type != XMLType::Acount) {
    v.Game_UR = text("GO_UR");
    v.Account_UR = text("AO_UR");
    orders.Apply(AdOrderHandler::kPerformanceOrder, text("ADPF_AdOrder", kDefaultPerformanceOrder));
    orders.Apply(AdOrderHandler::kFrameRateOrder, text("FPS_AdOrder", kDefaultFrameRateOrder));
    // "CheckAdmb" is read by the original configuration's readers and used by none.
  }
  // Index 0 reads "FULAdA" and index 5 "FULAdF". An absent slot is stored as "", so a value from
  // an earlier document does not survive in it.
  for (std::size_t i = 0; i < v.Fullscreen_Ad.size(); ++i)
    v.Fullscreen_Ad[i] = text("FULAd" + std::string(1, static_cast<char>('A' + i)));
  for (std::size_t i = 0; i < v.ICON_Ad.size(); ++i)
    v.ICON_Ad[i] = text("Pakge" + std::string(1, static_cast<char>('A' + i)));
}
}  // namespace

const char* XMLTypeName(XMLType type) {
  switch (type) {
    case XMLType::local:
      return "local";
    case XMLType::Acount:
      return "Acount";
    case XMLType::Global:
      return "Global";
  }
  return "?";
}

IconSwitch IconSwitchRule(XMLType type, std::string_view value) {
  if (type == XMLType::local) return IconSwitch::Off;
  // One matching letter anywhere decides, and this test comes before the "n" test: in a Global
  // document "not" gives OnAndRebuildLists, "no" gives OffAndEmptyIcons and "False" gives
  // Unchanged.
  if (HasAny(value, "tT")) return IconSwitch::OnAndRebuildLists;
  if (type == XMLType::Global && HasAny(value, "nN")) return IconSwitch::OffAndEmptyIcons;
  return IconSwitch::Unchanged;
}

std::optional<std::string> ReadPromoDocument(std::string_view document, std::string_view passPhrase, XMLType type,
                                             PromoValues& values, AdOrderHandler& orders,
                                             const std::function<void(IconSwitch)>& onIconSwitch) {
  return ReadPromoDocument(document, promo::KeyFromPassPhrase(passPhrase), type, values, orders, onIconSwitch);
}

std::optional<std::string> ReadPromoDocument(std::string_view document, const promo::KeyForSalt& keyFor, XMLType type,
                                             PromoValues& values, AdOrderHandler& orders,
                                             const std::function<void(IconSwitch)>& onIconSwitch) {
  const promo::DecryptResult plain = promo::DecryptDocument(document, keyFor);
  if (!plain.plain) return "cannot be read: " + plain.error;
  pugi::xml_document xml;
  const pugi::xml_parse_result parsed =
      xml.load_buffer(plain.plain->data(), plain.plain->size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)  // the plain-text check has refused this already; kept as a guard
    return std::string("is not well-formed XML: ") + parsed.description();
  // Only direct children of the root count, and the root's own name is not looked at. An absent
  // "CheckAdIcon" reads as "", which means Off for local and Unchanged for the other types.
  for (const pugi::xml_node element : xml.document_element().children("ADDIDs")) {
    Apply(element, type, values, orders);
    if (onIconSwitch) onIconSwitch(IconSwitchRule(type, element.attribute("CheckAdIcon").as_string()));
  }
  return std::nullopt;
}
