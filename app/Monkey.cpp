#include "app/Monkey.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/MenuChoices.h"
#include "core/Toolbox.h"
#include "gameplay/Autopilot.h"
#include "gameplay/GameplayController.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/ui/UI.h"
#include "save/DB.h"
#include "save/PrefsRecord.h"
#include "save/Prefs_Data.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_set_death_callback(void (*callback)());
#endif

namespace app {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the tables

// The scenes the monkey jumps to now and then, besides wherever the buttons take it. A scene the
// build does not have (the horse scene, until it lands) is left out. One row a scene.
struct MonkeyScene {
  const char* name;
  const char* sceneName;  // what the engine loads
  int mode;               // lastSelectedGameMode for a level run, -1 for none
  bool freeMode;
  bool toTheEnd = false;  // the autopilot drives the level to its result screen, where the monkey goes on
};
const MonkeyScene kScenes[] = {
    {"menu", "Menu", -1, false},
    {"KORVEX level", "2", 0, false},
    {"TALSORN level", "2", 1, false},
    {"free mode", "2", 0, true},
    {"a level to its result screen", "2", 0, false, true},
    {"horse", "HorseRiderGamePlayScene", -1, false},
};

// The longest the autopilot drives a level to its end.
constexpr long kDriveFrames = 120 * 60;

// Everything that may change the coin balance, and which way: a screen that is open (or opened or
// closed during the action), an operation the action pressed, or the level run's pickups. A change
// with none of its sign present fails the check.
struct CoinSource {
  const char* where;   // "UI/..." a screen, "OnPress_..." an operation, "level run" scene 2
  int sign;            // +1 grants, -1 spends
  bool later = false;  // an operation whose change comes some frames later, once for each press
};
const CoinSource kCoinSources[] = {
    {"UI/LevelComplete", +1},       // the level's reward, again after the double-coins video
    {"UI/LevelFail", +1},           // the consolation coins
    {"UI/DailyReward", +1},         // the day's reward
    {"UI/HouseAd", +1},             // a rewarded video watched to the end
    {"OnPress_Buy", +1, true},      // a coin pack bought at the checkout: the store answers later
    {"UI/Revive", -1},              // a revive paid with coins
    {"UI/OutOfTime", -1},           // more time paid with coins
    {"OnPress_UnlockVehicle", -1},  // a vehicle bought in the garage
    {"level run", +1},              // coins picked up along a level
};

// Buttons that end the run the way a player ends the game; the monkey keeps playing instead.
struct Leave {
  const char* screen;
  const char* operation;
};
const Leave kLeaves[] = {{"UI/Quit", "OnPress_Yes"}};

// Texts typed into fields: empty, accents and emoji, long, and bytes that are not UTF-8.
const char* const kTexts[] = {"",
                              "Zo\xc3\xab \xe8\xbb\x8a \xf0\x9f\x9a\x97",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "\xff\xfe\x80 bad",
                              "Player 1",
                              "#\"'\\"};

// Clock jumps, in minutes: a tick, an hour, a day, a week, and back.
const double kClockJumps[] = {1, 60, 24 * 60, 7 * 24 * 60, -60, -24 * 60};

// A state with no way out: no button a player can press for this long (loading screens and timers end
// long before).
constexpr long kStuckFrames = 90 * 60;

// What to print when the process dies under the monkey: kept ready, since a dying process can only write.
char gDyingLine[256] = "";
void PrintDyingLine() {
  if (gDyingLine[0]) (void)!write(2, gDyingLine, std::strlen(gDyingLine));
}
#if !defined(__SANITIZE_ADDRESS__)
void OnFatalSignal(int sig) {
  PrintDyingLine();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
#endif

// ---------------------------------------------------------------- the run

class Monkey {
 public:
  Monkey(const MonkeyOptions& options, const std::function<void()>& frame)
      : options_(options), frame_(frame), random_(options.seed) {
    for (const MonkeyScene& s : kScenes)
      if (engine::Engine::Get().HasScene(s.sceneName) || std::string(s.sceneName) == "2") scenes_.push_back(&s);
    coinsListener_ = Prefs_Data::AddCoinsListener([this] { OnCoins(); });
    screenObserver_ =
        engine::Resources::AddInstantiateObserver([this](const std::string& path, engine::GameObject& object) {
          if (!path.starts_with("UI/")) return;
          screens_.push_back({engine::Ref<engine::GameObject>(&object), path});
          actionScreens_.insert(path);
          visitedScreens_.insert(path);
        });
    if (Prefs_Data* p = Prefs()) coins_ = p->GoldCoins();
  }
  ~Monkey() {
    Prefs_Data::RemoveCoinsListener(coinsListener_);
    engine::Resources::RemoveInstantiateObserver(screenObserver_);
  }
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // The actions and their checks; an empty text when every check passed, else what failed.
  std::string Play() {
    for (action_ = 1; action_ <= options_.actions; ++action_) {
      std::snprintf(gDyingLine, sizeof gDyingLine, "monkey: the game died at action %ld of seed %llu\n", action_,
                    static_cast<unsigned long long>(options_.seed));
      BeginAction();
      const std::string done = Act();
      Remember(done);
      if (std::string failed = Check(); !failed.empty()) return failed;
    }
    return {};
  }

  void PrintFigures(std::ostream& out) const {
    long granted = 0, spent = 0;
    for (const long c : coinChanges_) (c > 0 ? granted : spent) += c;
    out << "monkey: seed " << options_.seed << ", " << options_.actions << " actions, " << frames_ << " frames\n"
        << "  scenes visited: " << Join(visitedScenes_) << "\n"
        << "  screens visited: " << visitedScreens_.size() << " (" << Join(visitedScreens_) << ")\n"
        << "  operations hit: " << operations_.size() << " (" << Join(operations_) << ")\n"
        << "  coins granted " << granted << ", spent " << -spent << " (" << coinChanges_.size() << " changes)\n"
        << "  checks passed: " << checks_ << "\n";
  }

  void PrintFailure(std::ostream& err, const std::string& failed) const {
    err << "monkey: check failed at action " << action_ << " of seed " << options_.seed << ": " << failed << "\n"
        << "monkey: the last actions (replay: --monkey " << action_ << " --seed " << options_.seed << "):\n";
    for (const std::string& a : recent_) err << "  " << a << "\n";
  }

 private:
  struct Watched {
    engine::Ref<engine::GameObject> object;
    std::string path;
  };

  static Prefs_Data* Prefs() {
    DB* db = Toolbox::DB();
    return db ? &db->prefs : nullptr;
  }

  static std::string Join(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
  }

  long Between(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random_); }
  template <class T>
  T* Pick(const std::vector<T*>& from) {
    return from.empty() ? nullptr : from[static_cast<std::size_t>(Between(0, static_cast<long>(from.size()) - 1))];
  }

  void Frames(long n) {
    for (long i = 0; i < n; ++i) {
      frame_();
      ++frames_;
      NoteScene();
    }
  }

  void NoteScene() {
    const engine::Scene& scene = engine::Engine::Get().activeScene();
    visitedScenes_.insert(scene.name);
    if (scene.buildIndex == 2) actionInLevel_ = true;
  }

  void BeginAction() {
    std::erase_if(screens_, [](const Watched& w) { return !w.object; });
    actionScreens_.clear();
    for (const Watched& w : screens_) actionScreens_.insert(w.path);
    actionOperations_.clear();
    actionInLevel_ = engine::Engine::Get().activeScene().buildIndex == 2;
  }

  // The screen a widget belongs to: the path of the screen object above it, if any.
  std::string ScreenOf(const engine::Component& widget) const {
    for (const engine::Transform* t = &widget.gameObject().transform(); t; t = t->parent())
      for (const Watched& w : screens_)
        if (w.object.get() == &t->gameObject()) return w.path;
    return {};
  }

  bool Leaves(const engine::Button& button) const {
    for (const Leave& leave : kLeaves)
      for (const engine::Binding& b : button.onClick)
        if (b.operation == leave.operation && ScreenOf(button) == leave.screen) return true;
    return false;
  }

  template <class T>
  std::vector<T*> Reachable() const {
    std::vector<T*> found;
    for (T* w : engine::FindObjectsOfType<T>())
      if (w->IsInteractable() && engine::UI::IsUncovered(*w)) found.push_back(w);
    return found;
  }

  std::vector<engine::Button*> Buttons(bool pressBound) const {
    std::vector<engine::Button*> found;
    for (engine::Button* b : Reachable<engine::Button>())
      if ((pressBound ? !b->onDown.empty() : !b->onClick.empty()) && !Leaves(*b)) found.push_back(b);
    return found;
  }

  bool AnyButtonWithinReach() const {
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
      if ((!b->onClick.empty() || !b->onDown.empty()) && b->IsInteractable() && engine::UI::IsUncovered(*b) &&
          !Leaves(*b))
        return true;
    return false;
  }

  static engine::Vector2 Centre(const engine::Selectable& widget) {
    if (auto* rect = widget.GetComponent<engine::RectTransform>()) return rect->WorldRect().Center();
    return {0, 0};
  }

  void Hit(const std::vector<engine::Binding>& bindings) {
    for (const engine::Binding& b : bindings) {
      actionOperations_.insert(b.operation);
      operations_.insert(b.operation);
      for (const CoinSource& source : kCoinSources)
        if (source.later && b.operation == source.where) ++pending_[source.sign];
    }
  }

  static std::string Ops(const std::vector<engine::Binding>& bindings) {
    std::string text;
    for (const engine::Binding& b : bindings) text += (text.empty() ? "" : "+") + b.operation;
    return text.empty() ? "(unbound)" : text;
  }

  // One random action; returns what it did, for the list of last actions.
  std::string Act() {
    const long roll = Between(0, 99);
    if (roll < 50) return Press();
    if (roll < 62) return Hold();
    if (roll < 66) return Slide();
    if (roll < 70) return Flip();
    if (roll < 73) return Type();
    if (roll < 76) return LoseFocus();
    if (roll < 80) return JumpClock();
    if (roll < 99) return Wait();
    return JumpScene();
  }

  std::string Press() {
    engine::Button* b = Pick(Buttons(false));
    if (!b) return Wait();
    const std::string what = "press " + Ops(b->onClick) + " " + ScreenOf(*b);
    Hit(b->onClick);
    engine::UI::PointerDown(Centre(*b), 0);
    engine::UI::PointerUp(Centre(*b), 0);
    Frames(Between(1, 10));
    return what;
  }

  // Driving buttons (and anything else with a press operation), one or two at once, as fingers do.
  std::string Hold() {
    const std::vector<engine::Button*> buttons = Buttons(true);
    if (buttons.empty()) return Wait();
    std::vector<std::pair<engine::Vector2, int>> held;
    std::string what = "hold";
    const long fingers = Between(1, 2);
    for (int finger = 1; finger <= fingers; ++finger) {
      engine::Button* b = Pick(buttons);
      what += " " + Ops(b->onDown);
      Hit(b->onDown);
      held.emplace_back(Centre(*b), finger);
      engine::UI::PointerDown(held.back().first, finger);
    }
    const long frames = Between(10, 90);
    Frames(frames);
    for (const auto& [point, finger] : held) engine::UI::PointerUp(point, finger);
    Frames(1);
    return what + " for " + std::to_string(frames) + " frames";
  }

  std::string Slide() {
    engine::Slider* s = Pick(Reachable<engine::Slider>());
    if (!s) return Wait();
    const float v = std::uniform_real_distribution<float>(s->minValue, s->maxValue)(random_);
    // Described before it acts: the frame may destroy the widget.
    const std::string what = "slider " + Ops(s->onValueChanged) + " " + std::to_string(v);
    Hit(s->onValueChanged);
    s->SetValue(v);
    Frames(1);
    return what;
  }

  std::string Flip() {
    engine::Toggle* t = Pick(Reachable<engine::Toggle>());
    if (!t) return Wait();
    const std::string what = "toggle " + Ops(t->onValueChanged) + (t->isOn() ? " off" : " on");
    Hit(t->onValueChanged);
    t->SetIsOn(!t->isOn());
    Frames(1);
    return what;
  }

  std::string Type() {
    engine::InputField* f = Pick(Reachable<engine::InputField>());
    if (!f) return Wait();
    const char* text = kTexts[Between(0, std::size(kTexts) - 1)];
    const std::string what = "type " + Ops(f->onEndEdit) + " " + Quoted(text);
    Hit(f->onEndEdit);
    f->SetText(text);
    Frames(1);
    return what;
  }

  static std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
      if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  }

