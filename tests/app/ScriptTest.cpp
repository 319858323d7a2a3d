// The runner's script language and the command line, read without running the game.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Options.h"
#include "app/Printers.h"
#include "app/Script.h"

namespace {

using app::Command;

// Gives the parser an error object even when the caller wants none. The result is empty when a
// line is bad; no partial list comes back.
std::optional<std::vector<Command>> Parse(const std::string& text, app::ScriptError* error = nullptr) {
  std::istringstream in(text);
  app::ScriptError ignored;
  return app::ParseScript(in, error ? error : &ignored);
}

// For checks on a single line. If it does not give exactly one command, the caller gets a default
// Command, so its own comparisons fail instead of reading an element that is not there.
Command One(const std::string& line) {
  app::ScriptError error;
  auto commands = Parse(line, &error);
  EXPECT_TRUE(commands) << line << ": " << error.message;
  if (!commands || commands->size() != 1) return {};
  return commands->front();
}

TEST(ScriptTest, ReadsEveryCommand) {
  const std::string script =
      "# a comment line\n"
      "\n"
      "wait 2.5   # trailing comment\n"
      "frames 7\n"
      "press OnPress_Next\n"
      "press OnPress_Select 3\n"
      "hold OnPress_Gas\n"
      "release OnPress_Gas\n"
      "slider Set_MusicVolume 0.25\n"
      "toggle Set_Sound off\n"
      "type OnEndEdit_Name  Driver#1 # a comment\n"
      "key F1 down\n"
      "focus off\n"
      "clock +1d2h3m4s\n"
      "clock set 2026-02-03T04:05:06\n"
      "net off\n"
      "print prefs.goldCoins\n"
      "print object 01- Sedan\n"
      "expect screens [\"UI/Loading\", \"UI/Main\"]\n"
      "expect text \"Coins Text\" \"# 100\"\n"
      "quit\r\n";
  app::ScriptError error;
  auto commands = Parse(script, &error);
  ASSERT_TRUE(commands) << error.line << ": " << error.message;
  // One verb per command in script order. Both forms of clock share a verb and differ in the
  // fields they fill.
  const std::vector<std::string> verbs{"wait",   "frames", "press",  "press",  "hold",  "release", "slider",
                                       "toggle", "type",   "key",    "focus",  "clock", "clock",   "net",
                                       "print",  "print",  "expect", "expect", "quit"};
  ASSERT_EQ(commands->size(), verbs.size());
  for (std::size_t i = 0; i < verbs.size(); ++i) {
    // The type is a pointer that the next line follows, so the test stops here if it is null.
    ASSERT_NE((*commands)[i].type, nullptr) << "command " << i;
    EXPECT_EQ((*commands)[i].type->verb, verbs[i]) << "command " << i;
  }

  const auto& c = *commands;
  EXPECT_EQ(c[0].line, 3);
  // Waits are stored as frames: 2.5 s at 60 frames a second is 150.
  EXPECT_EQ(c[0].frames, 150);
  EXPECT_EQ(c[1].frames, 7);
  EXPECT_EQ(c[3].action, "OnPress_Select");
  EXPECT_EQ(c[3].index, 3);
  EXPECT_FLOAT_EQ(c[6].number, 0.25f);
  EXPECT_FALSE(c[7].on);
  EXPECT_EQ(c[8].text, "Driver#1");  // a '#' inside a word is text
  EXPECT_EQ(c[9].key, engine::Key::F1);
  EXPECT_TRUE(c[9].on);
  // One day, two hours, three minutes and four seconds: 86400 + 7200 + 180 + 4 = 93784 seconds.
  EXPECT_EQ(c[11].move.Ticks(), engine::TimeSpan::FromSeconds(93784).Ticks());
  EXPECT_EQ(c[12].at.ToString(), "2026-02-03T04:05:06");
  // The word is split at the dot: the first part names what to print, the rest is the path of
  // fields inside it. The field "what" keeps the text as it was written.
  EXPECT_EQ(c[14].request.name, "prefs");
  EXPECT_EQ(c[14].request.path, std::vector<std::string>{"goldCoins"});
  EXPECT_EQ(c[14].what, "prefs.goldCoins");
  EXPECT_EQ(c[15].request.argument, "01- Sedan");  // print takes the rest of the line as the name
  EXPECT_EQ(c[16].expected, nlohmann::json::parse(R"(["UI/Loading", "UI/Main"])"));
  // In an expect line the value follows the name, so a name with a space needs quotes. They are
  // gone from the argument but remain in "what".
  EXPECT_EQ(c[17].request.argument, "Coins Text");
  EXPECT_EQ(c[17].what, "text \"Coins Text\"");
  // Within quotes a '#' after other text or at the start does not begin a comment.
  EXPECT_EQ(c[17].expected, "# 100");
}

TEST(ScriptTest, ExpectTakesJsonOrElseText) {
  // Text that reads as JSON keeps its type, so this is the number 100 and not a string.
  EXPECT_EQ(One("expect prefs.goldCoins 100").expected, 100);
  EXPECT_EQ(One("expect scene {\"index\": 1, \"name\": \"Menu\"}").expected,
            nlohmann::json({{"index", 1}, {"name", "Menu"}}));
  // A bare word is not valid JSON, so it is taken as text without needing quotes.
  EXPECT_EQ(One("expect scene.name Menu").expected, "Menu");
  // Here null is the JSON value and not the word, which lets a script check that a key is not set.
  EXPECT_EQ(One("expect key FirstTime null").expected, nullptr);
  EXPECT_EQ(One("expect text Title STUNT DRIVE").expected, "STUNT DRIVE");  // the name is one word
  EXPECT_EQ(One("expect text Title STUNT DRIVE").request.argument, "Title");
  // Quotes keep the spaces at both ends, which would otherwise count as separators.
  EXPECT_EQ(One("type Op \"  padded \"").text, "  padded ");
  EXPECT_EQ(One("wait 0.01").frames, 1);  // rounded to whole frames
}

TEST(ScriptTest, BadLinesNameTheirLine) {
  // The messages are fragments, so a case can check the start of a longer text, such as the list
  // of keys. The cases cover missing, wrong and surplus words; 2026-02-30 has the right form but
  // is no real date and is refused as well.
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"wait", "missing seconds"},
      {"wait soon", "seconds must be a number"},
      {"wait -1", "wait takes 0 to"},
      {"frames 2.5", "frame count must be a whole number"},
      {"press", "missing operation"},
      {"press OnPress_Next 0", "button number must be a whole number from 1"},
      {"toggle Op maybe", "expected on or off"},
      {"key Banana down", "unknown key 'Banana' (keys: A-Z, 0-9, F1-F12, Space,"},
      {"key W sideways", "expected down or up"},
      {"focus", "missing on or off"},
      {"quit now", "unexpected 'now' after quit"},
      {"clock +1x", "clock takes +1d2h3m4s"},
      {"clock +", "clock takes +1d2h3m4s"},
      {"clock set tomorrow", "clock set needs a time"},
      {"clock set 2026-02-30T00:00:00", "clock set needs a time"},
      {"net maybe", "expected on or off"},
      {"store answer maybe", "store answer takes approve, cancel, fail, unavailable or dialog"},
      {"store init soon", "expected ok or fail"},
      {"store buy", "store takes answer or init"},
      {"ads fill", "missing on or off"},
      {"ads skip", "ads takes fill on|off, finish or close"},
      {"ads finish now", "unexpected 'now' after ads"},
      {"print nothing", "nothing to print called 'nothing'"},
      {"print prefs..x", "empty field"},
      {"print object", "print object needs a name"},
      {"print scene extra", "unexpected 'extra' after print"},
      {"expect timescale", "needs the value it expects"},
      {"type Op", "type needs a text"},
      {"type Op \"open", "bad quoted text"},
  };
  for (const Case& c : cases) {
    app::ScriptError error;
    EXPECT_FALSE(Parse("frames 1\n# fine so far\n" + c.line + "\nframes 1\n", &error)) << c.line;
    EXPECT_EQ(error.line, 3) << c.line;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.line << " -> " << error.message;
  }
}

