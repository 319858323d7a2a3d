/*
 * Plays the game from a script and reports what happens as a stream of events. RunHeadless opens
 * the event log, parses the whole script, hooks up observers, boots the game and then hands
 * control to the script, the soak or the monkey. ScriptRun owns those hooks and steps the engine
 * one fixed frame at a time, while its command methods work the user interface through pointer
 * events and widget values. CommandTypes joins the two halves: each verb has a parse function that
 * fills a Command and a run function that acts on it later. A command ends the run early by
 * throwing Stop, which Run turns into the exit code.
 */
#include "app/Runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <type_traits>
#include <vector>

#include "app/Events.h"
#include "app/HorsePrinters.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/Printers.h"
#include "app/Script.h"
#include "app/Soak.h"
#include "gameplay/Autopilot.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/input/ActionInput.h"
#include "platform/input/ActionMap.h"
#include "platform/physics/Physics.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Each frame advances the game by this fixed step, whatever the real speed. The `wait` command
// converts seconds with its own factor of 60, so the two must change together.
constexpr double kFrame = 1.0 / 60.0;

// A script error or failed expect that ends the run.
struct Stop {
  // Becomes the result of Run. A scripted `quit` throws Stop as well, with the success code, so
  // Stop does not always mean failure.
  int code;
};

const char* LevelName(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Info:
      return "info";
    case engine::LogLevel::Warning:
      return "warning";
    case engine::LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enumerators; the switch covers the named levels.
  return "info";
}

// Bytes that are not valid UTF-8 are replaced, because a strict dump would throw and hide the
// failed expect that is being reported.
std::string Text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A written file as the events name it: relative to the data folder when it is inside.
std::string FileName(const fs::path& path) {
  // Purely lexical, so the file need not exist. With the data folder /data, /data/a/b.json becomes
  // a/b.json, while /tmp/x gives ../tmp/x and is therefore reported by its full path. An empty
  // result means no relative path could be formed.
  const fs::path rel = path.lexically_normal().lexically_relative(engine::Files::DataFolder().lexically_normal());
  if (rel.empty() || rel.native().starts_with("..")) return path.string();
  return rel.string();
}

}  // namespace

// The run in progress: the game's observers turned into events, the frames, and what the commands do.
class ScriptRun {
 public:
  // The stream is kept by reference and must outlive the run; the log is shared, because the log
  // sink may still hold it afterwards.
  ScriptRun(std::shared_ptr<EventLog> events, std::ostream& err, std::string scriptName)
      : eventsOwner_(std::move(events)), events_(*eventsOwner_), err_(err), scriptName_(std::move(scriptName)) {}
  // Covers the early returns in RunHeadless, where a failed boot or scene leaves without calling
  // RemoveObservers itself.
  ~ScriptRun() { RemoveObservers(); }

