// Sources, voices, the listener and the clip catalogue.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/audio/Audio.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// The third value is the length in seconds, which decides when a voice ends. The timings in the
// tests below are worked out from these 0.5 s and 1 s.
const AudioClip kHalf{"half", "sounds/half.wav", 0.5f};
const AudioClip kMusic{"music", "sounds/music.wav", 1.0f};

// Writes a silent 16-bit PCM file. The sample count is per channel: 11025 samples at 22050 Hz last
// 0.5 s, whether mono or stereo.
void WriteWav(const std::filesystem::path& path, std::uint32_t sampleRate, std::uint16_t channels,
              std::uint32_t samples) {
  // RIFF numbers are stored low byte first. Shifting the bytes out one by one gives that order on
  // any host.
  auto le = [](std::ofstream& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const std::uint32_t data = samples * channels * 2;
  std::ofstream o(path, std::ios::binary);
  o << "RIFF";
  // The RIFF size counts what follows this field: 36 bytes for a plain header, the samples, and 12
  // for the LIST chunk (id, size and "INFO"). Changing that chunk means changing this sum.
  le(o, 36 + data + 12, 4);
  o << "WAVE"
    << "LIST";  // an extra chunk before fmt, as some tools write
  le(o, 4, 4);
  o << "INFO";
  o << "fmt ";
  le(o, 16, 4);
  le(o, 1, 2);
  le(o, channels, 2);
  le(o, sampleRate, 4);
  // Bytes per second, from which a length can be worked out: 22050 * 2 * 2 = 88200, and 44100
  // bytes of data divided by that is 0.5 s.
  le(o, sampleRate * channels * 2, 4);
  le(o, channels * 2u, 2);
  le(o, 16, 2);
  o << "data";
  le(o, data, 4);
  for (std::uint32_t i = 0; i < data; ++i) o.put(0);
}
}  // namespace

class AudioTest : public EngineTest {
 protected:
  AudioSource* Source() { return CreateGameObject("speaker")->AddComponent<AudioSource>(); }
};

TEST_F(AudioTest, VolumesClamp) {
  struct Case {
    // NaN fails both comparisons of a plain clamp and would come through unchanged, so it has a
    // case of its own and must become 0.
    float set, want;
  } cases[] = {{-1, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}, {NAN, 0}};
  AudioSource* s = Source();
  for (Case c : cases) {
    s->SetVolume(c.set);
    EXPECT_FLOAT_EQ(s->volume(), c.want) << c.set;
    AudioListener::SetVolume(c.set);
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.want) << c.set;
  }
  AudioListener::SetVolume(0.5f);
  s->SetVolume(0.5f);
  s->clip = &kMusic;
  s->Play();
  // The source's 0.5 times the listener's 0.5. Muting then brings the result to 0 while the voice
  // itself stays in the list.
  EXPECT_FLOAT_EQ(Audio::VoiceVolume(*s, s->voices()[0]), 0.25f);
  s->mute = true;
  EXPECT_FLOAT_EQ(Audio::VoiceVolume(*s, s->voices()[0]), 0.0f);
  Engine::Reset();  // the listener belongs to the engine instance
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, OneShotsOverlapAndEndAfterTheirLength) {
  AudioSource* s = Source();
  s->PlayOneShot(&kHalf);
  RunFor(0.25);
  s->PlayOneShot(&kHalf, 0.5f);
  EXPECT_EQ(s->voices().size(), 2u);
  EXPECT_TRUE(s->isPlaying());
  RunFor(0.3);  // the first has played 0.55 s
  ASSERT_EQ(s->voices().size(), 1u);
  // Both voices play the same clip, so the scale of 0.5 is what tells that the second one is left.
  // It has played 0.3 s here and ends within the next 0.3.
  EXPECT_FLOAT_EQ(s->voices()[0].volumeScale, 0.5f);
  RunFor(0.3);
  EXPECT_TRUE(s->voices().empty());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Audio::ActiveSources().empty());
}

TEST_F(AudioTest, SoundFollowsRealTimeNotTheTimeScale) {
  AudioSource* s = Source();
  // At scale 0 game time stands still, so a voice that ran on it would never reach its end at 0.5
  // s.
  Time::SetTimeScale(0);
  s->PlayOneShot(&kHalf);
  RunFor(0.6);
  EXPECT_TRUE(s->voices().empty());
}

