// Layout, the pointer ray cast and widget bindings.
#include "platform/Engine.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Builds small canvases in code, feeds them pointer and keyboard input, and checks the layout,
// which widget is reached and what it reports. Widgets are bound to a listener by operation name,
// and the listener logs every call or value in order, so a test compares whole histories. Pointer
// input is queued and delivered in the next frame, which is why Frames(1) comes between an input
// and its check. Canvas coordinates run from the top left of a 1920 x 1080 area with y growing
// downwards.
class Listener : public Behaviour {
 public:
  Listener() {
    Expose("Click", [this] { calls.push_back("Click"); });
    Expose("Other", [this] { calls.push_back("Other"); });
    Expose("OnPress_Gas", [this] { calls.push_back("press"); });
    Expose("OnRelease_Gas", [this] { calls.push_back("release"); });
    Expose("Left", [this] { calls.push_back("left"); });
    // The std::function type states which argument the operation takes: a slider passes a float, a
    // toggle a bool and an input field a string.
    Expose("Volume", std::function<void(float)>([this](float v) { values.push_back(v); }));
    Expose("Sound", std::function<void(bool)>([this](bool v) { calls.push_back(v ? "on" : "off"); }));
    Expose("Name", std::function<void(const std::string&)>([this](const std::string& s) { calls.push_back(s); }));
  }
  std::vector<std::string> calls;
  std::vector<float> values;
};

// Compares with a small margin, as anchors and scales are worked out in floats.
void ExpectRect(const Rect& r, Rect want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 1e-3) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3) << what;
}
}  // namespace

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    listener = CreateGameObject("listener")->AddComponent<Listener>();
  }
  // A test that calls Engine::Reset has to create the listener again, as the click cases below do.
  Listener* listener = nullptr;
};

// Each expected rect follows from its parent's rect, the anchor, the offset and the size.
TEST_F(UiTest, NestedRectsAndAnchorsGiveCanvasRects) {
  GameObject* root = UI::MakeCanvas("Screen");
  GameObject* panel = UI::Element(&root->transform(), "Panel", UI::Placement::At({0, 0}, {100, 50}, {800, 600}));
  // The margin comes off every side: 800 x 600 at (100, 50) becomes 780 x 580 at (110, 60).
  GameObject* inset = UI::Element(&panel->transform(), "Inset", UI::Placement::Fill(10));
  // The anchor also serves as the element's own pivot. The panel ends at (900, 650), so this one
  // ends at (880, 630) and starts at (780, 590).
  GameObject* corner = UI::Element(&panel->transform(), "Corner", UI::Placement::At({1, 1}, {-20, -20}, {100, 40}));
  // Its local position counts from the anchor on the panel's left edge: moved by -320, x is 100 -
  // 320 = -220, while y stays at 50 + 300 - 25 = 325.
  GameObject* strip = UI::Element(&panel->transform(), "Strip", UI::Placement::At({0, 0.5f}, {0, 0}, {50, 50}));
  GameObject* half = UI::Element(&root->transform(), "Half", UI::Placement::Centered({0, 0}, {200, 100}));
  // Scaling works about the centred pivot: 200 x 100 shrinks to 100 x 50 around (960, 540). The
  // child inherits it, so its 20 units cover 10.
  half->transform().SetLocalScale({0.5f, 0.5f, 1});
  GameObject* inHalf = UI::Element(&half->transform(), "InHalf", UI::Placement::At({0, 0}, {0, 0}, {20, 20}));
  // Game code scrolls a strip by its local position.
  strip->transform().SetLocalPosition({-320, 0, 0});

  struct Case {
    GameObject* object;
    Rect want;
  } cases[] = {
      {root, {0, 0, 1920, 1080}},    {panel, {100, 50, 800, 600}}, {inset, {110, 60, 780, 580}},
      {corner, {780, 590, 100, 40}}, {strip, {-220, 325, 50, 50}}, {half, {910, 515, 100, 50}},
      {inHalf, {910, 515, 10, 10}},
  };
  for (const Case& c : cases) ExpectRect(c.object->GetComponent<RectTransform>()->WorldRect(), c.want, c.object->name);
  // The unplaced rect is relative to the pivot, here the bottom right corner, so its origin is
  // negative.
  ExpectRect(corner->GetComponent<RectTransform>()->rect(), {-100, -40, 100, 40}, "local rect");
}