  std::string LoseFocus() {
    const long frames = Between(1, 60);
    engine::Engine::Get().SetFocus(false);
    Frames(frames);
    engine::Engine::Get().SetFocus(true);
    Frames(1);
    return "focus off for " + std::to_string(frames) + " frames, then on";
  }

  std::string JumpClock() {
    auto* clock = dynamic_cast<engine::ManualClock*>(&engine::Clock::Source());
    if (!clock) return Wait();
    const double minutes = kClockJumps[Between(0, std::size(kClockJumps) - 1)];
    clock->Move(engine::TimeSpan::FromMinutes(minutes));
    Frames(1);
    return "clock " + std::to_string(static_cast<long>(minutes)) + " minutes";
  }

  std::string Wait() {
    const long frames = Between(10, 90);
    Frames(frames);
    return "wait " + std::to_string(frames) + " frames";
  }

  std::string JumpScene() {
    const MonkeyScene& s = *Pick(scenes_);
    if (s.mode >= 0)
      if (Prefs_Data* p = Prefs()) {
        p->SetLastSelectedGameMode(s.mode);
        p->Set_LastSelectedLevelOfCurrentGameMode(
            static_cast<int>(Between(0, std::max(0, p->Get_LastUnlockedLevelofCurrentGameMode()))));
      }
    MenuChoices::freeMode = s.freeMode;
    if (std::string(s.sceneName) == "2")
      engine::Engine::Get().LoadScene(2);
    else
      engine::Engine::Get().LoadScene(std::string(s.sceneName));
    Frames(Between(2, 60));
    stuckSince_.reset();  // what was watched is gone with the old scene
    if (s.toTheEnd) {
      Autopilot::SetOn(true);
      for (long f = 0; f < kDriveFrames && !LevelOver(); ++f) Frames(1);
      Autopilot::SetOn(false);
    }
    return std::string("scene ") + s.name;
  }

