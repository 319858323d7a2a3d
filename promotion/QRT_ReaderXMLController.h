#pragma once
// Reads the promotion configuration: the built-in document, then, when the device is online, the
// account document and the global document whose locations the documents give. Each one is deciphered,
// parsed and applied in turn; a document that cannot be read stops the reading and the values read so
// far stay. The component removes itself when the reading is over.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "promotion/PromoSettings.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

class QRT_ReaderXMLController : public engine::Behaviour {
 public:
  enum class XMLType { local = 0, Acount = 1, Global = 2 };

  QRT_ReaderXMLController();
  ~QRT_ReaderXMLController() override;

  std::string xmlpath;
  std::string encryption_password;  // never logged
  XMLType type_xml = XMLType::local;
  std::unique_ptr<pugi::xml_document> document;  // the document read last
  std::array<std::string, 6> Fullscreen_Ad;      // Fullscreen_AdA ... Fullscreen_AdF
  std::array<std::string, 10> ICON_Ad;           // ICON_AdA ... ICON_AdJ
  std::string Game_UR;
  std::string Account_UR;
  float time_MainLoading = 20;
  bool is_Available_adscallerobj = false;

  // The reader of this run while it reads; nullptr before and after.
  static QRT_ReaderXMLController* Current();

  // Deciphers, parses and applies one document of kind `type_xml`; false (with a log line) when it
  // cannot be read.
  bool ReadDocument(std::string_view text);
  // Rebuilds both promotion lists from the links read so far.
  void RebuildPromotionLists() const;

  void Start() override;
  void OnDestroy() override;

 private:
  void ReadLocal();
  void Request(const std::string& location);
  void AfterRead();
  void ApplyAttributes(const pugi::xml_node& element);
  void ApplyIconSwitch(std::string_view value);
  void Finish();

  PromoSettings settings_;
  int request_ = 0;  // web request in flight, 0 when none
};

// The kind of document as the log and `print promotion` write it.
const char* XMLTypeName(QRT_ReaderXMLController::XMLType type);
