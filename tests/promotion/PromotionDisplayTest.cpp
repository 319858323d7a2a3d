// What the player sees: the icons on the loading screens and the menu, and the full-screen promotion.
#include <gmock/gmock.h>

#include "PromoTestGame.h"
#include "core/AdIconHandler.h"
#include "platform/net/WebRequest.h"
#include "promotion/AdIconListner.h"
#include "promotion/FullScreen_IntersController.h"
#include "promotion/MainAdsManagerController.h"
#include "promotion/QRT_AdIcon_Shower.h"

using ::testing::ElementsAre;

namespace {

// Boots the game with prepared promotion documents and checks what reaches the screen: the icon
// pictures, the store page a press opens, the full-screen promotion, and the switches set from the
// measured frame rate. Each test first sets the online state, the documents and any scene or
// prefab of its own, then calls BootAndRead, and only then builds a screen and runs frames so that
// its components can fill in. ReadOnline does the first two steps for a complete online reading.
// This constant is the address to which the expected links append a package name.
const std::string kStore = "https://play.google.com/store/apps/details?id=";

class PromotionDisplay : public PromoGame {
 protected:
  // The local document offers only the horseriding icon and the global one puts megaramps first,
  // so the picture shown tells which list is in use. It returns void because ASSERT_TRUE needs
  // that, and a failed assertion leaves this helper but not the calling test.
  void ReadOnline() {
    UseLocal(Doc({{"AO_UR", server.Url("/account")},
                  {"GO_UR", server.Url("/global")},
                  {"PakgeA", "promotion/icon_horseriding#iconcom.stuntdrive.horseriding"}}));
    server.Serve("/account", Doc({{"CheckAdIcon", "t"}}));
    server.Serve("/global", Doc({{"CheckAdIcon", "t"},
                                 {"PakgeA", "promotion/icon_megaramps#iconcom.stuntdrive.megaramps"},
                                 {"PakgeB", "promotion/icon_horseriding#iconcom.stuntdrive.horseriding"},
                                 {"FULAdA", "promotion/full_megaramps%fulladdcom.stuntdrive.megaramps"},
                                 {"FULAdB", "https://127.0.0.1/full.png%fulladdcom.stuntdrive.horseriding"}}));
    BootAndRead();
    ASSERT_TRUE(QRT_AdIDs::is_ParsingDone);
  }
  // The component type is a parameter because loading screens carry a QRT_AdIcon_Shower and the
  // menu and other screens an AdIconListner. The result is null both when there is no "AdIcon"
  // child and when it lacks that component.
  template <class T>
  static T* IconOn(engine::GameObject& screen) {
    engine::Transform* icon = screen.transform().Find("AdIcon");
    return icon ? icon->gameObject().GetComponent<T>() : nullptr;
  }
};

TEST_F(PromotionDisplay, TheLoadingScreenShowsTheGlobalIconsInTurnAndOpensTheirPages) {
  ReadOnline();
  engine::GameObject* loading = engine::Resources::Instantiate("UI/Loading");
  ASSERT_TRUE(loading);
  Frames(1);
  auto* shower = IconOn<QRT_AdIcon_Shower>(*loading);
  ASSERT_TRUE(shower);
  EXPECT_EQ(shower->ShownPicture(), "promotion/icon_megaramps");
  // One picture change falls within these 4.1 s. The further 4 s below bring the total to 8.1 and
  // a second change, which with two icons is back at the first.
  RunFor(4.1);
  EXPECT_EQ(shower->ShownPicture(), "promotion/icon_horseriding");
  // The press has to open the page of the picture shown at that moment, here the second one, not
  // the first of the list.
  Press("OnPress_AdIcon");
  EXPECT_THAT(links, ElementsAre(kStore + "com.stuntdrive.horseriding"));
  RunFor(4);
  EXPECT_EQ(shower->ShownPicture(), "promotion/icon_megaramps") << "the cycle wraps";
}

TEST_F(PromotionDisplay, OfflineTheMenuShowsTheBuiltInIconsAndTheLoadingIconHides) {
  // No local document is set here, so the built-in one is read, without a pass phrase from the
  // environment.
  unsetenv("STUNTDRIVE_PROMO_PASSPHRASE");
  Online(false);
  BootAndRead();
  engine::Engine::Get().LoadScene(kMenuSceneIndex);
  Frames(2);
  engine::GameObject* layer = engine::Find("PromotionIcons");
  ASSERT_TRUE(layer);
  auto* icon = IconOn<AdIconListner>(*layer);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->ShownPicture(), "promotion/icon_horseriding");
  Press("OnPress_AdIcon");
  EXPECT_THAT(links, ElementsAre(kStore + "com.stuntdrive.horseriding"));