TEST_F(UiTest, TopmostGraphicTakesTheClick) {
  struct Case {
    const char* name;
    bool overlay;         // a lock image after the button, covering it
    bool overlayRaycast;  // its raycastTarget
    bool buttonInteractable;
    bool groupInteractable;   // a canvas group above the button
    bool overlayGroupBlocks;  // a canvas group above the overlay
    bool wantClick;
    // The default lets the rows above the last one leave this value out.
    bool groupEnabled = true;  // the group above the button
  } cases[] = {
      {"plain button", false, true, true, true, true, true},
      {"lock overlay takes it", true, true, true, true, true, false},
      {"overlay without raycast", true, false, true, true, true, true},
      {"overlay under non-blocking group", true, true, true, true, false, true},
      {"non-interactable button", false, true, false, true, true, false},
      {"group not interactable", false, true, true, false, true, false},
      {"disabled group not interactable", false, true, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    // Otherwise the canvases and buttons of earlier cases would still take clicks and be found by
    // name.
    Engine::Reset();
    listener = CreateGameObject("listener")->AddComponent<Listener>();
    GameObject* root = UI::MakeCanvas("Screen");
    GameObject* holder = UI::Element(&root->transform(), "Holder", UI::Placement::Fill());
    auto* group = holder->AddComponent<CanvasGroup>();
    group->interactable = c.groupInteractable;
    // A disabled group has no say, so its interactable = false must not reach the button.
    group->SetEnabled(c.groupEnabled);
    Button* b = UI::MakeButton(&holder->transform(), "Play", UI::Placement::Centered({0, 0}, {300, 100}), "Play",
                               listener, "Click");
    b->interactable = c.buttonInteractable;
    if (c.overlay) {
      // Created after the holder under the same root, so it lies on top of the button.
      GameObject* lockRoot = UI::Element(&root->transform(), "LockGroup", UI::Placement::Fill());
      // When false, the images below this group let the pointer through even if they are ray cast
      // targets themselves.
      lockRoot->AddComponent<CanvasGroup>()->blocksRaycasts = c.overlayGroupBlocks;
      Image* lock = UI::Picture(&lockRoot->transform(), "Lock", UI::Placement::Centered({0, 0}, {400, 200}), "ui/lock");
      lock->raycastTarget = c.overlayRaycast;
    }
    // The middle of the canvas, inside both the 300 x 100 button and the 400 x 200 lock.
    UI::Click({960, 540});
    Frames(1);
    EXPECT_EQ(listener->calls.size(), c.wantClick ? 1u : 0u) << c.name;
    // This query looks at whether the button accepts input, not at whether it is covered: in the
    // lock case it is still listed though it gets no click.
    EXPECT_EQ(!UI::ButtonsBoundTo("Click").empty(), c.buttonInteractable && (c.groupInteractable || !c.groupEnabled))
        << c.name;
    // Destroyed, the group no longer holds the button back.
    Destroy(group);
    Frames(1);
    EXPECT_EQ(!UI::ButtonsBoundTo("Click").empty(), c.buttonInteractable) << c.name << ", group destroyed";
  }
}

TEST_F(UiTest, SortingOrderBeatsCreationOrder) {
  GameObject* top = UI::MakeCanvas("Top", 5);
  GameObject* bottom = UI::MakeCanvas("Bottom", 0);  // created later, but drawn first
  UI::MakeButton(&top->transform(), "A", UI::Placement::Fill(), "", listener, "Click");
  UI::MakeButton(&bottom->transform(), "B", UI::Placement::Fill(), "", listener, "Other");
  UI::Click({500, 500});
  Frames(1);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"Click"});

  // The list runs from back to front, so its last entry is the one a click meets first.
  const auto draw = UI::DrawList();
  ASSERT_EQ(draw.size(), 2u);
  EXPECT_EQ(draw[0]->gameObject().name, "B");
  EXPECT_EQ(draw[1]->gameObject().name, "A");

  // An inactive canvas is neither drawn nor hit, so the same point now reaches the lower button.
  top->SetActive(false);
  UI::Click({500, 500});
  Frames(1);
  EXPECT_EQ(listener->calls.back(), "Other");
}

