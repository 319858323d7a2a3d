/*
 * Reads the promotion settings from the content folder, checks each value's range and holds one
 * copy for the process. Load reads the file, hands it to Parse and then applies the environment's
 * pass phrase. Get fills the shared copy on first use and Reload replaces its values.
 */
#include "promotion/PromoSettings.h"

#include <cstdlib>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "promotion/PromoTool.h"

bool PromoSettings::Parse(const std::string& fileName, const std::string& text, PromoSettings& out,
                          std::string* error) {
  auto file = engine::ContentFile::FromText(fileName, text);
  if (!file) {
    if (error) *error = file.error().Message();
    return false;
  }
  engine::ContentReader r(file->root(), fileName);
  // Filled aside and moved to out at the very end, so a failed parse leaves the caller's values as
  // they were.
  PromoSettings s;
  s.passPhrase = r.String("passPhrase");
  if (r.ok() && s.passPhrase.empty()) r.Fail("/passPhrase", "expected a pass phrase, not an empty text");
  s.requestTimeoutSeconds = r.Float("requestTimeoutSeconds", 0.1f, 120);
  // From 1 KiB to 16 MiB (16 << 20 = 16777216).
  s.maxDocumentBytes = static_cast<std::size_t>(r.Int("maxDocumentBytes", 1024, 16 << 20));
  s.maxPictureBytes = static_cast<std::size_t>(r.Int("maxPictureBytes", 1024, 16 << 20));
  s.iconCycleSeconds = r.Float("iconCycleSeconds", 0.5f, 600);
  s.frameRateSampleSeconds = r.Float("frameRateSampleSeconds", 0.5f, 600);
  if (!r.ok()) {
    if (error) *error = r.error()->Message();
    return false;
  }
  out = std::move(s);
  return true;
}

PromoSettings PromoSettings::Load() {
  PromoSettings s;
  const auto text = engine::Files::ReadAll(engine::Files::ContentFolder() / kFile, 64u << 10);
  std::string error;
  if (!text)
    engine::Log::Error(std::string(kFile) + ": " + text.error());
  else if (!Parse(kFile, *text, s, &error))
    engine::Log::Error(error);
  // Applied after the file, so it wins even when the file could not be read; an empty variable
  // counts as unset.
  if (const char* pass = std::getenv(kPromoPassPhraseVariable); pass && *pass) s.passPhrase = pass;
  return s;
}

namespace {
std::optional<PromoSettings>& Cached() {
  static std::optional<PromoSettings> settings;
  return settings;
}
}  // namespace

const PromoSettings& PromoSettings::Get() {
  if (!Cached()) Cached() = Load();
  return *Cached();
}

void PromoSettings::Reload() {
  // Assigns into the same object: a reference taken from Get stays valid and sees the new values.
  Cached() = Load();
}

std::filesystem::path PromoSettings::DocumentPath() {
  if (const char* doc = std::getenv(kDocumentVariable); doc && *doc) return doc;
  return engine::Files::ContentFolder() / kBuiltInDocument;
}