  engine::GameObject* loading = engine::Resources::Instantiate("UI/Loading");
  Frames(1);
  // The shower is there but has an empty picture: unlike the menu's icon, it does not fall back on
  // the built-in ones.
  EXPECT_EQ(IconOn<QRT_AdIcon_Shower>(*loading)->ShownPicture(), "") << "no global document was read";
}

TEST_F(PromotionDisplay, AMenuWithAnIconSlotGetsTheIconThere) {
  Online(false);
  UseLocal(Doc({{"PakgeA", "promotion/icon_megaramps#iconcom.stuntdrive.megaramps"}}));
  // This has to be registered before LoadScene, which then builds this menu, with a slot, under
  // the menu's index.
  engine::Engine::Get().RegisterScene(kMenuSceneIndex, "Menu", [] {
    engine::GameObject* menu = engine::UI::MakeCanvas("MainMenu");
    engine::GameObject* garage = engine::UI::Element(&menu->transform(), "Garage", engine::UI::Placement::Fill());
    engine::UI::Element(&garage->transform(), kAdIconSlotName,
                        engine::UI::Placement::At({1, 0}, {-100, 100}, {150, 150}));
    // The panel is hidden from the start, so the slot has to be found and filled while it is
    // inactive.
    garage->SetActive(false);
  });
  BootAndRead();
  engine::Engine::Get().LoadScene(kMenuSceneIndex);
  Frames(2);
  EXPECT_FALSE(engine::Find("PromotionIcons")) << "no layer of its own when the menu has a slot";
  engine::GameObject* garage = &engine::Find("MainMenu")->transform().Find("Garage")->gameObject();
  ASSERT_FALSE(garage->activeSelf()) << "the slot was filled while its panel was hidden";
  garage->SetActive(true);
  Frames(1);
  auto* icon = IconOn<AdIconListner>(garage->transform().Find(kAdIconSlotName)->gameObject());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->ShownPicture(), "promotion/icon_megaramps");
}

TEST_F(PromotionDisplay, NetworkPicturesAreKeptWhenTheyArePngOrJpegWithinTheLimit) {
  // Only the eight signature bytes are those of a PNG. The picture is judged by how it begins, so
  // the filler behind them does not matter.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of the picture";
  server.Serve("/icon.png", png);
  server.Serve("/photo.jpg", "\xFF\xD8\xFF\xE0 a JPEG");
  server.Serve("/fake.png", "GIF89a not a PNG");
  // The signature is valid, so the 2 MiB of filler alone gets this one refused.
  server.Serve("/huge.png", png + std::string(2 << 20, 'x'));
  UseLocal(Doc({{"AO_UR", server.Url("/account")}, {"GO_UR", server.Url("/global")}}));
  server.Serve("/account", Doc({{"CheckAdIcon", "t"}}));
  server.Serve("/global", Doc({{"CheckAdIcon", "t"},
                               {"PakgeA", server.Url("/icon.png") + "#iconcom.example.a"},
                               {"PakgeB", server.Url("/fake.png") + "#iconcom.example.b"},
                               {"PakgeC", server.Url("/huge.png") + "#iconcom.example.c"},
                               {"PakgeD", server.Url("/photo.jpg") + "#iconcom.example.d"}}));
  BootAndRead();
  // The downloads take real time, so the loop sleeps between frames, and the 20 s cap keeps a
  // stuck request from hanging the test.
  const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (engine::WebRequestsInFlight() > 0 && std::chrono::steady_clock::now() < cap) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Frames(1);
  const auto& icons = Toolbox::AdIconHandler()->GameIcon;
  // Of the four pictures, b fails the signature check and c the size limit, which leaves a and d.
  ASSERT_EQ(icons.size(), 2u);
  for (const std::string& name : icons) {
    EXPECT_TRUE(name.starts_with("data/promo/")) << name;
    // Dropping the five characters of "data/" turns "data/promo/x" into "promo/x", stored as
    // pictures/promo/x.png. The JPEG gets the .png ending as well.
    const auto file = dir / "pictures" / (name.substr(5) + ".png");
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
  }
  // Dropped entries leave no gap and the links stay in step with the icons, so d, the fourth
  // offered, is at index 1.
  EXPECT_EQ(Toolbox::AdIconHandler()->GameLinks[1], kStore + "com.example.d");
  const auto lines = ReaderLog();
  EXPECT_THAT(lines, ::testing::Contains("KV >> the picture of com.example.b is not a PNG or JPEG picture; dropped"));
  EXPECT_THAT(lines, ::testing::Contains("KV >> the picture of com.example.c could not be fetched; not shown"));
}

