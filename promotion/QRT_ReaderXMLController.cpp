#include "promotion/QRT_ReaderXMLController.h"

#include <pugixml.hpp>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/net/WebRequest.h"
#include "promotion/AdOrderHandler.h"
#include "promotion/PromoDocument.h"
#include "promotion/PromotionLinks.h"
#include "promotion/QRT_AdIDs.h"
#include "promotion/QRT_AdIcon_Loader.h"

namespace {
QRT_ReaderXMLController* current = nullptr;

constexpr const char* kDefaultPerformanceOrder = "all,all,all,fs,no";
constexpr const char* kDefaultFrameRateOrder = "6,16,22,26,30";

bool Online() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool HasAny(std::string_view text, std::string_view letters) {
  return text.find_first_of(letters) != std::string_view::npos;
}

void Log(const std::string& text) {
  engine::Log::Info("KV >> " + text);
}
}  // namespace

const char* XMLTypeName(QRT_ReaderXMLController::XMLType type) {
  switch (type) {
    case QRT_ReaderXMLController::XMLType::local:
      return "local";
    case QRT_ReaderXMLController::XMLType::Acount:
      return "Acount";
    case QRT_ReaderXMLController::XMLType::Global:
      return "Global";
  }
  return "?";
}

QRT_ReaderXMLController::QRT_ReaderXMLController() : document(std::make_unique<pugi::xml_document>()) {}
QRT_ReaderXMLController::~QRT_ReaderXMLController() {
  if (current == this) current = nullptr;
}

QRT_ReaderXMLController* QRT_ReaderXMLController::Current() {
  return current;
}

void QRT_ReaderXMLController::Start() {
  current = this;
  QRT_AdIDs::icon_linkKey = "#icon";
  QRT_AdIDs::fullinters_linkKey = "%fulladd";
  settings_ = PromoSettings::Load();
  encryption_password = settings_.passPhrase;
  xmlpath = PromoSettings::DocumentPath().string();
  time_MainLoading = 20;
  ReadLocal();
}

void QRT_ReaderXMLController::OnDestroy() {
  if (request_) engine::CancelWebRequest(request_);
  request_ = 0;
  if (current == this) current = nullptr;
}

void QRT_ReaderXMLController::ReadLocal() {
  type_xml = XMLType::local;
  auto text = engine::Files::ReadAll(xmlpath, settings_.maxDocumentBytes);
  if (!text) {
    Log("the built-in document " + xmlpath + " cannot be read: " + text.error());
    return Finish();
  }
  if (!ReadDocument(*text)) return Finish();
  if (auto* loader = GetComponent<QRT_AdIcon_Loader>()) loader->RememberBuiltIn(ICON_Ad);
  AfterRead();
}

void QRT_ReaderXMLController::Request(const std::string& location) {
  if (location.empty()) {
    Log("xml path is null");
    return Finish();
  }
  if (!PromotionLinks::IsStrictLocation(location)) {
    Log(std::string("the ") + XMLTypeName(type_xml) + " document's location is not an http or https address; ignored");
    return Finish();
  }
  engine::WebRequestOptions options;
  options.timeoutSeconds = settings_.requestTimeoutSeconds;
  options.maxBytes = settings_.maxDocumentBytes;
  request_ = engine::WebGet(
      location,
      [this](const engine::WebResponse& response) {
        request_ = 0;
        if (!response.ok()) {
          engine::Log::Info("KV >> filenotfound");
          return Finish();
        }
        if (!ReadDocument(response.body)) return Finish();
        AfterRead();
      },
      options);
}