TEST_F(AudioTest, LoopKeepsPlayingAndStopCutsEveryVoice) {
  AudioSource* s = Source();
  s->clip = &kMusic;
  s->loop = true;
  s->Play();
  s->PlayOneShot(&kHalf);
  RunFor(2.5);
  ASSERT_TRUE(s->isPlaying());
  // 2.5 s of a looping one-second clip is two full rounds and a half. The one-shot ended long ago,
  // which is why the next one makes two voices and not three.
  EXPECT_NEAR(s->time(), 0.5, 0.05);
  s->PlayOneShot(&kHalf);
  EXPECT_EQ(s->voices().size(), 2u);
  s->Stop();
  EXPECT_TRUE(s->voices().empty());
  EXPECT_FALSE(s->isPlaying());

  // The same source without the loop ends by itself once 1.1 s have passed the clip's 1 s.
  s->loop = false;
  s->Play();
  RunFor(1.1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsAndDisabledSourcesAreSilent) {
  AudioSource* s = Source();
  s->clip = &kMusic;
  s->Play();
  RunFor(0.2);
  s->Pause();
  RunFor(1);
  EXPECT_TRUE(s->isPaused());
  EXPECT_FALSE(s->isPlaying());
  s->UnPause();
  // The second spent paused does not count: play resumes at 0.2 s, neither from the start nor at
  // 1.2 s.
  EXPECT_NEAR(s->time(), 0.2, 0.02);

  // Disabling cuts the voices at once, and both ways of starting a sound then do nothing.
  s->SetEnabled(false);
  EXPECT_TRUE(s->voices().empty());
  s->Play();
  s->PlayOneShot(&kHalf);
  EXPECT_TRUE(s->voices().empty());
  s->gameObject().SetActive(false);
  // An enabled source on an inactive object is just as silent, so both switches have to be on.
  s->SetEnabled(true);
  s->Play();
  EXPECT_TRUE(Audio::ActiveSources().empty());
}

TEST_F(AudioTest, PauseTakesWithNothingPlayingAndOneShotsWhilePausedAreDropped) {
  std::vector<std::string> heard;
  const int observer =
      Audio::AddObserver([&](const AudioSource&, const AudioClip& c, bool) { heard.push_back(c.name); });
  AudioSource* s = Source();
  s->Pause();  // nothing plays yet
  EXPECT_TRUE(s->isPaused());
  s->PlayOneShot(&kHalf);
  s->Stop();  // stopping does not end the pause
  s->PlayOneShot(&kHalf);
  EXPECT_TRUE(s->voices().empty());
  // Only UnPause ends the pause. The one-shot after it is the first in this test that starts a
  // voice.
  s->UnPause();
  s->PlayOneShot(&kHalf);
  RunFor(0.2);
  s->Pause();
  for (int i = 0; i < 3; ++i) s->PlayOneShot(&kHalf);  // e.g. clicks on a pause screen
  RunFor(1);
  s->UnPause();
  // Only the one-shot from before the pause plays on, from where it was.
  ASSERT_EQ(s->voices().size(), 1u);
  EXPECT_NEAR(s->voices()[0].position, 0.2, 0.02);

  // The listener's pause holds every source the same way.
  AudioListener::SetPause(true);
  s->PlayOneShot(&kHalf);
  EXPECT_EQ(s->voices().size(), 1u);
  AudioListener::SetPause(false);
  Audio::RemoveObserver(observer);
  // Seven one-shots were asked for and one started. The dropped ones are not announced to
  // observers either, and none of them is queued for later.
  EXPECT_EQ(heard, std::vector<std::string>{"half"});
}

TEST_F(AudioTest, ObserverHearsEveryStart) {
  std::vector<std::string> heard;
  const int observer = Audio::AddObserver([&](const AudioSource&, const AudioClip& c, bool oneShot) {
    heard.push_back(c.name + (oneShot ? " once" : ""));
  });
  // The clip and playOnAwake are set inside the Construct callback and Play is never called, so
  // the "music" heard comes from playOnAwake alone.
  auto* s = Construct([] {
              auto* src = CreateGameObject("music")->AddComponent<AudioSource>();
              src->clip = &kMusic;
              src->playOnAwake = true;
              return &src->gameObject();
            })->GetComponent<AudioSource>();
  s->PlayOneShot(&kHalf);
  s->PlayOneShot(nullptr);  // an absent clip plays nothing
  Audio::RemoveObserver(observer);
  EXPECT_EQ(heard, (std::vector<std::string>{"music", "half once"}));
}

TEST_F(AudioTest, CatalogueLoadsGoodEntriesAndReportsDamagedOnes) {
  const auto dir = std::filesystem::temp_directory_path() / ("sd-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sounds");
  WriteWav(dir / "sounds/beep.wav", 22050, 2, 11025);  // 0.5 s
  // The first entry gives no length, so it has to come from the WAV header. The second gives one,
  // and its file is never written, so the length in the catalogue is enough. The third leaves the
  // sounds folder and the fourth has text for a length, so both are refused.
  std::ofstream(dir / "sounds/clips.json") << R"([
    {"name": "beep", "file": "beep.wav"},
    {"name": "fixed", "file": "fixed.wav", "length": 1.25},
    {"name": "escape", "file": "../../etc/passwd", "length": 1},
    {"name": "bad", "file": "bad.wav", "length": "long"}
  ])";
  // The content folder is a process-wide setting, so it is put back as soon as the catalogue is
  // loaded, ahead of any ASSERT that could leave the test early.
  const auto saved = Files::ContentFolder();
  Files::SetContentFolder(dir);
  // False means that some entries were damaged; the good ones are still registered.
  EXPECT_FALSE(AudioClips::LoadCatalogue());
  Files::SetContentFolder(saved);

  ASSERT_NE(AudioClips::Get("beep"), nullptr);
  EXPECT_NEAR(AudioClips::Get("beep")->length, 0.5, 1e-4);
  EXPECT_EQ(AudioClips::Get("beep")->file, "sounds/beep.wav");
  EXPECT_FLOAT_EQ(AudioClips::Get("fixed")->length, 1.25f);
  EXPECT_EQ(AudioClips::Get("escape"), nullptr);
  EXPECT_EQ(AudioClips::Get("bad"), nullptr);
  EXPECT_EQ(AudioClips::Get("nothing"), nullptr);
  // Both damaged entries share one log line, which gives their number and a place, here the third
  // entry counted from zero.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("skipped 2 damaged clip entries"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("/2/file"), std::string::npos) << log[0];
  // A file that is not a WAV has length 0 and raises no error.
  EXPECT_FLOAT_EQ(AudioClips::WavLength((dir / "sounds/clips.json").string()), 0.0f);
  std::filesystem::remove_all(dir);
}