  void InstallObservers() {
    installed_ = true;
    // A repeated install starts without the previous key state; a new one is made at the end, once
    // the action map has been loaded.
    actions_.reset();
    // Lines may come from other threads, even while the run shuts down: the sink keeps the log alive.
    logSink_ = engine::Log::AddSink([events = eventsOwner_](engine::LogLevel level, std::string_view text) {
      events->Emit("log", {{"level", LevelName(level)}, {"text", std::string(text)}});
    });
    // Unlike the log sink, the callbacks below capture `this`, so they must be gone before the
    // runner is destroyed. Whatever is added here needs its counterpart in RemoveObservers.
    auto& e = engine::Engine::Get();
    sceneListener_ = e.AddSceneLoadedListener([this](const engine::Scene& scene) {
      events_.Emit("scene", {{"index", scene.buildIndex}, {"name", scene.name}});
    });
    instantiateObserver_ =
        engine::Resources::AddInstantiateObserver([this](const std::string& path, engine::GameObject& object) {
          if (!path.starts_with("UI/")) return;
          // The Ref does not keep the object alive; it turns empty when the object is destroyed,
          // and that is how CheckScreens notices.
          screens_.push_back({engine::Ref<engine::GameObject>(&object), path});
          events_.Emit("screen", {{"path", path}, {"phase", "created"}});
        });
    audioObserver_ = engine::Audio::AddObserver(
        [this](const engine::AudioSource& source, const engine::AudioClip& clip, bool oneShot) {
          // A looping clip is music, except a vehicle's engine loop, which is a sound of that vehicle.
          const bool music = !oneShot && source.loop && !source.GetComponent<engine::VehicleController>();
          events_.Emit(music ? "music" : "sound", {{"clip", clip.name}, {"output", source.gameObject().name}});
        });
    writeObserver_ = engine::Files::AddWriteObserver([this](const fs::path& path) {
      events_.Emit("save", {{"file", FileName(path)}});
    });
    engine::Application::SetLinkOpener([this](const std::string& url) { events_.Emit("link", {{"url", url}}); });
    // A vehicle's side of a trigger contact (each contact is told once for each side).
    triggerObserver_ = engine::PhysicsWorld::Get().AddTriggerObserver(
        [this](const engine::Collider& self, const engine::Collider& other, engine::TriggerPhase phase) {
          // Stay would repeat for as long as the contact lasts; only its start and end are worth
          // an event.
          if (phase == engine::TriggerPhase::Stay) return;
          // The collider may sit on a child of the vehicle, so the search goes up through the
          // parents. The side that belongs to no vehicle returns here, which leaves one event for
          // a car touching a gate instead of two.
          const auto* vehicle = self.GetComponentInParent<engine::VehicleController>();
          if (!vehicle) return;
          events_.Emit("trigger", {{"tag", other.gameObject().tag},
                                   {"object", other.gameObject().name},
                                   {"phase", engine::TriggerPhaseName(phase)},
                                   {"vehicle", vehicle->gameObject().name}});
        });
    analyticsObserver_ = engine::Analytics::AddObserver([this](const nlohmann::json& event) {
      // The fields become top-level members of the event. An analytics value that is not an object
      // still produces an event, just without fields.
      OrderedJson fields = OrderedJson::object();
      if (event.is_object())
        for (auto it = event.begin(); it != event.end(); ++it) fields[it.key()] = it.value();
      events_.Emit("analytics", fields);
    });
    // Every full-screen house ad shown and ended.
    engine::ads::HouseAdNetwork::Get().SetObserver(
        [this](const std::string& phase, engine::ads::AdFormat format, const std::string& card) {
          // Any format other than Rewarded is written as interstitial, so a new format would need
          // its own name here.
          events_.Emit("ad", {{"phase", phase},
                              {"format", format == engine::ads::AdFormat::Rewarded ? "rewarded" : "interstitial"},
                              {"card", card}});
        });
    // Keys go through the desktop's action map; read now so its problems are logged as events.
    engine::ActionMap::Load();
    actions_.emplace();
  }

  void RemoveObservers() {
    // Makes a second call harmless: RunHeadless removes the observers explicitly and the
    // destructor then calls this again.
    if (!installed_) return;
    installed_ = false;
    engine::Log::RemoveSink(logSink_);
    engine::Engine::Get().RemoveSceneLoadedListener(sceneListener_);
    engine::Resources::RemoveInstantiateObserver(instantiateObserver_);
    engine::Audio::RemoveObserver(audioObserver_);
    engine::Files::RemoveWriteObserver(writeObserver_);
    // The link opener and the ad observer are single slots rather than lists, so they are cleared
    // with null instead of an id.
    engine::Application::SetLinkOpener(nullptr);
    engine::Analytics::RemoveObserver(analyticsObserver_);
    engine::ads::HouseAdNetwork::Get().SetObserver(nullptr);
    // The physics world is looked up as a system that may be absent; in that case there is no
    // registration left to take back.
    if (auto* world = engine::Engine::Get().FindSystem<engine::PhysicsWorld>())
      world->RemoveTriggerObserver(triggerObserver_);
  }

  // Runs one frame and reports what it destroyed.
  void Frame() {
    auto& e = engine::Engine::Get();
    // Events during the frame carry its number and the real time at its end.
    events_.SetClock(e.frameCount() + 1, e.unscaledTime() + kFrame);
    if (actions_) actions_->Update();  // as the desktop does before each frame
    e.Tick(kFrame);
    // Replaces the prediction with the engine's own values, which CheckScreens and anything sent
    // between frames then use.
    events_.SetClock(e.frameCount(), e.unscaledTime());
    CheckScreens();
  }

