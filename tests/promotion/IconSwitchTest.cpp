// The icon switch "CheckAdIcon" by document kind, read straight through the reader.
#include <gmock/gmock.h>

#include "promotion/PromoCipher.h"
#include "promotion/QRT_AdIDs.h"
#include "promotion/QRT_ReaderXMLController.h"
#include "support/EngineFixture.h"

namespace {

using Type = QRT_ReaderXMLController::XMLType;

class IconSwitch : public EngineTest {
 protected:
  void TearDown() override {
    QRT_AdIDs::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(IconSwitch, ByDocumentKindAndValue) {
  const std::string link = "promotion/icon_megaramps#iconcom.stuntdrive.megaramps";
  struct Case {
    Type type;
    const char* value;  // nullptr: no attribute
    bool switchBefore;
    bool switchAfter;
    bool listed;  // the link is in Iconlist afterwards (it was listed before)
  };
  const Case cases[] = {
      {Type::local, "t", true, false, true},      // local: always off, lists untouched
      {Type::local, nullptr, true, false, true},  //
      {Type::Acount, "t", false, true, true},     // rebuilt, with the document's link
      {Type::Acount, "T", false, true, true},     //
      {Type::Acount, "n", true, true, true},      // the account document cannot switch icons off
      {Type::Acount, nullptr, false, false, true}, {Type::Global, "yes", false, false, true},  // neither t nor n
      {Type::Global, "True", false, true, true},                                               //
      {Type::Global, "nope", true, false, false},  // n: the icon list is emptied
      {Type::Global, "Nt", true, true, true},      // t wins over n
      {Type::Global, nullptr, true, true, true},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(XMLTypeName(c.type)) + " " + (c.value ? c.value : "(none)"));
    QRT_AdIDs::Reset();
    QRT_AdIDs::icon_linkKey = "#icon";
    QRT_AdIDs::fullinters_linkKey = "%fulladd";
    QRT_AdIDs::checkAdIcon = c.switchBefore;
    QRT_AdIDs::Iconlist = {link};
    engine::GameObject* o = engine::CreateGameObject("reader");
    auto* reader = o->AddComponent<QRT_ReaderXMLController>();
    reader->encryption_password = "pass";
    reader->type_xml = c.type;
    std::string xml = "<r><ADDIDs PakgeA=\"" + link + "\"";
    if (c.value) xml += std::string(" CheckAdIcon=\"") + c.value + "\"";
    xml += "/></r>";
    ASSERT_TRUE(reader->ReadDocument(*promo::Encrypt(xml, "pass")));
    EXPECT_EQ(QRT_AdIDs::checkAdIcon, c.switchAfter);
    EXPECT_EQ(QRT_AdIDs::Iconlist.size(), c.listed ? 1u : 0u);
    engine::Destroy(o);
    Frames(1);
  }
}

}  // namespace
