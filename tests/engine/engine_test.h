#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "engine/assets/asset_types.h"
#include "engine/core/app.h"

namespace gemward {

// An empty client with no content. An error that a test does not take fails it.
class EngineTest : public testing::Test {
 protected:
  static constexpr double kFrame = 0.1;

  EngineTest() { app.MakeCurrent(); }
  ~EngineTest() override { EXPECT_THAT(errors_, testing::IsEmpty()); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app.Step(kFrame);
  }
  std::vector<std::string> TakeErrors() { return std::exchange(errors_, {}); }

  // From a template in its packed form.
  static Node& Build(std::string_view json, Ref<Node> parent = nullptr) {
    const Json packed = ParseJson(json).value();
    const auto source = std::make_shared<TemplateInfo>();
    source->root = packed;
    return Instantiate(source, std::move(parent));
  }

 private:
  std::vector<std::string> errors_;
  LogCapture capture_{[this](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors_.emplace_back(line);
  }};

 protected:
  App app{{}};
};

}  // namespace gemward
