#pragma once
// A fresh engine and fresh process-wide engine state per test, advanced by hand in frames of 1/60 s.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GlobalState.h"
#include "platform/Input.h"
#include "platform/Log.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetGlobalState();
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
  }
  void TearDown() override {
    engine::Log::RemoveSink(sink_);
    engine::ResetGlobalState();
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