bool QRT_ReaderXMLController::ReadDocument(std::string_view text) {
  const promo::DecryptResult plain = promo::DecryptDocument(text, encryption_password);
  if (!plain.plain) {
    Log(std::string("the ") + XMLTypeName(type_xml) + " document cannot be read: " + plain.error);
    return false;
  }
  auto parsed = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result result =
      parsed->load_buffer(plain.plain->data(), plain.plain->size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {  // the plain-text check has already refused what pugixml refuses; kept as a guard
    Log(std::string("the ") + XMLTypeName(type_xml) + " document is not well-formed XML: " + result.description());
    return false;
  }
  document = std::move(parsed);
  for (const pugi::xml_node element : document->document_element().children("ADDIDs")) ApplyAttributes(element);
  return true;
}

void QRT_ReaderXMLController::ApplyAttributes(const pugi::xml_node& element) {
  auto text = [&](const char* name, const char* fallback = "") {
    return std::string(element.attribute(name).as_string(fallback));
  };
  if (type_xml != XMLType::Acount) {
    Game_UR = text("GO_UR");
    Account_UR = text("AO_UR");
    QRT_AdIDs::adorderhandler.Apply(AdOrderHandler::kPerformanceOrder, text("ADPF_AdOrder", kDefaultPerformanceOrder));
    QRT_AdIDs::adorderhandler.Apply(AdOrderHandler::kFrameRateOrder, text("FPS_AdOrder", kDefaultFrameRateOrder));
    (void)text("CheckAdmb");  // read, not used
  }
  for (std::size_t i = 0; i < Fullscreen_Ad.size(); ++i)
    Fullscreen_Ad[i] = text(("FULAd" + std::string(1, static_cast<char>('A' + i))).c_str());
  for (std::size_t i = 0; i < ICON_Ad.size(); ++i)
    ICON_Ad[i] = text(("Pakge" + std::string(1, static_cast<char>('A' + i))).c_str());
  ApplyIconSwitch(text("CheckAdIcon"));
}

void QRT_ReaderXMLController::ApplyIconSwitch(std::string_view value) {
  if (type_xml == XMLType::local) {
    QRT_AdIDs::checkAdIcon = false;
  } else if (HasAny(value, "tT")) {
    QRT_AdIDs::checkAdIcon = true;
    RebuildPromotionLists();
  } else if (type_xml == XMLType::Global && HasAny(value, "nN")) {
    QRT_AdIDs::Iconlist.clear();
    QRT_AdIDs::checkAdIcon = false;
  }
}

void QRT_ReaderXMLController::RebuildPromotionLists() const {
  QRT_AdIDs::Iconlist.clear();
  QRT_AdIDs::FullInst_list.clear();
  auto add = [](const std::string& link, const std::string& key, std::vector<std::string>& list) {
    const std::string package = PromotionLinks::PackageOf(link, key);
    if (!package.empty() && !PromotionLinks::IsInstalled(package)) list.push_back(link);
  };
  for (const std::string& link : ICON_Ad) add(link, QRT_AdIDs::icon_linkKey, QRT_AdIDs::Iconlist);
  for (const std::string& link : Fullscreen_Ad) add(link, QRT_AdIDs::fullinters_linkKey, QRT_AdIDs::FullInst_list);
}

// What follows a document that was read: the next document while online, else the end of the reading.
void QRT_ReaderXMLController::AfterRead() {
  const bool online = Online();
  if (online && type_xml == XMLType::local) {
    engine::Log::Info("KV >> localcomplete");
    type_xml = XMLType::Acount;
    return Request(Account_UR);
  }
  if (online && type_xml == XMLType::Acount) {
    engine::Log::Info("KV >> Accountcomplete");
    type_xml = XMLType::Global;
    return Request(Game_UR);
  }
  if (!online && type_xml == XMLType::local) {
    QRT_AdIDs::is_ParsingDone = false;
    time_MainLoading = 2;
    return Finish();
  }
  if (!online || type_xml != XMLType::Global) {
    QRT_AdIDs::is_ParsingDone = false;
    return Finish();
  }
  QRT_AdIDs::is_ParsingDone = true;
  time_MainLoading = 5;
  is_Available_adscallerobj = true;
  engine::Log::Info("KV >> globalcomplete");
  if (!(!QRT_AdIDs::checkAdIcon && QRT_AdIDs::Ads_Purchase)) engine::Log::Info("adiconloader");
  Finish();
}

// The reading is over: the icon loader takes what was read, and the reader goes.
void QRT_ReaderXMLController::Finish() {
  if (auto* loader = GetComponent<QRT_AdIcon_Loader>()) loader->Load();
  if (current == this) current = nullptr;
  engine::Destroy(this);
}