TEST(ScriptTest, KeysGoByTheirNamesOrTheNamesPlayersWrite) {
  app::ScriptError error;
  // Enter and Return are two names for one key, so a script may press it under one name and let it
  // go under the other.
  const auto script = Parse("key Enter down\nkey Return up\nkey UpArrow down\n", &error);
  ASSERT_TRUE(script) << error.message;
  EXPECT_EQ((*script)[0].key, engine::Key::Return);
  EXPECT_EQ((*script)[1].key, engine::Key::Return);
  EXPECT_EQ((*script)[2].key, engine::Key::UpArrow);
}

TEST(ScriptTest, ClockMoves) {
  using engine::TimeSpan;
  // An empty value marks a text that must be refused: one without a sign, with units out of order,
  // with a fraction or with no amount at all.
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  } cases[] = {
      {"+1d", 86400}, {"+2h30m", 9000},        {"-45s", -45}, {"+1d2h3m4s", 93784},
      {"1d", {}},     {"+1h1d", {}} /*order*/, {"+1.5h", {}}, {"+", {}},
  };
  for (const Case& c : cases) {
    auto span = app::ParseClockMove(c.text);
    // Compares whether both have a value before either is read, so the expected seconds are there
    // whenever the span is.
    ASSERT_EQ(span.has_value(), c.seconds.has_value()) << c.text;
    if (span) {
      EXPECT_EQ(span->Ticks(), *c.seconds * TimeSpan::TicksPerSecond) << c.text;
    }
  }
}

