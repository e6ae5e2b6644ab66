#include "packer/media/score.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "packer/media/tool.h"

namespace gemward::packer {
namespace {

using Samples = std::vector<float>;

// Raise this when the same score should give other bytes, or cached ones will be used.
constexpr int kRevision = 2;
// Every sound's loudest moment of this length is brought to this root mean square, unless it would peak.
constexpr double kMomentSeconds = 0.1;
constexpr float kLoudness = 0.12f;
constexpr float kMaxPeak = 0.7f;
// The peak that leaves sox room for the echoes.
constexpr float kReverbPeak = 0.25f;
constexpr double kLoopRingSeconds = 4;
constexpr double kFadeOutSeconds = 0.02;
// The encoder errs differently at the two ends of a loop, so a loop needs a smaller error.
constexpr int kQuality = 4;
constexpr int kLoopQuality = 9;

size_t SampleCount(double seconds) { return std::lround(seconds * Score::kSampleRate); }

std::string RawFormat() { return fmt::format("-t f32 -r {} -c 1", Score::kSampleRate); }

// -R makes noise and the stream's serial number the same on every run.
std::string Sox(const std::string& arguments, const Samples& input = {}) {
  std::vector<std::string> command = {"sox", "-R", "-V1"};
  std::istringstream words(arguments);
  for (std::string word; words >> word;) command.push_back(word);
  return RunTool(command, {reinterpret_cast<const char*>(input.data()), input.size() * sizeof(float)});
}

Samples ToSamples(std::string_view raw) {
  Samples samples(raw.size() / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  return samples;
}

float Peak(const Samples& samples) {
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  if (peak == 0) throw std::runtime_error("the sound is silent");
  return peak;
}

float LoudestMoment(const Samples& samples) {
  const size_t window = SampleCount(kMomentSeconds);
  double energy = 0, most = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    energy += samples[i] * samples[i] - (i < window ? 0 : samples[i - window] * samples[i - window]);
    most = std::max(most, energy);
  }
  return static_cast<float>(std::sqrt(most / static_cast<double>(window)));
}

void Amplify(Samples& samples, float gain) {
  for (float& sample : samples) sample *= gain;
}

void WrapAround(Samples& samples, size_t length) {
  for (size_t i = length; i < samples.size(); ++i) samples[i % length] += samples[i];
  samples.resize(length);
}

void FadeOut(Samples& samples, size_t length) {
  samples.resize(length);
  const size_t fade = std::min(length, SampleCount(kFadeOutSeconds));
  for (size_t i = 0; i < fade; ++i)
    samples[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

}  // namespace

std::string Score::Describe() const {
  std::string text = fmt::format("sound {} {} {} {} {}", kRevision, seconds, loops, reverb, volume);
  for (const Tone& tone : tones) text += fmt::format("\n{} {} {}", tone.at, tone.gain, tone.effects);
  return text;
}

Samples Score::Mix() const {
  Samples mix(SampleCount(seconds));
  std::map<std::string, Samples> rendered;
  for (const Tone& tone : tones) {
    Samples& samples = rendered[tone.effects];
    if (samples.empty())
      samples = ToSamples(Sox(fmt::format("-r {} -n {} - {}", kSampleRate, RawFormat(), tone.effects)));
    const size_t start = SampleCount(tone.at);
    mix.resize(std::max(mix.size(), start + samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) mix[start + i] += samples[i] * static_cast<float>(tone.gain);
  }
  if (reverb > 0) {
    if (loops) mix.resize(mix.size() + SampleCount(kLoopRingSeconds));
    Amplify(mix, kReverbPeak / Peak(mix));
    mix = ToSamples(Sox(fmt::format("{0} - {0} - reverb {1} 60 100 0", RawFormat(), reverb), mix));
  }
  (loops ? WrapAround : FadeOut)(mix, SampleCount(seconds));
  Amplify(mix, std::min(static_cast<float>(volume) * kLoudness / LoudestMoment(mix), kMaxPeak / Peak(mix)));
  return mix;
}

std::string Score::ToOgg() const {
  return Sox(fmt::format("{} - -t ogg -C {} -", RawFormat(), loops ? kLoopQuality : kQuality), Mix());
}

}  // namespace gemward::packer