  void CheckScreens() {
    // The predicate also sends the event. Since a reported entry is erased in the same pass, each
    // destroyed screen is announced once. Destruction is found by polling, so it is reported at
    // the end of the frame and not at the moment it happens.
    std::erase_if(screens_, [this](const Watched& w) {
      if (w.object) return false;
      events_.Emit("screen", {{"path", w.path}, {"phase", "destroyed"}});
      return true;
    });
  }

  bool QuitRequested() const { return engine::Engine::Get().quitRequested(); }

  // Runs the commands and returns the exit code. Once the game has quit by itself no more frames run and input goes
  // nowhere, but print and expect lines still read the state it left, so a check after a quit is never skipped unseen.
  int Run(const std::vector<Command>& commands) {
    try {
      for (const Command& c : commands) {
        // Fail has no command to look at, so it takes its line number from here.
        line_ = c.line;
        // A quit is noticed before the next command, so the line in the event is that of the
        // command about to run, not of the one that made the game quit.
        if (!gameQuit_ && QuitRequested()) {
          gameQuit_ = true;
          events_.Emit("quit", {{"by", "game"}, {"line", c.line}});
        }
        // Commands are skipped rather than ending the loop, because a later print or expect must
        // still run.
        if (gameQuit_ && !c.type->afterGameQuit) continue;
        c.type->run(*this, c);
      }
    } catch (const Stop& stop) {
      return stop.code;
    }
    // Catches a quit caused by the last command, after which the loop has no further turn to
    // notice it.
    if (!gameQuit_ && QuitRequested()) events_.Emit("quit", {{"by", "game"}});
    return kExitOk;
  }

  void Frames(long n) {
    // The check comes before each frame, so a quit during a long wait cuts it short at once.
    for (long i = 0; i < n && !QuitRequested(); ++i) Frame();
  }

  // Ends the run with the script error code. Being noreturn, it lets callers such as Widget and
  // Clock go on without handling the failed case.
  [[noreturn]] void Fail(const std::string& message) {
    err_ << scriptName_ << ":" << line_ << ": " << message << "\n";
    events_.Emit("error", {{"line", line_}, {"message", message}});
    throw Stop{kExitScriptError};
  }

 private:
  struct Watched {
    engine::Ref<engine::GameObject> object;
    std::string path;
  };

  static engine::Vector2 Centre(const engine::Selectable& widget) {
    // A widget without a RectTransform has no place on screen and yields the origin.
    if (auto* rect = widget.GetComponent<engine::RectTransform>()) return rect->WorldRect().Center();
    return {0, 0};
  }

  // The operations the active widgets of a kind are bound to, for error messages.
  template <class T>
  static std::string BoundOperations() {
    std::vector<std::string> ops;
    for (T* w : engine::FindObjectsOfType<T>()) {
      // Widgets that cannot be used now are left out, so the message offers only operations the
      // script could reach at this moment.
      if (!w->IsInteractable()) continue;
      auto add = [&](const std::vector<engine::Binding>& list) {
        for (const engine::Binding& b : list)
          if (b.target && std::find(ops.begin(), ops.end(), b.operation) == ops.end()) ops.push_back(b.operation);
      };
      // Buttons have two lists because `press` works on clicks and `hold` on press operations;
      // either may be what the script meant.
      if constexpr (std::is_same_v<T, engine::Button>) {
        add(w->onClick);
        add(w->onDown);
      } else if constexpr (std::is_same_v<T, engine::InputField>) {
        add(w->onEndEdit);
        add(w->onValueChanged);
      } else {
        add(w->onValueChanged);
      }
    }
    std::string text;
    for (const std::string& op : ops) text += (text.empty() ? "" : ", ") + op;
    return text.empty() ? "none is active" : "active: " + text;
  }

  // Picks the widget numbered `index`, counting from 1, or fails with a message that says what is
  // available instead.
  template <class T>
  T* Widget(const std::vector<T*>& found, const Command& c, int index, const char* what) {
    if (found.empty())
      Fail("no active " + std::string(what) + " bound to " + c.action + " (" + BoundOperations<T>() + ")");
    // With two matching buttons, `press X 3` fails here with "only 2 active buttons". The index
    // must be at least 1, as the subtraction below relies on it; ParseButton enforces that for
    // numbers it reads.
    if (static_cast<std::size_t>(index) > found.size())
      Fail("only " + std::to_string(found.size()) + " active " + what + (found.size() == 1 ? "" : "s") + " bound to " +
           c.action + ", not " + std::to_string(index));
    return found[index - 1];
  }