TEST_F(UiTest, PressAndReleaseBindingsFollowThePointer) {
  GameObject* root = UI::MakeCanvas("HUD");
  // No listener and no operation are given for clicks: this button reports only through BindPress.
  Button* gas =
      UI::MakeButton(&root->transform(), "Gas", UI::Placement::At({1, 1}, {-100, -100}, {150, 150}), "", nullptr, "");
  gas->BindPress(listener, "OnPress_Gas", "OnRelease_Gas");
  // Covers x 100 to 250 and y 830 to 980, so the second finger's point (175, 905) is its centre.
  UI::MakeButton(&root->transform(), "Left", UI::Placement::At({0, 1}, {100, -100}, {150, 150}), "", listener, "Left");
  // The button spans 1670 to 1820 by 830 to 980, so its centre is (1745, 905).
  const Vector2 gasAt = gas->GetComponent<RectTransform>()->WorldRect().Center();

  // The last argument identifies the finger; move and up must use the same one to belong to this
  // press.
  UI::PointerDown(gasAt, 0);
  Frames(1);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"press"});
  EXPECT_TRUE(gas->isPressed());
  // A second finger steers while the first holds the gas.
  UI::Click({175, 905}, 1);
  Frames(1);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"press", "left"}));
  // Sliding off and lifting releases without a click.
  UI::PointerMove({960, 100}, 0);
  UI::PointerUp({960, 100}, 0);
  Frames(1);
  // The release goes to the button that was pressed, although the finger was lifted elsewhere.
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"press", "left", "release"}));
  EXPECT_FALSE(gas->isPressed());
  EXPECT_EQ(UI::ButtonsPressBoundTo("OnPress_Gas"), std::vector<Button*>{gas});
}

TEST_F(UiTest, DirectPressesHoldLikeATouchAndAScreenAboveStillTakesThem) {
  GameObject* hud = UI::MakeCanvas("HUD");
  Button* gas = UI::MakeButton(&hud->transform(), "Gas", UI::Placement::Fill(), "", nullptr, "");
  gas->BindPress(listener, "OnPress_Gas", "OnRelease_Gas");
  const Vector2 at = gas->GetComponent<RectTransform>()->WorldRect().Center();

  // Delivered in the next frame with the held state of a touch.
  UI::PointerDownOn(*gas, 3);
  // The call only queues the press; the binding has not run yet.
  EXPECT_TRUE(listener->calls.empty());
  Frames(1);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"press"});
  EXPECT_TRUE(gas->isPressed());
  UI::PointerUpDirect(at, 3);
  Frames(1);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"press", "release"}));
  EXPECT_FALSE(gas->isPressed());

  // A screen opened above the HUD covers the button: the press goes to the screen, as a finger's.
  GameObject* pause = UI::MakeCanvas("Pause", 10);
  // A full-screen picture is enough to take the press, with no button on it.
  UI::Picture(&pause->transform(), "Dim", UI::Placement::Fill(), "ui/panel");
  UI::PointerDownOn(*gas, 3);
  Frames(1);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"press", "release"}));
  EXPECT_FALSE(gas->isPressed());
  // Lifts the finger again, so the presses below do not start with it still down.
  UI::PointerUpDirect(at, 3);
  Frames(1);
  // Closed again: the button is reached directly, and not while it takes no presses.
  pause->SetActive(false);
  gas->interactable = false;
  UI::PointerDownOn(*gas, 3);
  Frames(1);
  // The refused press leaves no trace: neither a press nor a release is added.
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"press", "release"}));
  gas->interactable = true;
  UI::PointerDownOn(*gas, 3);
  Frames(1);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"press", "release", "press"}));
}

