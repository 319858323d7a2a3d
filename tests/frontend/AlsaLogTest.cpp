// libasound's own error lines reach the game's log, not the terminal.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/AlsaLog.h"
#include "platform/Log.h"

TEST(AlsaLog, LibasoundErrorsBecomeInfoLinesOfTheLog) {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  // The sink writes into a local vector by reference, so it has to be removed before the test
  // returns.
  const int sink = engine::Log::AddSink(
      [&](engine::LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
  frontend::RouteAlsaErrorsToLog();
  testing::internal::CaptureStderr();
  snd_pcm_t* pcm = nullptr;
  const int opened = snd_pcm_open(&pcm, "stuntdrive_no_such_device", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  const std::string terminal = testing::internal::GetCapturedStderr();
  // All the clean-up comes before the first ASSERT, which would leave the test early and skip it.
  if (opened == 0) snd_pcm_close(pcm);
  // A null handler gives libasound its default error output back, so later tests in this process
  // are not affected.
  snd_lib_error_set_handler(nullptr);
  engine::Log::RemoveSink(sink);

  ASSERT_LT(opened, 0) << "a device of that name exists";
  EXPECT_EQ(terminal, "") << "libasound wrote to the terminal itself";
  ASSERT_FALSE(lines.empty()) << "libasound reported nothing";
  for (const auto& [level, text] : lines) {
    EXPECT_EQ(level, engine::LogLevel::Info);
    EXPECT_TRUE(text.starts_with("sound: ALSA ")) << text;
  }
}