 public:
  // ---- what the commands do (the table below names them) ----

  void Press(const Command& c) {
    engine::Button* b = Widget(engine::UI::ButtonsBoundTo(c.action), c, c.index, "button");
    // The position is taken before the click, since the click's own operation may remove the
    // button.
    const engine::Vector2 p = Centre(*b);
    engine::UI::PointerDown(p, kClickPointer);
    engine::UI::PointerUp(p, kClickPointer);
    // Down and up both arrive before this frame, so a press costs the script exactly one frame.
    Frame();
  }

  void Hold(const Command& c) {
    engine::Button* b = Widget(engine::UI::ButtonsPressBoundTo(c.action), c, c.index, "button");
    // Keyed by operation, so one operation can be held only once, even if several buttons carry
    // it. The point and pointer are stored because Release must end the same touch.
    auto [it, added] = held_.try_emplace(c.action, Held{Centre(*b), nextPointer_});
    if (!added) Fail(c.action + " is already held");
    // Advanced after each successful hold and never reused, so different holds act like separate
    // fingers.
    ++nextPointer_;
    engine::UI::PointerDown(it->second.point, it->second.pointer);
    Frame();
  }

  void Release(const Command& c) {
    auto it = held_.find(c.action);
    if (it == held_.end()) Fail(c.action + " is not held (hold it first)");
    // Lets go at the remembered point and does not search for the button, which may have moved or
    // vanished during the hold.
    engine::UI::PointerUp(it->second.point, it->second.pointer);
    held_.erase(it);
    Frame();
  }

  // Slider, Toggle and Type use the first matching widget and run no frame themselves, so
  // per-frame reactions wait for a later command such as `frames 1`.
  void Slider(const Command& c) { Widget(engine::UI::SlidersBoundTo(c.action), c, 1, "slider")->SetValue(c.number); }
  void Toggle(const Command& c) { Widget(engine::UI::TogglesBoundTo(c.action), c, 1, "toggle")->SetIsOn(c.on); }
  void Type(const Command& c) {
    Widget(engine::UI::InputFieldsBoundTo(c.action), c, 1, "input field")->SetText(c.text);
  }

  // The same path as the desktop's keys: the key's action presses its on-screen button.
  void Key(const Command& c) {
    // The action's Update is called at the start of the next Frame, so a key going down and up
    // needs a frame between the two commands to be seen as held.
    if (actions_) actions_->Key(c.key, c.on);
  }

  engine::ManualClock& Clock() {
    // Only a ManualClock can be moved; with any other time source, `clock` is a script error.
    auto* clock = dynamic_cast<engine::ManualClock*>(&engine::Clock::Source());
    if (!clock) Fail("the clock cannot be moved in this run");
    return *clock;
  }

  void MoveClock(const Command& c) {
    engine::ManualClock& clock = Clock();
    // The calendar runs from 0001-01-01 to 9999-12-31: a move past either end would print nonsense.
    const int64_t ticks = engine::Clock::Now().Ticks();
    const int64_t move = c.move.Ticks();
    // Each end is tested without overflow. Going back, ticks is not negative, so the sum is in
    // range: 100 with a move of -150 gives -50 and is refused. Going forward, the move is
    // subtracted from the maximum, because adding it to ticks could overflow.
    if ((move < 0 && ticks + move < 0) || (move > 0 && ticks > engine::DateTime::MaxTicks - move))
      Fail("the clock cannot move " + c.verb + " " + c.text + " from " + engine::Clock::Now().ToString() +
           " (it runs from 0001-01-01T00:00:00 to 9999-12-31T23:59:59)");
    clock.Move(c.move);
  }

  void SetClock(const Command& c) { Clock().Set(c.at); }

  // The qualifier is needed: inside this class a plain Print would find this method and not the
  // printer function.
  void Print(const Command& c) { events_.Emit("print", {{"what", c.what}, {"value", app::Print(c.request)}}); }

  // The value read is reported as a print event whether or not it matches; an expect event follows
  // only on a mismatch, which also ends the run.
  void Expect(const Command& c) {
    const nlohmann::json value = app::Print(c.request);
    events_.Emit("print", {{"what", c.what}, {"value", value}});
    if (JsonMatches(c.expected, value)) return;
    err_ << scriptName_ << ":" << c.line << ": expect " << c.what << ": expected " << Text(c.expected) << ", got "
         << Text(value) << "\n";
    events_.Emit("expect", {{"line", c.line}, {"what", c.what}, {"expected", c.expected}, {"value", value}});
    throw Stop{kExitExpectFailed};
  }

