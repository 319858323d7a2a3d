/*
 * Two kinds of test sit here: some build WAV bytes in memory and decode them, others drive a mixer
 * by hand with no audio device. The mixer runs at 1000 Hz on clips of constant value 0.5, so a
 * frame index is a time in milliseconds and a sample's height shows the gain. A test hands the
 * model's voices and the time passed to `Sync`, then pulls sound with `Mix`, which moves the
 * voices on; the order and the frame counts are therefore part of each case. The last test reads
 * the clip catalogue from the source tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "frontend/Mixer.h"
#include "platform/Files.h"
#include "platform/audio/Audio.h"

using frontend::Mixer;
using frontend::ModelVoice;
using frontend::Samples;

namespace {
// WAV numbers are little-endian, low byte first: 16384 (0x4000) becomes 00 40. Masking after the
// shift makes negative samples work too: -32768 becomes 00 80.
void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}
// Builds a whole WAV file around `data`. The header fields follow from the arguments: 22050 Hz
// mono at 16 bits gives 44100 bytes a second and 2 bytes a frame. Nothing is checked, so a test
// can ask for a format the decoder must refuse.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data, bool extraChunk = false) {
  std::string fmt;
  Put16(fmt, format);
  Put16(fmt, channels);
  Put32(fmt, static_cast<std::uint32_t>(rate));
  Put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(fmt, channels * bits / 8);
  Put16(fmt, bits);
  std::string body = "WAVE";
  body += "fmt ";
  Put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt;
  // This chunk stands between the format and the data, so a reader has to step over it. Its size
  // says 3 while it takes up 4 bytes; without counting the pad byte the search for "data" would
  // start one byte off.
  if (extraChunk) {
    body += "LIST";
    Put32(body, 3);
    body += "abc";
    body += '\0';  // odd chunks are padded
  }
  body += "data";
  Put32(body, static_cast<std::uint32_t>(data.size()));
  body += data;
  std::string out = "RIFF";
  // The RIFF size counts from "WAVE" on and leaves out the 8 bytes of "RIFF" and the size itself.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

// A clip of constant value 0.5 that lasts `seconds` at 1000 Hz.
std::shared_ptr<const Samples> Constant(double seconds) {
  auto s = std::make_shared<Samples>();
  s->rate = 1000;
  s->data.assign(static_cast<std::size_t>(seconds * 1000), 0.5f);
  return s;
}

// A mixer with two clips to play. The clip loader tells them apart by address, so voices must
// point at these members and not at copies; a copy of `shortClip` would load as the 2 second clip.
struct MixerFixture : ::testing::Test {
  engine::AudioClip shortClip{"short", "", 0.1f}, longClip{"long", "", 2.0f};
  int source = 0;  // any address tells sources apart
  Mixer mixer{1000, [this](const engine::AudioClip& c) { return Constant(&c == &shortClip ? 0.1 : 2.0); }};

  // `pos` is the model's position in seconds. All voices share one source, so two voices of the
  // same clip differ only in the other fields, such as the position.
  ModelVoice Voice(const engine::AudioClip& clip, double pos, float volume = 1, bool oneShot = true) {
    ModelVoice v;
    v.source = &source;
    v.clip = &clip;
    v.position = pos;
    v.volume = volume;
    v.oneShot = oneShot;
    return v;
  }
  // Mixes `frames` frames and returns the left channel.
  std::vector<float> Mix(int frames) {
    // Two floats a frame, left then right, so the left channel is at the even indices. The buffer
    // starts at zero: a frame to which no voice adds anything reads as silence.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
    mixer.Mix(out.data(), frames);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) left.push_back(out[static_cast<std::size_t>(i) * 2]);
    return left;
  }
};
}  // namespace

TEST(Mixer, DecodesTheWavFormatsItReads) {
  std::string pcm16;
  // Signed 16-bit samples are scaled by 32768: 16384 becomes 0.5 and the lowest value exactly -1.
  Put16(pcm16, 16384);
  Put16(pcm16, -32768);
  const auto a = frontend::DecodeWav(Wav(1, 1, 22050, 16, pcm16, true), nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->rate, 22050);
  ASSERT_EQ(a->data.size(), 2u);
  EXPECT_FLOAT_EQ(a->data[0], 0.5f);
  EXPECT_FLOAT_EQ(a->data[1], -1.0f);

  // 8-bit WAV samples are unsigned with 128 as silence: 0x80 is 0, and 0xFF is 127/128, about
  // 0.992, hence the tolerance.
  const auto b = frontend::DecodeWav(Wav(1, 2, 8000, 8, std::string("\x80\xFF", 2)), nullptr);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->channels, 2);
  EXPECT_FLOAT_EQ(b->data[0], 0.0f);
  EXPECT_NEAR(b->data[1], 1.0f, 0.01f);

  std::string f32(4, '\0');
  const float half = -0.25f;
  // Format 3 holds floats. The bytes are copied in the machine's own order, which matches the
  // file's on a little-endian machine.
  std::memcpy(f32.data(), &half, 4);
  const auto c = frontend::DecodeWav(Wav(3, 1, 48000, 32, f32), nullptr);
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->data[0], -0.25f);
}

TEST(Mixer, DamagedSoundFilesAreRefusedWithAReason) {
  struct Case {
    std::string bytes;
    const char* error;
  };
  std::string truncated = Wav(1, 1, 22050, 16, std::string(8, '\0'));
  // The data chunk still claims 8 bytes when only 4 are left.
  truncated.resize(truncated.size() - 4);
  const Case cases[] = {
      {"", "not a WAV file"},
      {std::string("RIFF\x10\0\0\0WAVEjunk", 16), "no format or no data"},
      {truncated, "a chunk runs past the end"},
      {Wav(2, 1, 22050, 4, "ab"), "unsupported WAV sample format"},
      {Wav(1, 6, 22050, 16, "abcd"), "mono or stereo"},
      {"OggS and then nothing", "Ogg Vorbis"},
  };
  // `DecodeSound` is given the raw bytes and has to name the reason itself; `error` in a case is
  // only a part of the expected message. The "junk" case has a good header but just 4 bytes after
  // it, too few for a chunk's name and size.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(frontend::DecodeSound(c.bytes, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(MixerFixture, FollowsAVoiceFromFrameToFrameAtItsVolume) {
  // The clip's 0.5 at volume 0.5 gives 0.25. The 100 frames mixed next are 0.1 s, which is where
  // the model says the voice is at the following `Sync`.
  mixer.Sync({Voice(longClip, 0, 0.5f)}, 0);
  const auto first = Mix(100);
  EXPECT_NEAR(first.back(), 0.25f, 1e-4f);
  // The model moved on by the frame's time; the mixer goes on from its own position.
  mixer.Sync({Voice(longClip, 0.1, 0.5f)}, 0.1);
  EXPECT_EQ(mixer.voiceCount(), 1u);
  Mix(100);
  // Source and clip are the same for both, so the position decides: 0.2 continues the voice that
  // has played 200 frames, and 0.0 can only be a new start. Together they give 0.25 + 0.25.
  mixer.Sync({Voice(longClip, 0.2, 0.5f), Voice(longClip, 0.0, 0.5f)}, 0.1);
  EXPECT_EQ(mixer.voiceCount(), 2u) << "a second start of the same clip is a second voice";
  const auto both = Mix(10);
  EXPECT_NEAR(both.back(), 0.5f, 1e-4f);
}

TEST_F(MixerFixture, AFinishedSoundPlaysOutAndAStoppedOneIsCut) {
  // Finished: the model drops the voice at its end, the mixer (behind by what it queued) plays on.
  mixer.Sync({Voice(shortClip, 0.05)}, 0);
  // Position 0.05 plus the 0.05 s that passed reaches the clip's 0.1 s, so the missing voice
  // counts as finished. The mixer has played none of it yet and still owes 50 frames: index 49
  // sounds and index 60 is silent.
  mixer.Sync({}, 0.05);
  EXPECT_EQ(mixer.voiceCount(), 1u);
  const auto tail = Mix(100);
  EXPECT_NEAR(tail.front(), 0.5f, 1e-4f);
  EXPECT_NEAR(tail[49], 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(tail[60], 0.0f);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  // Stopped: dropped long before its end, it goes silent at once.
  mixer.Sync({Voice(longClip, 0.5)}, 0);
  // 0.5 + 0.02 s is far short of the clip's 2 s, so a missing voice here means it was stopped.
  mixer.Sync({}, 0.02);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  EXPECT_FLOAT_EQ(Mix(10).back(), 0.0f);
}

TEST_F(MixerFixture, PausedVoicesAreSilentAndLoopsWrap) {
  ModelVoice v = Voice(shortClip, 0.0, 1, false);
  v.loop = true;
  mixer.Sync({v}, 0);
  const auto looped = Mix(250);  // 2.5 times the clip
  EXPECT_NEAR(looped.back(), 0.5f, 1e-4f);
  v.paused = true;
  // After 250 frames of a 100 frame clip the loop stands 50 frames into its third pass, so 0.05 s
  // agrees with the mixer's own position.
  v.position = 0.05;
  mixer.Sync({v}, 0.25);
  EXPECT_FLOAT_EQ(Mix(20).back(), 0.0f);
}

TEST_F(MixerFixture, PitchPlaysFaster) {
  ModelVoice v = Voice(shortClip, 0);
  // At pitch 2 the 100 samples are used up in 50 frames; the checks look 5 frames to either side
  // of that end.
  v.pitch = 2;
  mixer.Sync({v}, 0);
  const auto out = Mix(100);
  EXPECT_NEAR(out[45], 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(out[55], 0.0f) << "0.1 s of clip lasts 0.05 s at pitch 2";
}

// The clips the game plays by name, every one of them in the catalogue and decodable.
TEST(Mixer, EveryNamedClipIsAShortMonoSoundInTheContent) {
  const std::filesystem::path sounds = std::filesystem::path(STUNTDRIVE_SOURCE_DIR) / "content/sounds";
  const auto text = engine::Files::ReadAll(sounds / "clips.json");
  ASSERT_TRUE(text);
  const auto doc = nlohmann::json::parse(*text);
  ASSERT_TRUE(doc.is_array());
  std::set<std::string> names;
  int appSounds = 0, startSounds = 0;
  for (const auto& c : doc) {
    const std::string name = c.at("name"), file = c.at("file");
    names.insert(name);
    // `rfind` with position 0 can only match at the start, so this is a prefix test, and its
    // result adds 0 or 1.
    appSounds += name.rfind("AppSounds", 0) == 0;
    startSounds += name.rfind("startAnimationSound", 0) == 0;
    std::string error;
    const auto bytes = engine::Files::ReadAll(sounds / file);
    ASSERT_TRUE(bytes) << file;
    const auto s = frontend::DecodeWav(*bytes, &error);
    ASSERT_TRUE(s) << file << ": " << error;
    EXPECT_EQ(s->rate, 22050) << file;
    EXPECT_EQ(s->channels, 1) << file;
    // The catalogue's length must agree with the decoded file to 2 ms, about 44 samples at 22050
    // Hz.
    EXPECT_NEAR(s->seconds(), c.at("length").get<double>(), 0.002) << file;
    EXPECT_LE(s->seconds(), 10.0) << file;
    float peak = 0;
    for (float x : s->data) peak = std::max(peak, std::abs(x));
    EXPECT_GT(peak, 0.1f) << file << " is silent";
  }
  for (const char* n : {"menuBG",
                        "gameBG",
                        "buttonPress",
                        "levelComplete",
                        "levelFail",
                        "countdownTimer3",
                        "countdownTimer2",
                        "countdownTimer1",
                        "countdownTimerEnd",
                        "countdownBg",
                        "CheckPoint",
                        "Back_From_Menu",
                        "Scroll",
                        "Car_select",
                        "Menu_Enter",
                        "Menu_Option",
                        "Start_Race_Sound",
                        "coinEffect",
                        "singleCoinsSound",
                        "goodJobVocal",
                        "tryAgainVocal",
                        "dailyrewardVocalSoundEffect",
                        "AreYouReady"})
    EXPECT_TRUE(names.count(n)) << n;
  // These two families are checked by count, not by full name. The counters go up for each
  // catalogue entry, so a repeated name counts twice here although the set holds it once.
  EXPECT_GE(appSounds, 4);
  EXPECT_LE(appSounds, 6);
  EXPECT_EQ(startSounds, 3);
}