TEST(ScriptTest, ExpectComparesNumbersByValue) {
  using nlohmann::json;
  // Whole and fractional numbers are compared by value and not by how they are stored.
  EXPECT_TRUE(app::JsonMatches(json(1), json(1.0)));
  // 0.4 as a float is about 0.400000006 once widened, so an exact comparison would fail. The
  // tolerance must accept that and still refuse 0.41 on the next line.
  EXPECT_TRUE(app::JsonMatches(json(0.4), json(static_cast<double>(0.4f))));  // a float field
  EXPECT_FALSE(app::JsonMatches(json(0.4), json(0.41)));
  EXPECT_FALSE(app::JsonMatches(json(1), json("1")));
  // A number does not match a string or a boolean, even where other languages would convert one
  // into the other.
  EXPECT_FALSE(app::JsonMatches(json(true), json(1)));
  EXPECT_TRUE(app::JsonMatches(json::parse(R"({"a":[1,2.0]})"), json::parse(R"({"a":[1.0,2]})")));
  // Objects need the same keys and arrays the same length; a value that matches just a part of the
  // other is refused.
  EXPECT_FALSE(app::JsonMatches(json::parse(R"({"a":1})"), json::parse(R"({"a":1,"b":2})")));
  EXPECT_FALSE(app::JsonMatches(json::array({1}), json::array({1, 2})));
}

TEST(OptionsTest, ReadsTheCommandLine) {
  std::string error;
  auto o = app::ParseOptions({"--headless", "--data-dir", "/tmp/d", "--seed", "7", "--clock", "2026-01-01T12:00:00",
                              "--script", "-", "--events", "e.jsonl", "--scene", "Menu", "--dev"},
                             &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->seed, 7u);
  ASSERT_TRUE(o->clock);
  EXPECT_EQ(o->clock->ToString(), "2026-01-01T12:00:00");
  // The time is taken as local time, as in the options that RunScript fills in for the in-process
  // runs.
  EXPECT_EQ(o->clock->Kind(), engine::DateTimeKind::Local);
  // The dash is kept as it is at this stage; the options do not open or read anything for it.
  EXPECT_EQ(o->script, "-");
  EXPECT_EQ(o->events, "e.jsonl");
  EXPECT_EQ(o->scene, "Menu");
  EXPECT_TRUE(o->dev);

  auto script = app::ParseOptions({"--script", "s.script"}, &error);
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->headless);  // a script means the runner

  // Without --headless or --script these options choose the desktop game. The screenshot needs
  // --frames here, because no script says when the run is over.
  auto desktop = app::ParseOptions({"--fullscreen", "--screenshot", "shot.png", "--frames", "30"}, &error);
  ASSERT_TRUE(desktop) << error;
  EXPECT_FALSE(desktop->headless);
  EXPECT_EQ(desktop->frames, 30);

  auto scriptShot = app::ParseOptions({"--script", "s.script", "--screenshot", "shot.png"}, &error);
  ASSERT_TRUE(scriptShot) << error;  // taken when the script ends: no --frames
  EXPECT_EQ(scriptShot->screenshotPath, "shot.png");
}

TEST(OptionsTest, BadOptionsSayWhatIsWrong) {
  // A number must fill its whole word, so "12abc" fails, and so does a negative seed. An option
  // that is followed by another option counts as having no value. As --script selects the runner,
  // it refuses --frames just as --headless refuses --fullscreen.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--speed"}, "unknown option '--speed'"},
      {{"--seed"}, "--seed needs a whole number"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs a whole number"},
      {{"--clock", "2026-13-01T00:00:00"}, "--clock needs a time"},
      {{"--clock", "2026-02-30T00:00:00"}, "--clock needs a time"},
      {{"--data-dir", "--events", "e.jsonl"}, "--data-dir needs a folder"},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--frames", "0"}, "--frames needs a whole number above 0"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
      {{"--headless", "--fullscreen"}, "are for the desktop game"},
      {{"--script", "s", "--frames", "3"}, "are for the desktop game"},
      {{"--script", "s", "--screenshot", "a.png", "--frames", "3"}, "are for the desktop game"},
      {{"--headless", "--script", "s", "--screenshot", "a.png"}, "--screenshot needs --frames"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(app::ParseOptions(c.args, &error)) << c.args[0];
    // Looks for a fragment, so the wording around it may change as long as the option and its
    // problem are still named.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.args[0] << " -> " << error;
  }
}

}  // namespace