  // The level has ended; while the scene is still loading there is no level yet.
  static bool LevelOver() {
    const GameplayController* game = engine::FindObjectOfType<GameplayController>();
    return game && (game->LevelComplete() || game->LevelFail());
  }

  void OnCoins() {
    Prefs_Data* p = Prefs();
    if (!p) return;
    const long change = static_cast<long>(p->GoldCoins()) - coins_;
    coins_ = p->GoldCoins();
    if (change == 0) return;
    coinChanges_.push_back(change);
    const int sign = change > 0 ? +1 : -1;
    for (const CoinSource& source : kCoinSources) {
      if (source.sign != sign || source.later) continue;
      const std::string where = source.where;
      if (actionScreens_.contains(where) || actionOperations_.contains(where) ||
          (where == "level run" && actionInLevel_))
        return;
    }
    if (pending_[sign] > 0) {
      --pending_[sign];
      return;
    }
    if (coinProblem_.empty())
      coinProblem_ = "the coins went " + std::string(sign > 0 ? "up" : "down") + " by " +
                     std::to_string(std::abs(change)) + " to " + std::to_string(coins_) +
                     " with nothing open or pressed that " + (sign > 0 ? "grants" : "spends") + " coins";
  }

  // After every action. Empty when all pass.
  std::string Check() {
    if (engine::Engine::Get().quitRequested()) return "the game quit";
    ++checks_;
    if (!coinProblem_.empty()) return coinProblem_;
    ++checks_;
    if (std::string problem = SaveProblem(); !problem.empty()) return problem;
    ++checks_;
    // Counted from the first check that found none, so a long action (a level driven to its end) is not
    // taken for time without a way out.
    if (AnyButtonWithinReach())
      stuckSince_.reset();
    else if (!stuckSince_)
      stuckSince_ = frames_;
    else if (frames_ - *stuckSince_ > kStuckFrames)
      return "no button to press for " + std::to_string((frames_ - *stuckSince_) / 60) + " s";
    return {};
  }