  // `ads finish|close`: the full-screen ad on screen is watched to the end or closed early.
  void EndAd(const Command& c) {
    auto& network = engine::ads::HouseAdNetwork::Get();
    // Ending an ad needs one on screen, so a script must first bring it up and must not finish the
    // same one twice.
    if (!network.showing()) Fail("no full-screen ad is showing (ads " + c.text + ")");
    network.EndShowing(c.text == "finish");
    Frame();
  }

  void Place(const Command& c) {
    // A placement that cannot be made ends the run as a script error, carrying the reason it
    // returned.
    if (auto placed = PlaceVehicleBefore(c.text, 5); !placed) Fail("place " + c.text + ": " + placed.error());
    Frame();
  }

  // Ends the script successfully and leaves the commands after it unread. If the game has already
  // quit, no second quit event is sent.
  [[noreturn]] void Quit() {
    if (!gameQuit_) {
      events_.Emit("quit", {{"by", "script"}});
      engine::Engine::Get().Quit();
    }
    throw Stop{kExitOk};
  }

 private:
  // What Release needs to end the touch that Hold began.
  struct Held {
    engine::Vector2 point;
    int pointer;
  };
  static constexpr int kClickPointer = 0;

  // Must stay declared before events_, which is initialised from it; members are initialised in
  // declaration order.
  std::shared_ptr<EventLog> eventsOwner_;
  EventLog& events_;
  std::ostream& err_;
  std::string scriptName_;
  bool installed_ = false;
  int logSink_ = 0;
  int sceneListener_ = 0;
  int instantiateObserver_ = 0;
  int audioObserver_ = 0;
  int writeObserver_ = 0;
  int analyticsObserver_ = 0;
  int triggerObserver_ = 0;
  int line_ = 0;
  std::vector<Watched> screens_;
  std::map<std::string, Held> held_;  // by operation; each hold has a pointer of its own
  // Starts above kClickPointer, so a `press` during a hold does not lift the held pointer.
  int nextPointer_ = 1;
  bool gameQuit_ = false;
  std::optional<engine::ActionInput> actions_;  // `key`: the desktop's keys-to-actions path
};

// ---------------------------------------------------------------- the commands

