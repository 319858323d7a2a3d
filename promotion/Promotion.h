#pragma once
// The cross-promotion module's one entry point. RegisterPromotion (again after every Engine::Reset):
// the reader starts with the start-up object, the menu scene and the loading screens get the promoted
// apps' icon, the full-screen promotion's scene is registered, and the menus can show it through
// AdIconHandler::ShowFullScreenPromotion.
//
// How the pieces fit:
// - Documents: the built-in content/promotion/Data.xml (enciphered at build time from Data.plain.xml
//   with the pass phrase of content/settings/promotion.json), then online the account and global
//   documents at the locations it names. $STUNTDRIVE_PROMO_DOC replaces the built-in document and
//   $STUNTDRIVE_PROMO_PASSPHRASE the pass phrase. Online documents are kept in the data folder's
//   promotion/ with their validators (PromoCache).
// - Links: "PICTURE#iconPACKAGE" and "PICTURE%fulladdPACKAGE" (PromotionLinks); pictures are content
//   picture names or http(s) locations, downloaded and kept (PromoPictures).
// - Icons: QRT_AdIcon_Shower on the loading screens (the global document's list), AdIconListner in
//   every "AdIconSlot" element and on the menu (AdIconHandler's arrays, which QRT_AdIcon_Loader fills).
#include <nlohmann/json.hpp>

inline constexpr const char* kPromotionObjectName = "QRT_ReaderXMLController";

void RegisterPromotion();

// The lists, switches and tables, for the runner's `print promotion`.
nlohmann::json PromotionState();