// Guards against a handler that changes the list of bindings being run. The press has to work from
// what was bound when it began.
TEST_F(UiTest, APressThatRebindsItsOwnButtonFiresWhatWasBoundAtThePress) {
  class Rebinder : public Behaviour {
   public:
    Rebinder() {
      // Such a long name does not fit the small buffer inside a std::string, so a stored copy
      // lives on the heap and is really freed by the clear below.
      Expose("OnPress_Rebind_Everything_On_This_Button", [this] {
        ++calls;
        button->onDown.clear();  // gone while it runs, its name with it
        // Adding this many bindings also gives the list reason to move its storage while the
        // handler runs.
        for (int i = 0; i < 20; ++i) button->BindPress(listener, "OnPress_Gas", "");
      });
    }
    Button* button = nullptr;
    Listener* listener = nullptr;
    int calls = 0;
  };
  GameObject* hud = UI::MakeCanvas("HUD");
  Button* b = UI::MakeButton(&hud->transform(), "B", UI::Placement::Fill(), "", nullptr, "");
  auto* rebinder = hud->AddComponent<Rebinder>();
  rebinder->button = b;
  rebinder->listener = listener;
  b->BindPress(rebinder, "OnPress_Rebind_Everything_On_This_Button", "");
  // The first press runs only the rebinder, as the new bindings were not there when it began. The
  // second finds those twenty and nothing else, giving 1 call and 20 entries.
  for (int press = 0; press < 2; ++press) {
    UI::PointerDownOn(*b, 3);
    UI::PointerUpDirect({960, 540}, 3);
    Frames(1);
  }
  EXPECT_EQ(rebinder->calls, 1);
  EXPECT_EQ(listener->calls, std::vector<std::string>(20, "press"));
  // The empty release name must count as no binding, and not be logged as an unknown operation.
  EXPECT_TRUE(log.empty());
}

TEST_F(UiTest, SliderToggleAndInputFieldReportTheirValues) {
  GameObject* root = UI::MakeCanvas("Settings");
  Slider* s = UI::MakeSlider(&root->transform(), "Volume", UI::Placement::At({0, 0}, {0, 0}, {1000, 50}), 0, 1, 0.5f,
                             listener, "Volume");
  // Stored and reported as 1, the upper end of the range, which is why the next call changes
  // nothing.
  s->SetValue(2);  // clamps
  s->SetValue(1);  // no change, no call
  EXPECT_EQ(listener->values, std::vector<float>{1.0f});
  EXPECT_FLOAT_EQ(s->fillImage->fillAmount, 1.0f);
  // The slider is 1000 wide from x 0, so 250 means 0.25 and 750 means 0.75. Both are reported
  // though they arrive in one frame; lifting at the same spot adds no third value.
  UI::PointerDown({250, 25});
  UI::PointerMove({750, 25});
  UI::PointerUp({750, 25});
  Frames(1);
  EXPECT_EQ(listener->values, (std::vector<float>{1.0f, 0.25f, 0.75f}));

  Toggle* t = UI::MakeToggle(&root->transform(), "Sound", UI::Placement::At({0, 0}, {0, 100}, {80, 80}), true, listener,
                             "Sound");
  // The centre of the toggle, which starts on; one click turns it off and hides its graphic.
  UI::Click({40, 140});
  Frames(1);
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(t->graphic->enabled());
  InputField* f = UI::MakeInputField(&root->transform(), "Name", UI::Placement::At({0, 0}, {0, 200}, {400, 80}), "",
                                     listener, "Name");
  UI::Click({200, 240});
  Frames(1);
  // Typing below relies on this focus, so the test stops here if the click did not give it.
  ASSERT_EQ(UI::FocusedInputField(), f);
  f->Type("Ann");
  f->Backspace();
  // Typing and deleting report nothing; the listener gets the text once, on submitting.
  f->Submit();
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"off", "An"}));
  EXPECT_EQ(f->textComponent->text, "An");

  Image* img = UI::Picture(&root->transform(), "Bar", UI::Placement::Fill(), "");
  img->fillAmount = 1.7f;
  EXPECT_FLOAT_EQ(img->fillAmount, 1.0f);
  // Clamping happens at each write: 1.7 was kept as 1, and 1 - 1.5 ends at 0. Had 1.7 been stored,
  // 0.2 would be left.
  img->fillAmount -= 1.5f;
  EXPECT_FLOAT_EQ(img->fillAmount, 0.0f);
}

