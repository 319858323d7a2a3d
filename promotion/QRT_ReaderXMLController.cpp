/*
 * Runs a chain of up to three promotion documents. Start sets the shared link keys and reads the
 * built-in one, then AfterRead chooses the next request from type_xml, which marks both the kind
 * being read and the position in the chain. ReadDocument puts the values into this object and the
 * static state of QRT_AdIDs. The chain ends in Finish, which starts the icon loader and destroys
 * the component.
 */
#include "promotion/QRT_ReaderXMLController.h"

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/net/WebRequest.h"
#include "promotion/PromoCache.h"
#include "promotion/PromotionLinks.h"
#include "promotion/QRT_AdIDs.h"
#include "promotion/QRT_AdIcon_Loader.h"

namespace {
// Cleared only by the reader it points to, so an old reader going away cannot wipe out the
// registration of a newer one.
QRT_ReaderXMLController* current = nullptr;

bool Online() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void Log(const std::string& text) {
  engine::Log::Info("KV >> " + text);
}
}  // namespace

QRT_ReaderXMLController::~QRT_ReaderXMLController() {
  if (current == this) current = nullptr;
}

QRT_ReaderXMLController* QRT_ReaderXMLController::Current() {
  return current;
}

void QRT_ReaderXMLController::Start() {
  current = this;
  // Both keys must be set before ReadLocal, because a document that switches icons on rebuilds the
  // lists with them at once.
  QRT_AdIDs::icon_linkKey = "#icon";
  QRT_AdIDs::fullinters_linkKey = "%fulladd";
  settings_ = PromoSettings::Get();  // loaded afresh as the run started
  encryption_password = settings_.passPhrase;
  xmlpath = PromoSettings::DocumentPath().string();
  // Stays at 20 when the reading stops early; AfterRead lowers it to 2 for an offline start and to
  // 5 after the global document.
  time_MainLoading = 20;
  ReadLocal();
}

void QRT_ReaderXMLController::OnDestroy() {
  // The request's callback captures this, so a pending request must not outlive the component.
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
  // The kept copy supplies conditional headers, so the server can answer that nothing has changed.
  // Those headers are taken before the copy moves into the callback, where its document is parsed
  // in that case.
  auto kept = PromoCache::Last(type_xml, settings_.maxDocumentBytes);
  if (kept) options.headers = kept->ConditionalHeaders();
  request_ = engine::WebGet(
      location,
      [this, kept = std::move(kept)](const engine::WebResponse& response) {
        // Cleared first, because AfterRead may start the next request and store its id here;
        // clearing later would lose that id for OnDestroy.
        request_ = 0;
        if (response.notModified() && kept) {  // the kept copy is still the current one
          if (!ReadDocument(kept->document)) return Finish();
          return AfterRead();
        }
        if (!response.ok()) {
          engine::Log::Info("KV >> filenotfound");
          return Finish();
        }
        if (!ReadDocument(response.body)) return Finish();
        auto header = [&](const char* name) {
          auto it = response.headers.find(name);
          return it == response.headers.end() ? std::string() : it->second;
        };
        // Only a body that was read successfully replaces the kept copy. This must come before
        // AfterRead, which moves type_xml on to the next kind.
        PromoCache::Keep(type_xml, response.body, header("etag"), header("last-modified"));
        AfterRead();
      },
      options);
}

bool QRT_ReaderXMLController::ReadDocument(std::string_view text) {
  const auto error = ReadPromoDocument(text, encryption_password, type_xml, *this, QRT_AdIDs::adorderhandler,
                                       [this](IconSwitch change) { ApplyIconSwitch(change); });
  if (error) Log(std::string("the ") + XMLTypeName(type_xml) + " document " + *error);
  // A kept global document read offline sets globalRead too, although is_ParsingDone stays false
  // then.
  if (!error && type_xml == XMLType::Global)
    if (auto* loader = GetComponent<QRT_AdIcon_Loader>()) loader->globalRead = true;
  return !error;
}

void QRT_ReaderXMLController::ApplyIconSwitch(IconSwitch change) {
  switch (change) {
    case IconSwitch::Unchanged:
      break;
    case IconSwitch::Off:
      QRT_AdIDs::checkAdIcon = false;
      break;
    case IconSwitch::OnAndRebuildLists:
      QRT_AdIDs::checkAdIcon = true;
      RebuildPromotionLists();
      break;
    case IconSwitch::OffAndEmptyIcons:
      QRT_AdIDs::Iconlist.clear();
      QRT_AdIDs::checkAdIcon = false;
      break;
  }
}

void QRT_ReaderXMLController::RebuildPromotionLists() const {
  QRT_AdIDs::Iconlist.clear();
  QRT_AdIDs::FullInst_list.clear();
  // Drops links that yield no package and apps already installed. The whole link is stored, since
  // it is resolved again with the same key when the icon is shown.
  auto add = [](const std::string& link, const std::string& key, std::vector<std::string>& list) {
    const std::string package = PromotionLinks::PackageOf(link, key);
    if (!package.empty() && !PromotionLinks::IsInstalled(package)) list.push_back(link);
  };
  for (const std::string& link : ICON_Ad) add(link, QRT_AdIDs::icon_linkKey, QRT_AdIDs::Iconlist);
  for (const std::string& link : Fullscreen_Ad) add(link, QRT_AdIDs::fullinters_linkKey, QRT_AdIDs::FullInst_list);
}

// What follows a document that was read: the next document while online, else the end of the reading.
void QRT_ReaderXMLController::AfterRead() {
  // Asked once per call, so the branches below agree. If the connection is lost after the account
  // document, the reading ends with is_ParsingDone false.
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
    ReadKeptDocuments();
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

// Offline: the online documents read last time, in their order, so the last promotions still show.
void QRT_ReaderXMLController::ReadKeptDocuments() {
  const auto account = PromoCache::Last(XMLType::Acount, settings_.maxDocumentBytes);
  const auto global = PromoCache::Last(XMLType::Global, settings_.maxDocumentBytes);
  // Both copies are needed; one alone is not applied.
  if (!account || !global) return;
  Log("offline: reading the account and global documents kept from the last time online");
  type_xml = XMLType::Acount;
  if (ReadDocument(account->document)) {
    type_xml = XMLType::Global;
    ReadDocument(global->document);
  }
  type_xml = XMLType::local;
}

// The reading is over: the icon loader takes what was read, and the reader goes.
void QRT_ReaderXMLController::Finish() {
  if (auto* loader = GetComponent<QRT_AdIcon_Loader>()) loader->Load();
  // Dropped at once, so Current() does not depend on when the engine runs OnDestroy.
  if (current == this) current = nullptr;
  engine::Destroy(this);
}