namespace {

// `press ACTION [N]`, `hold ACTION [N]`, `release ACTION`: the operation and which button.
void ParseButton(ScriptWords& w, Command& c) {
  c.action = w.Need("operation");
  // Without a number the command keeps its default index. The lower limit of 1 protects the lookup
  // in Widget.
  if (!w.AtEnd()) c.index = static_cast<int>(w.NeedWhole("button number", 1, 10000));
  w.End(c.verb);
}

void ParsePrint(ScriptWords& w, Command& c) {
  const std::size_t start = w.position();
  c.request = ParseWhatName(w.Need("what to print"));
  // at() throws for an unknown name, so ParseWhatName must return only names in the table. Scripts
  // are parsed before the game boots, which means a printer has to be added before then to be
  // usable in one.
  if (Printers().at(c.request.name).takesArgument) {
    // The argument is the rest of the line, so a name with spaces needs no quotes. Quoted text is
    // unquoted when possible and otherwise kept as written.
    std::string arg = w.Rest();
    if (!arg.empty() && arg.front() == '"')
      if (auto unquoted = ScriptWords::Unquote(arg)) arg = *unquoted;
    if (arg.empty()) throw BadLine{"print " + c.request.name + " needs a name"};
    c.request.argument = arg;
  }
  w.End(c.verb);
  // The request as the script wrote it, which is how the print event names it.
  c.what = ScriptWords::Trim(w.text().substr(start));
}

void ParseExpect(ScriptWords& w, Command& c) {
  const std::size_t start = w.position();
  c.request = ParseWhatName(w.Need("what to expect"));
  // One argument is read here and not the rest of the line as in ParsePrint, because the expected
  // value still follows.
  if (Printers().at(c.request.name).takesArgument) c.request.argument = w.Need("name for " + c.request.name);
  const std::size_t valueStart = w.position();
  // Cut out between the two positions: `expect object Car null` gives "object Car" here and leaves
  // "null" as the value.
  c.what = ScriptWords::Trim(w.text().substr(start, valueStart - start));
  const std::string value = w.Rest();
  if (value.empty()) throw BadLine{"expect " + c.what + " needs the value it expects"};
  // JSON when it reads as JSON, else the text itself.
  c.expected = nlohmann::json::parse(value, nullptr, false);
  if (c.expected.is_discarded()) c.expected = value;
}

void ParseClock(ScriptWords& w, Command& c) {
  const std::string arg = w.Need("+1d2h3m4s or set YYYY-MM-DDTHH:MM:SS");
  if (arg == "set") {
    const std::string when = w.Need("time as YYYY-MM-DDTHH:MM:SS");
    auto t = ParseWallClock(when);
    if (!t) throw BadLine{"clock set needs a time as YYYY-MM-DDTHH:MM:SS, not '" + when + "'"};
    c.at = *t;
    // The run function tells the two forms apart by this word; for a move, the text also goes into
    // the error message.
    c.text = "set";
  } else {
    auto span = ParseClockMove(arg);
    if (!span) throw BadLine{"clock takes +1d2h3m4s (days, hours, minutes, seconds) or set T, not '" + arg + "'"};
    c.move = *span;
    c.text = arg;
  }
  w.End(c.verb);
}

// `store answer approve|cancel|fail|unavailable|dialog`, `store init ok|fail`.
void ParseStore(ScriptWords& w, Command& c) {
  c.text = w.Need("answer or init");
  if (c.text == "answer") {
    // The answer is checked here so that a typo stops the script before the game starts and
    // RunStore can rely on one of the five words.
    c.action = w.Need("approve, cancel, fail, unavailable or dialog");
    if (c.action != "approve" && c.action != "cancel" && c.action != "fail" && c.action != "unavailable" &&
        c.action != "dialog")
      throw BadLine{"store answer takes approve, cancel, fail, unavailable or dialog, not '" + c.action + "'"};
  } else if (c.text == "init") {
    c.on = w.NeedSwitch("ok", "fail");
  } else {
    throw BadLine{"store takes answer or init, not '" + c.text + "'"};
  }
  w.End(c.verb);
}

void RunStore(const Command& c) {
  auto& store = engine::store::LocalStore::Get();
  if (c.text == "init") {
    store.SetAvailable(c.on);
    return;
  }
  using A = engine::store::CheckoutAnswer;
  // No scripted answer takes the place of an earlier one, so `dialog` undoes a previous `store
  // answer`.
  if (c.action == "dialog") store.SetScriptedAnswer(std::nullopt);
  if (c.action == "approve") store.SetScriptedAnswer(A::Approve);
  if (c.action == "cancel") store.SetScriptedAnswer(A::Cancel);
  if (c.action == "fail") store.SetScriptedAnswer(A::Fail);
  if (c.action == "unavailable") store.SetScriptedAnswer(A::Unavailable);
}

// `ads fill on|off`, `ads finish|close`.
void ParseAds(ScriptWords& w, Command& c) {
  c.text = w.Need("fill, finish or close");
  if (c.text == "fill")
    c.on = w.NeedSwitch("on", "off");
  else if (c.text != "finish" && c.text != "close")
    throw BadLine{"ads takes fill on|off, finish or close, not '" + c.text + "'"};
  w.End(c.verb);
}

}  // namespace