TEST_F(UiTest, ClickThatDestroysItsScreenIsSafe) {
  class Closer : public Behaviour {
   public:
    Closer() {
      // Takes away the whole canvas, with this component and the button whose click is being
      // handled.
      Expose("Close", [this] { Destroy(&gameObject()); });
    }
  };
  GameObject* root = UI::MakeCanvas("Message");
  auto* closer = root->AddComponent<Closer>();
  Button* ok = UI::MakeButton(&root->transform(), "Ok", UI::Placement::Fill(), "OK", closer, "Close");
  // A second binding on the same click: it must still run after the first has destroyed the
  // screen.
  ok->Bind(listener, "Click");
  UI::Click({10, 10});
  // The click is delivered in the first frame; by the end of the second the screen must be gone.
  Frames(2);
  EXPECT_EQ(Find("Message"), nullptr);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"Click"});
  EXPECT_TRUE(UI::DrawList().empty());
}

TEST_F(UiTest, MaskClipsClicksOutsideTheViewport) {
  GameObject* root = UI::MakeCanvas("Levels");
  GameObject* view = UI::Element(&root->transform(), "View", UI::Placement::At({0, 0}, {0, 0}, {600, 200}));
  view->AddComponent<RectMask>();
  // Much wider than the 600 of the view, so most of it lies outside the mask.
  GameObject* content = UI::Element(&view->transform(), "Content", UI::Placement::At({0, 0}, {0, 0}, {2000, 200}));
  Button* far = UI::MakeButton(&content->transform(), "Tile5", UI::Placement::At({0, 0}, {1600, 0}, {300, 200}), "",
                               listener, "Click");
  UI::Click({1700, 100});  // the tile is there, but outside the viewport
  Frames(1);
  EXPECT_TRUE(listener->calls.empty());
  // Scrolls the tile from x 1600 to x 0, into the view.
  content->transform().SetLocalPosition({-1600, 0, 0});
  // The clip is the mask's own canvas rect, so it stays put while the content scrolls under it.
  ExpectRect(*far->GetComponent<Image>()->ClipRect(), {0, 0, 600, 200}, "clip");
  UI::Click({100, 100});
  Frames(1);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"Click"});
}

