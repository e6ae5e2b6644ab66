#pragma once

#include <string>
#include <vector>

namespace gemward::packer {

// A sound worked out into tones, ready to be rendered.
struct Score {
  struct Tone {
    double at = 0;
    double gain = 1;
    // The sox effects that make it from silence.
    std::string effects;
  };

  // All that the rendered sound depends on.
  std::string Describe() const;
  std::vector<float> Mix() const;
  std::string ToOgg() const;

  static constexpr int kSampleRate = 44100;

  std::vector<Tone> tones;
  double seconds = 0;
  // In a loop, what rings on past the end sounds at the start, which leaves no seam.
  bool loops = false;
  // From 0 to 100.
  double reverb = 0;
  // Relative to the common loudness.
  double volume = 1;
};

}  // namespace gemward::packer
