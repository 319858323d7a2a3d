// The ad-order tables: the frame-rate classes and the performance order's words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "promotion/AdOrderHandler.h"
#include "promotion/MainAdsManagerController.h"
#include "promotion/QRT_AdIDs.h"

using ::testing::ElementsAre;

namespace {

// Checks how comma-separated order texts become tables of entries and what is then read from them.
// Apply splits a text into the table with the given index: table 1 holds the frame-rate bounds
// that FrameRateClass compares a rate with, and table 0 holds the words that Check_AD_performance
// turns into the static switches of QRT_AdIDs. Those switches outlive a single test, so the
// fixture resets them before and after each one.
TEST(AdOrderHandler, AnOrderTextReplacesItsTableOnly) {
  AdOrderHandler h;
  h.Apply(0, "all,fs");
  h.Apply(1, "6,16,22");
  h.Apply(0, "no,,ads");
  EXPECT_THAT(h.Names(0), ElementsAre("no", "", "ads"));
  EXPECT_THAT(h.Names(1), ElementsAre("6", "16", "22"));
  EXPECT_EQ(h.Entry(0, 2), "ads");
  EXPECT_EQ(h.Entry(0, 3), std::nullopt);
  h.Apply(1, "");
  EXPECT_THAT(h.Names(1), ElementsAre(""));
}

TEST(AdOrderHandler, FrameRateClassesAtAndBetweenEveryBoundary) {
  AdOrderHandler h;
  h.Apply(1, "6,16,22,26,30");
  const std::optional<int> none;
  // Entry 1 already belongs to class 1, so 16 gives 1 and not 0. From there on a shared bound
  // stays with the lower class: 26 ends class 2 and 30 ends class 3.
  const std::pair<float, std::optional<int>> cases[] = {
      {0, none},  {5.9f, none}, {6, 0},     {15.9f, 0}, {16, 1},    {19, 1},  {22, 1},  // 22 is in 1-2 first
      {22.5f, 2}, {26, 2},      {26.5f, 3}, {30, 3},    {30.5f, 4}, {240, 4},
  };
  for (const auto& [fps, expected] : cases) EXPECT_EQ(FrameRateClass(h, fps), expected) << fps;
}

TEST(AdOrderHandler, AMissingOrBadFrameRateEntryCountsAs18) {
  AdOrderHandler h;
  h.Apply(1, "6,16");  // entries 2, 3, 4 count as 18
  EXPECT_EQ(h.FrameRateEntry(2), 18);
  EXPECT_EQ(FrameRateClass(h, 17), 1);  // 16 <= 17 <= 18
  EXPECT_EQ(FrameRateClass(h, 18), 1);
  EXPECT_EQ(FrameRateClass(h, 18.5f), 4);  // no pair holds it; >= entry 4
  h.Apply(1, "6,x,22,26,30");
  EXPECT_EQ(h.FrameRateEntry(1), 18);
  // The unreadable entry 1 now counts as 18, so 17 falls between 6 and 18 and gets class 0, where
  // the table above gave it class 1.
  EXPECT_EQ(FrameRateClass(h, 17), 0);
  h.Apply(1, "40,16,22,26,30");  // entry 0 above the rest: nothing below it has a class
  EXPECT_EQ(FrameRateClass(h, 30), std::nullopt);
}

class PerformanceOrder : public ::testing::Test {
 protected:
  void SetUp() override { QRT_AdIDs::Reset(); }
  void TearDown() override { QRT_AdIDs::Reset(); }
};

TEST_F(PerformanceOrder, EachWordSetsTheSwitches) {
  struct Case {
    const char* word;
    bool banner, full, native, purchase;
  };
  const Case cases[] = {
      {"all", false, false, false, false}, {"fs", false, true, false, false}, {"nf", false, true, true, false},
      {"ba", true, false, false, false},   {"bn", true, false, true, false},  {"na", false, false, true, false},
      {"bf", true, true, false, false},    {"no", true, true, true, false},   {"ads", true, true, true, true},
      {"other", true, true, true, false},  {"ALL", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // A purchase blocks later changes, so without this reset the row after "ads" would still find
    // Ads_Purchase set.
    QRT_AdIDs::Reset();
    // The word under test is entry 1; reading entry 0 by mistake would find "no" and fail on the
    // first row.
    QRT_AdIDs::adorderhandler.Apply(0, std::string("no,") + c.word);
    MainAdsManagerController::Check_AD_performance(1);
    EXPECT_EQ(QRT_AdIDs::Check_Banner, c.banner);
    EXPECT_EQ(QRT_AdIDs::Check_FullScreen, c.full);
    EXPECT_EQ(QRT_AdIDs::Check_Native, c.native);
    EXPECT_EQ(QRT_AdIDs::Ads_Purchase, c.purchase);
  }
}

TEST_F(PerformanceOrder, NoSetsAllThreeBackAndAMissingEntryMeansPurchased) {
  QRT_AdIDs::adorderhandler.Apply(0, "all,no");
  MainAdsManagerController::Check_AD_performance(0);
  EXPECT_FALSE(QRT_AdIDs::Check_Banner || QRT_AdIDs::Check_FullScreen || QRT_AdIDs::Check_Native);
  MainAdsManagerController::Check_AD_performance(1);
  EXPECT_TRUE(QRT_AdIDs::Check_Banner && QRT_AdIDs::Check_FullScreen && QRT_AdIDs::Check_Native);
  // The order holds entries 0 and 1 only, so index 4 finds no word.
  MainAdsManagerController::Check_AD_performance(4);
  EXPECT_TRUE(QRT_AdIDs::Ads_Purchase);
  // Once purchased, nothing changes the switches.
  MainAdsManagerController::Check_AD_performance(0);
  EXPECT_TRUE(QRT_AdIDs::Check_Banner && QRT_AdIDs::Check_FullScreen && QRT_AdIDs::Check_Native);
}

}  // namespace
