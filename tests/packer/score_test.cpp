#include "packer/media/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gemward::packer {
namespace {

float Peak(const std::vector<float>& samples) { return *std::max_element(samples.begin(), samples.end()); }

TEST(ScoreTest, QuietAndLoudRecipesComeOutEquallyLoud) {
  for (const double gain : {0.01, 8.0}) {
    const Score score{.tones = {{0, gain, "synth 0.3 sine 440 vol 0.5"}}, .seconds = 0.3};
    EXPECT_NEAR(Peak(score.Mix()), 0.12 * std::sqrt(2), 0.005);
  }
}

TEST(ScoreTest, ANoteThatCrossesTheEndOfALoopGoesOnAtItsStart) {
  // The seam falls on a crest of the wave, where cutting the note would click loudest.
  const Score score{.tones = {{0.7975, 1, "synth 0.4 sine 100 vol 0.5"}}, .seconds = 1, .loops = true};
  const std::vector<float> samples = score.Mix();
  ASSERT_EQ(samples.size(), Score::kSampleRate);
  EXPECT_GT(samples.back(), 0.9 * Peak(samples));
  EXPECT_NEAR(samples.front(), samples.back(), 0.005);
}

}  // namespace
}  // namespace gemward::packer