// Tab and the arrows walk what a player could click, in reading order; what a screen covers is skipped.
TEST_F(UiTest, KeyboardFocusWalksUncoveredWidgetsInReadingOrder) {
  // The widgets are created in another order than they are read, so walking them as created would
  // fail the test.
  GameObject* menu = UI::MakeCanvas("Menu");
  Button* bottom = UI::MakeButton(&menu->transform(), "Bottom", UI::Placement::Centered({0, 300}, {200, 100}), "",
                                  listener, "Other");
  Button* right =
      UI::MakeButton(&menu->transform(), "Right", UI::Placement::Centered({300, 0}, {200, 100}), "", listener, "Click");
  UI::MakeButton(&menu->transform(), "Left", UI::Placement::Centered({-300, 0}, {200, 100}), "", listener, "Left");
  InputField* name = UI::MakeInputField(&menu->transform(), "Name", UI::Placement::Centered({0, -300}, {300, 80}), "",
                                        listener, "Name");
  std::vector<std::string> order;
  // With no focus yet, the first step lands on the first widget. Rows go from top to bottom, and
  // Left comes before Right in the shared middle row; the fifth step wraps to Name.
  for (int i = 0; i < 5; ++i) order.push_back(UI::MoveKeyboardFocus(1)->gameObject().name);
  EXPECT_EQ(order, (std::vector<std::string>{"Name", "Left", "Right", "Bottom", "Name"})) << "wraps round";
  // Stepping back from the first widget wraps to the last.
  EXPECT_EQ(UI::MoveKeyboardFocus(-1), bottom);
  EXPECT_TRUE(bottom->hasKeyboardFocus());

  // Enter on a button clicks it through the ray cast; on a field it starts the typing.
  UI::SetKeyboardFocus(right);
  EXPECT_TRUE(UI::PressKeyboardFocus(7));
  Frames(1);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"Click"});
  // Other pointer presses end the keyboard focus, as the click at the end of this test shows.
  EXPECT_TRUE(right->hasKeyboardFocus()) << "its own press keeps the focus";
  UI::SetKeyboardFocus(name);
  // Unlike the button's click, the field's typing focus is there at once, without a frame in
  // between.
  EXPECT_TRUE(UI::PressKeyboardFocus(7));
  EXPECT_EQ(UI::FocusedInputField(), name);

  // A dialog over the menu: only its own button can take the focus; a pointer press ends the focus.
  GameObject* dialog = UI::MakeCanvas("Dialog", 5);
  // The shade covers the whole menu, which takes all the widgets below it out of the walk.
  UI::Panel(&dialog->transform(), "Shade", UI::Placement::Fill(), {0, 0, 0, 0.5f});
  Button* ok =
      UI::MakeButton(&dialog->transform(), "Ok", UI::Placement::Centered({0, 0}, {200, 100}), "", listener, "Other");
  // The field still has the focus from before the dialog opened, so the press itself has to check
  // for covering.
  EXPECT_FALSE(UI::PressKeyboardFocus(7)) << "the covered field cannot be pressed";
  EXPECT_EQ(UI::MoveKeyboardFocus(1), ok);
  // With a single candidate, a step wraps round to the same button.
  EXPECT_EQ(UI::MoveKeyboardFocus(1), ok);
  // Hits only the shade and no widget, yet still ends the focus.
  UI::Click({10, 10}, 0);
  Frames(1);
  EXPECT_EQ(UI::KeyboardFocus(), nullptr);
}

// The search goes by what is uncovered: a marked button under another screen does not count.
TEST_F(UiTest, TheTopmostUncoveredCancelButtonIsEscapes) {
  GameObject* menu = UI::MakeCanvas("Menu");
  Button* back = UI::MakeButton(&menu->transform(), "Back", UI::Placement::At({0, 0}, {100, 100}, {150, 100}), "",
                                listener, "Other");
  EXPECT_EQ(UI::TopmostCancelButton(), nullptr) << "no button is a cancel button unless it is marked";
  back->cancel = true;
  EXPECT_EQ(UI::TopmostCancelButton(), back);

  // A question over it, with no cancel of its own: Escape has nothing to press.
  GameObject* question = UI::MakeCanvas("Question", 5);
  UI::Panel(&question->transform(), "Shade", UI::Placement::Fill(), {0, 0, 0, 0.5f});
  UI::MakeButton(&question->transform(), "No", UI::Placement::Centered({0, 0}, {200, 100}), "", listener, "Other");
  // The covered Back button is not used as a fallback, so Escape cannot act on a screen behind the
  // question.
  EXPECT_EQ(UI::TopmostCancelButton(), nullptr);
  Button* close = UI::MakeButton(&question->transform(), "Close", UI::Placement::At({1, 0}, {-100, 100}, {100, 100}),
                                 "", listener, "Click");
  close->cancel = true;
  // Both buttons are marked now, and the one on the upper canvas is chosen.
  EXPECT_EQ(UI::TopmostCancelButton(), close);
}