const std::vector<CommandType>& CommandTypes() {
  using W = ScriptWords;
  using R = ScriptRun;
  using C = Command;
  // Built on the first call and kept for the whole program, since parsed commands refer to their
  // type while they run. An entry holds the verb, the parser, the action and, where given, the
  // flag that lets it run after the game has quit.
  static const std::vector<CommandType> table = {
      {"wait",
       [](W& w, C& c) {
         const double seconds = w.NeedNumber("seconds");
         // The limit keeps the frame count at 60 million, which fits even a 32-bit long.
         if (seconds < 0 || seconds > 1e6) throw BadLine{"wait takes 0 to 1000000 seconds"};
         // Rounded to the nearest frame: `wait 2.5` is 150 frames, `wait 0.01` is 1, and `wait
         // 0.005` is 0.3 and so runs none.
         c.frames = std::lround(seconds * 60.0);
         w.End(c.verb);
       },
       [](R& r, const C& c) { r.Frames(c.frames); }},
      {"frames",
       [](W& w, C& c) {
         c.frames = w.NeedWhole("frame count", 0, 100'000'000);
         w.End(c.verb);
       },
       [](R& r, const C& c) { r.Frames(c.frames); }},
      {"press", ParseButton, [](R& r, const C& c) { r.Press(c); }},
      {"hold", ParseButton, [](R& r, const C& c) { r.Hold(c); }},
      {"release", ParseButton, [](R& r, const C& c) { r.Release(c); }},
      {"slider",
       [](W& w, C& c) {
         c.action = w.Need("operation");
         c.number = static_cast<float>(w.NeedNumber("slider value"));
         w.End(c.verb);
       },
       [](R& r, const C& c) { r.Slider(c); }},
      {"toggle",
       [](W& w, C& c) {
         c.action = w.Need("operation");
         c.on = w.NeedSwitch("on", "off");
         w.End(c.verb);
       },
       [](R& r, const C& c) { r.Toggle(c); }},
      {"type",
       [](W& w, C& c) {
         c.action = w.Need("operation");
         const std::string rest = w.Rest();
         if (rest.empty()) throw BadLine{"type needs a text (\"\" for an empty one)"};
         // Unquoted text is taken to the end of the line. Text that begins with a quote must be a
         // valid quoted string, so it is an error here, while ParsePrint would keep it as it
         // stands.
         if (rest.front() != '"') {
           c.text = rest;
           return;
         }
         auto unquoted = W::Unquote(rest);
         if (!unquoted) throw BadLine{"bad quoted text " + rest};
         c.text = *unquoted;
       },
       [](R& r, const C& c) { r.Type(c); }},
      {"key",
       [](W& w, C& c) {
         const std::string name = w.Need("key name");
         c.key = engine::ParseKeyName(name);
         // None doubles as the answer for an unknown name, so it can never be scripted as a key.
         if (c.key == engine::Key::None)
           throw BadLine{"unknown key '" + name + "' (keys: " + engine::KeyNamesText() + ")"};
         c.on = w.NeedSwitch("down", "up");
         w.End(c.verb);
       },
       [](R& r, const C& c) { r.Key(c); }},
      {"wheel",
       [](W& w, C& c) {
         c.number = static_cast<float>(w.NeedNumber("wheel notches (positive up)"));
         w.End(c.verb);
       },
       [](R&, const C& c) { engine::Input::AddScrollWheel(c.number); }},
      {"focus",
       [](W& w, C& c) {
         c.on = w.NeedSwitch("on", "off");
         w.End(c.verb);
       },
       [](R&, const C& c) { engine::Engine::Get().SetFocus(c.on); }},
      {"quit", [](W& w, C& c) { w.End(c.verb); }, [](R& r, const C&) { r.Quit(); }, true},
      {"clock", ParseClock,
       [](R& r, const C& c) {
         // ParseClock stores "set" only for the absolute form; anything else is a relative move.
         if (c.text == "set")
           r.SetClock(c);
         else
           r.MoveClock(c);
       }},
      {"net",
       [](W& w, C& c) {
         c.on = w.NeedSwitch("on", "off");
         w.End(c.verb);
       },
       [](R&, const C& c) {
         engine::Application::SetInternetReachability(c.on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : engine::NetworkReachability::NotReachable);
       }},
      {"store", ParseStore, [](R&, const C& c) { RunStore(c); }},
      {"ads", ParseAds,
       [](R& r, const C& c) {
         if (c.text == "fill")
           engine::ads::HouseAdNetwork::Get().SetFill(c.on);
         else
           r.EndAd(c);
       }},
      {"autopilot",
       [](W& w, C& c) {
         c.on = w.NeedSwitch("on", "off");
         w.End(c.verb);
       },
       [](R&, const C& c) { SetAutopilots(c.on); }},
      {"place",
       [](W& w, C& c) {
         c.text = w.Need("trigger object name");
         w.End(c.verb);
       },
       [](R& r, const C& c) { r.Place(c); }},
      {"print", ParsePrint, [](R& r, const C& c) { r.Print(c); }, true},
      {"expect", ParseExpect, [](R& r, const C& c) { r.Expect(c); }, true},
  };
  return table;
}

