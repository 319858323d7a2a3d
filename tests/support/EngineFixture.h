#pragma once
// A fresh engine per test, advanced by hand in frames of 1/60 s.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::Reset();
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    engine::Engine::Reset();
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(dt);
  }
  // Runs frames until `seconds` of real time have passed.
  void RunFor(double seconds, double dt = 1.0 / 60) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }
  std::vector<std::string> log;

 private:
  int sink_ = 0;
};