TEST_F(PromotionDisplay, AScreenWithAnIconSlotGetsTheIconThere) {
  Online(false);
  UseLocal(Doc({{"PakgeA", "promotion/icon_megaramps#iconcom.stuntdrive.megaramps"}}));
  engine::Resources::RegisterPrefab("UI/TestGarage", [](engine::GameObject& root) {
    engine::UI::AddCanvas(root);
    engine::GameObject* panel = engine::UI::Element(&root.transform(), "Panel", engine::UI::Placement::Fill());
    engine::UI::Element(&panel->transform(), kAdIconSlotName, engine::UI::Placement::Centered({0, 0}, {150, 150}));
  });
  BootAndRead();
  engine::GameObject* screen = engine::Resources::Instantiate("UI/TestGarage");
  Frames(1);
  // The path spells out the value of kAdIconSlotName, so a change of that constant has to be
  // repeated here.
  auto* icon = IconOn<AdIconListner>(screen->transform().Find("Panel/AdIconSlot")->gameObject());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->ShownPicture(), "promotion/icon_megaramps");
}

TEST_F(PromotionDisplay, TheFullScreenPromotionShowsOnlyAfterTheGlobalDocument) {
  Online(false);
  // The picture is one of the game's own and needs no download, so only the lack of a global
  // document can hold the promotion back.
  UseLocal(Doc({{"FULAdA", "promotion/full_megaramps%fulladdcom.stuntdrive.megaramps"}}));
  BootAndRead();
  EXPECT_FALSE(Toolbox::AdIconHandler()->ShowFullScreenPromotion());
}

TEST_F(PromotionDisplay, TheFullScreenPromotionOpensTheStorePageAndCloses) {
  ReadOnline();
  ASSERT_TRUE(Toolbox::AdIconHandler()->ShowFullScreenPromotion());
  Frames(2);
  EXPECT_FALSE(Toolbox::AdIconHandler()->ShowFullScreenPromotion()) << "one at a time";
  auto* shown = engine::FindObjectOfType<FullScreen_IntersController>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->picture->sprite, "promotion/full_megaramps");
  Press("OnPress_Open");
  EXPECT_THAT(links, ElementsAre(kStore + "com.stuntdrive.megaramps"));
  Press("OnPress_Close");
  Frames(2);
  EXPECT_FALSE(engine::FindObjectOfType<FullScreen_IntersController>());
  // The next showing skips the picture from the network and comes back to the first.
  ASSERT_TRUE(Toolbox::AdIconHandler()->ShowFullScreenPromotion());
  Frames(2);
  ASSERT_TRUE(engine::FindObjectOfType<FullScreen_IntersController>());
  EXPECT_EQ(engine::FindObjectOfType<FullScreen_IntersController>()->picture->sprite, "promotion/full_megaramps");
}

TEST_F(PromotionDisplay, TheFrameRateOfTheMenuSetsTheSwitchesOnce) {
  Online(false);
  // Thresholds and names pair up by position. 60 fps lies above all five thresholds, so class 4,
  // counted from zero, picks the fifth name, "all".
  UseLocal(Doc({{"FPS_AdOrder", "6,16,22,26,30"}, {"ADPF_AdOrder", "ads,nf,bn,fs,all"}}));
  BootAndRead();
  engine::Engine::Get().LoadScene(kMenuSceneIndex);
  Frames(1);
  // More fast frames than slow ones in the first 10 s: the median is a 60 fps frame. What comes later
  // changes nothing.
  RunFor(5, 1.0 / 60);
  // In the first 10 s about 300 frames run at 60 fps and 120 at 24 fps, so the median is a fast
  // frame, while the mean rate would be near 42. The extra half second carries the run past the
  // end of the sample.
  RunFor(5.5, 1.0 / 24);
  RunFor(6, 1.0 / 5);
  auto* manager = engine::Find(kPromotionObjectName)->GetComponent<MainAdsManagerController>();
  ASSERT_TRUE(manager->measuredFrameRate);
  EXPECT_NEAR(*manager->measuredFrameRate, 60, 0.5);
  EXPECT_EQ(manager->frameRateClass, 4);
  EXPECT_FALSE(QRT_AdIDs::Check_Banner || QRT_AdIDs::Check_FullScreen || QRT_AdIDs::Check_Native);  // "all"
}

}  // namespace
