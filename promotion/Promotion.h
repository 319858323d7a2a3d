#pragma once
// The cross-promotion module's one entry point. RegisterPromotion (again after every Engine::Reset):
// the reader starts with the start-up object, the menu scene and the loading screens get the promoted
// apps' icon, the full-screen promotion's scene is registered, and the menus can show it through
// AdIconHandler::ShowFullScreenPromotion.
#include <nlohmann/json.hpp>

inline constexpr const char* kPromotionObjectName = "QRT_ReaderXMLController";

void RegisterPromotion();

// The lists, switches and tables, for the runner's `print promotion`.
nlohmann::json PromotionState();