int RunHeadless(const RunnerOptions& options, std::ostream& err) {
  std::shared_ptr<EventLog> events;
  // Events go to standard output unless a file is named; `-` asks for standard output explicitly.
  if (options.events.empty() || options.events == "-")
    events = std::make_shared<EventLog>(std::cout);
  else
    events = std::make_shared<EventLog>(options.events);
  // The log itself could not be opened, so this failure is reported on the error stream alone,
  // without an `end` event.
  if (!events->ok()) {
    err << "stuntdrive: " << events->error() << "\n";
    return kExitScriptError;
  }
  // Every run ends with an `end` event, so a reader can tell a finished run from a cut-off one.
  auto finish = [&](int code) {
    // Flushed right after the last event, so a reader has the complete log when the exit code is
    // returned.
    events->Emit("end", {{"code", code}});
    events->Flush();
    return code;
  };
  auto fail = [&](const std::string& message) {
    err << "stuntdrive: " << message << "\n";
    events->Emit("error", {{"message", message}});
    return finish(kExitScriptError);
  };

  // The whole script is read and checked before the game starts.
  std::vector<Command> commands;
  const std::string scriptName = options.script == "-" ? "<stdin>" : options.script;
  if (options.script.empty()) {
    ScriptWords words(std::to_string(kFramesWithoutScript));
    // Without a script the run is a single `frames` command, made by the same parser as a written
    // one, so Run needs no special case. It is prepared even when the soak or the monkey will
    // play.
    Command wait;
    wait.type = FindCommand("frames");
    wait.type->parse(words, wait);
    commands.push_back(wait);
  } else {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options.script != "-") {
      // The error code version does not throw; a path that cannot be examined is handled by the
      // checks below.
      std::error_code ec;
      const auto status = fs::status(options.script, ec);
      if (!fs::exists(status)) return fail("cannot read the script '" + options.script + "': no such file");
      // Checked separately because on some platforms a folder can be opened as a stream and fails
      // only when read, which would look like an empty script.
      if (fs::is_directory(status)) return fail("cannot read the script '" + options.script + "': it is a folder");
      file.open(options.script);
      if (!file) return fail("cannot read the script '" + options.script + "': " + std::strerror(errno));
      in = &file;
    }
    ScriptError error;
    auto parsed = ParseScript(*in, &error);
    if (!parsed) {
      // Written out here instead of through `fail`, because a parse error has a line number to
      // report.
      err << scriptName << ":" << error.line << ": " << error.message << "\n";
      events->Emit("error", {{"line", error.line}, {"message", error.message}});
      return finish(kExitScriptError);
    }
    commands = std::move(*parsed);
  }

  ScriptRun runner(events, err, scriptName);
  // Installed before Boot so that scenes, screens and log lines from the start-up are reported
  // too.
  runner.InstallObservers();
  if (auto booted = Boot(options.boot); !booted) return fail(booted.error());
  // Reports screens that were both created and destroyed during Boot, before the first Frame would
  // look.
  runner.CheckScreens();
  if (!options.scene.empty()) {
    // Frames needed while opening go through the runner, so their events carry the right clock and
    // destroyed screens are noticed.
    if (auto opened = OpenScene(options.scene, [&] { runner.Frame(); }); !opened) return fail(opened.error());
    runner.Frame();  // the scene opens at the end of this frame
  }
  // The soak and the monkey play instead of a script.
  const auto frame = [&] { runner.Frame(); };
  int code = kExitOk;
  if (options.soak)
    code = RunSoak(*options.soak, frame, std::cout);
  else if (options.monkey > 0)
    code = RunMonkey({options.monkey, options.boot.seed.value_or(0)}, frame, std::cout, err);
  else
    code = runner.Run(commands);
  // Drawn only after a successful run, while the game is still in its final state. A missing
  // `shoot` function counts as a failure just as a failed drawing does, so a requested picture is
  // never silently left out.
  if (code == kExitOk && !options.screenshot.empty() && !(options.shoot && options.shoot(options.screenshot))) {
    err << "stuntdrive: cannot draw the screenshot '" << options.screenshot << "'\n";
    code = kExitExpectFailed;
  }
  // Done before `finish` so that nothing the game still does can add an event after `end`.
  runner.RemoveObservers();
  return finish(code);
}

}  // namespace app
