#pragma once
// Reads the promotion configuration: the built-in document, then, when the device is online, the
// account document and the global document whose locations the documents give. Each one is deciphered,
// parsed and applied in turn; a document that cannot be read stops the reading and the values read so
// far stay. The component removes itself when the reading is over.
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "promotion/PromoAttributes.h"
#include "promotion/PromoSettings.h"

// The values read (Fullscreen_Ad, ICON_Ad, Game_UR, Account_UR) are PromoValues'.
class QRT_ReaderXMLController : public engine::Behaviour, public PromoValues {
 public:
  using XMLType = ::XMLType;

  ~QRT_ReaderXMLController() override;

  std::string xmlpath;
  std::string encryption_password;  // never logged
  XMLType type_xml = XMLType::local;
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
  void ReadKeptDocuments();
  void ApplyIconSwitch(IconSwitch change);
  void Finish();

  PromoSettings settings_;
  int request_ = 0;  // web request in flight, 0 when none
};
