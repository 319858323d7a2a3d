#pragma once
// The cross-promotion settings (content/settings/promotion.json) and where the built-in document is.
// For publishers and tests, $STUNTDRIVE_PROMO_DOC (a file) replaces the built-in document and
// $STUNTDRIVE_PROMO_PASSPHRASE its pass phrase. The pass phrase is never written to the log.
#include <cstddef>
#include <filesystem>
#include <string>

struct PromoSettings {
  std::string passPhrase;
  float requestTimeoutSeconds = 10;
  std::size_t maxDocumentBytes = 256u << 10;
  std::size_t maxPictureBytes = 1u << 20;
  float iconCycleSeconds = 4;
  float frameRateSampleSeconds = 10;

  static constexpr const char* kFile = "settings/promotion.json";
  static constexpr const char* kBuiltInDocument = "promotion/Data.xml";
  static constexpr const char* kDocumentVariable = "STUNTDRIVE_PROMO_DOC";

  // The file's values with the environment's overrides; a damaged file is logged and gives an empty
  // pass phrase, so no document can be read.
  static PromoSettings Load();
  // The settings of this run: loaded on first use, and again by Reload at the start of each run.
  static const PromoSettings& Get();
  static void Reload();
  // Parses a settings document; on failure `error` names the file, the place and the fault.
  static bool Parse(const std::string& fileName, const std::string& text, PromoSettings& out, std::string* error);

  // $STUNTDRIVE_PROMO_DOC, else the built-in document in the content folder.
  static std::filesystem::path DocumentPath();
};