  // The save file, when there is one, reads into a record.
  std::string SaveProblem() const {
    const fs::path path = engine::Files::DataFolder() / "data";
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Prefs_Data into;
    if (Prefs_Data* p = Prefs()) into = *p;
    std::string error;
    if (!PrefsRecord::Decode(bytes, into, &error)) return "the save file does not read: " + error;
    return {};
  }

  void Remember(const std::string& done) {
    recent_.push_back(std::to_string(action_) + ": " + done);
    if (recent_.size() > 20) recent_.pop_front();
  }

  const MonkeyOptions& options_;
  const std::function<void()>& frame_;
  std::mt19937_64 random_;
  std::vector<const MonkeyScene*> scenes_;
  int coinsListener_ = 0;
  int screenObserver_ = 0;
  std::vector<Watched> screens_;
  long action_ = 0;
  long frames_ = 0;
  long checks_ = 0;
  long coins_ = 0;
  std::optional<long> stuckSince_;  // the frame of the first check in a row that found no button
  std::string coinProblem_;
  std::set<std::string> actionScreens_;     // open at the start of the action or opened during it
  std::set<std::string> actionOperations_;  // what the action pressed
  bool actionInLevel_ = false;              // scene 2 was on during the action
  std::set<std::string> visitedScenes_, visitedScreens_, operations_;
  std::vector<long> coinChanges_;
  std::map<int, long> pending_;  // by sign: changes pressed for that have not come yet
  std::deque<std::string> recent_;
};

}  // namespace

int RunMonkey(const MonkeyOptions& options, const std::function<void()>& frame, std::ostream& out, std::ostream& err) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps its own signal handlers, which print the report; it calls this before it exits.
  __sanitizer_set_death_callback(PrintDyingLine);
#else
  for (const int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, OnFatalSignal);
#endif
  Monkey monkey(options, frame);
  const std::string failed = monkey.Play();
  gDyingLine[0] = '\0';
  if (!failed.empty()) {
    monkey.PrintFailure(err, failed);
    return kExitMonkeyCheckFailed;
  }
  monkey.PrintFigures(out);
  return 0;
}

}  // namespace app
