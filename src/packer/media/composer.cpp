/*
 * Turns a sound recipe into a score of timed tones, and wraps it in an asset that a callback
 * renders later. Compose fills the recipe from its preset, and each entry of `layers` and `add`
 * from its voice. Every entry then becomes a Layer, which pushes tones into the one shared Score
 * and stretches its length. The tones carry sox effects as text. The final length is set and
 * checked after the last layer.
 */
#include "packer/media/composer.h"

#include <cmath>
#include <sstream>

#include "packer/media/score.h"
#include "packer/source/content_error.h"

namespace gemward::packer {
namespace {

constexpr double kConcertPitch = 440;
constexpr int kSemitonesPerOctave = 12;
constexpr double kHighestFrequency = 16000;
constexpr double kMaxSeconds = 300;
// How long the echoes of each point of `reverb` are kept.
constexpr double kRingSecondsPerReverb = 0.012;

// The factor by which a frequency changes: 12 semitones give 2, and -12 give 0.5.
double Interval(double semitones) { return std::exp2(semitones / kSemitonesPerOctave); }

// Reads a note such as "A4", "F#3" or "Bb5".
double Frequency(std::string_view note, std::string_view place) {
  // A letter's position is its distance from C in semitones: C is 0, E 4, F 5 and A 9.
  constexpr std::string_view kScale = "C D EF G A B";
  const size_t step = note.empty() ? kScale.npos : kScale.find(note.front());
  const bool isSharp = note.size() == 3 && note[1] == '#', isFlat = note.size() == 3 && note[1] == 'b';
  // An empty note has no step, so the test ends before it reaches back().
  if (step == kScale.npos || note.size() != (isSharp || isFlat ? 3 : 2) || note.back() < '0' ||
      note.back() > '8')
    throw ContentError(place, "\"{}\" is not a note", note);
  const int fromA = static_cast<int>(step) - static_cast<int>(kScale.find('A')) + isSharp - isFlat;
  // For "F#3", fromA is 5 - 9 + 1 = -3 and the octave adds -12, so the result is 440 * 2^(-15/12),
  // about 185 Hz.
  return kConcertPitch * Interval(fromA + (note.back() - '4') * kSemitonesPerOctave);
}

// One layer of a recipe, played at the recipe's pitch and speed.
class Layer {
 public:
  Layer(Fields fields, const Fields& recipe)
      : fields_(std::move(fields)),
        pitch_(Interval(recipe.Number("pitch", 0))),
        speed_(recipe.Number("speed", 1)) {
    fields_.AllowOnly({"voice", "wave", "notes", "sweep", "at", "step", "times", "length", "attack",
                       "release", "gain", "partials", "lowpass", "highpass", "tremolo"});
    // The speed is tested first because the other values are divided by it. A positive step also
    // keeps time moving forward in AddTo.
    if (speed_ <= 0 || Seconds("at", 0) < 0 || Step() <= 0 || Length() <= 0)
      throw ContentError(fields_.place(), "times and speeds must be positive");
  }

  // Time runs on from one round to the next, and a "." takes a step without a tone. With the
  // default step, "A4 . C5" plays at 0 and 0.2 s, and its next round starts at 0.3 s. The limit on
  // `at` cuts short a huge `times`.
  void AddTo(Score& score) const {
    double at = Seconds("at", 0);
    for (int round = 0; round < fields_.Number("times", 1) && at < kMaxSeconds; ++round) {
      std::istringstream chords(fields_.Text("notes", "A4"));
      for (std::string chord; chords >> chord; at += Step()) {
        if (chord != ".") AddChord(chord, at, score);
      }
    }
  }

 private:
  double Seconds(std::string_view key, double fallback) const {
    return fields_.Number(key, fallback) / speed_;
  }
  double Step() const { return Seconds("step", 0.1); }
  double Length() const { return Seconds("length", 0.3); }

  void AddChord(const std::string& chord, double at, Score& score) const {
    const Fields partials =
        fields_.Has("partials") ? fields_.Map("partials") : Fields(JsonObject{{"1", 1}}, "");
    std::istringstream notes(chord);
    for (std::string note; std::getline(notes, note, '+');) {
      // A given sweep takes the place of the note's own frequency, and the note is then not
      // parsed.
      std::vector<double> sweep = fields_.Numbers("sweep", 2);
      if (sweep.empty()) sweep.assign(2, Frequency(note, fields_.place()));
      for (const auto& partial : partials.values()) {
        // A partial's key multiplies the frequency and its value scales the gain. At a pitch of
        // 12, partial 1 of A4 sounds at 880 Hz.
        const double ratio = pitch_ * std::stod(std::string(partial.key()));
        if (std::max(sweep[0], sweep[1]) * ratio > kHighestFrequency) continue;
        // Time and gain stay out of the effects text, because Score::Mix renders equal texts once
        // and reuses the samples.
        score.tones.push_back({at, fields_.Number("gain", 1) * partials.Number(partial.key()),
                               Effects(sweep[0] * ratio, sweep[1] * ratio)});
      }
    }
    score.seconds = std::max(score.seconds, at + Length());
  }

  std::string Effects(double from, double to) const {
    const std::string wave = fields_.Text("wave", "sine");
    // The wave becomes a word of the sox command, which is split at spaces.
    if (wave.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != wave.npos)
      throw ContentError(fields_.place(), "\"{}\" is not a wave", wave);
    std::string effects = fmt::format("synth {:.4f} {}", Length(), wave);
    if (!wave.ends_with("noise"))
      effects += from == to ? fmt::format(" {:.2f}", from) : fmt::format(" {:.2f}/{:.2f}", from, to);
    // Room for the filters to overshoot.
    effects += " vol 0.5";
    // Cutoffs move with the pitch, so a transposed layer keeps its timbre.
    for (const std::string_view filter : {"lowpass", "highpass"}) {
      if (fields_.Has(filter))
        effects +=
            fmt::format(" {} {:.0f}", filter, std::min(fields_.Number(filter) * pitch_, kHighestFrequency));
    }
    if (fields_.Has("tremolo")) effects += fmt::format(" tremolo {} 70", fields_.Number("tremolo"));
    return effects + Envelope();
  }

  // With a `release` the tone holds and then eases out; without, it dies away like something struck.
  std::string Envelope() const {
    // The cap leaves at least a tenth of the length after the attack, so `rest` stays above zero.
    const double attack = std::min(Seconds("attack", 0.004), Length() * 0.9);
    // The missing hundredth leaves a gap between the fade-in and the longest fade-out.
    const double rest = (Length() - attack) * 0.99;
    const std::string fadeIn = fmt::format(" fade h {:.4f}", attack);
    if (fields_.Has("release"))
      return fmt::format("{} {:.4f} {:.4f}", fadeIn, Length(), std::min(Seconds("release", 0), rest));
    // Three equal linear fades multiply: halfway through, the level is 0.5 cubed, or 0.125.
    return fmt::format("{0}{1}{1}{1}", fadeIn, fmt::format(" fade t 0 {:.4f} {:.4f}", Length(), rest));
  }

  Fields fields_;
  double pitch_;
  double speed_;
};

// Fills in what the fields leave out from the entry of `library` that they name under `key`.
void Inherit(Fields& fields, std::string_view key, const Fields& library) {
  if (!fields.Has(key)) return;
  const std::string name = fields.Text(key);
  if (!library.Has(name))
    throw ContentError(fields.place(), "`{}: {}` is not in recipes/sounds.yaml", key, name);
  fields.SetDefaults(library.Map(name));
}

}  // namespace

Asset Composer::Compose(const std::string& id, Fields recipe) const {
  recipe.AllowOnly({"bundle", "like", "layers", "add", "pitch", "speed", "volume", "reverb", "loop"});
  // Must come before the score reads its settings, since the preset may supply them. The check
  // above sees just the authored fields.
  Inherit(recipe, "like", presets_);
  Score score{.loops = recipe.Has("loop"),
              .reverb = recipe.Number("reverb", 0),
              .volume = recipe.Number("volume", 1)};
  // A sound with `like` and its own `add` keeps the preset's layers and gains more.
  for (const std::string_view list : {"layers", "add"}) {
    for (const Json& authored : recipe.List(list)) {
      Fields layer(authored, recipe.place());
      Inherit(layer, "voice", voices_);
      Layer(std::move(layer), recipe).AddTo(score);
    }
  }
  // A loop's length comes from the recipe, whatever its tones last; Score wraps the excess around
  // to the start. Otherwise a reverb of 50 adds 0.6 s for the echoes.
  score.seconds = score.loops ? recipe.Number("loop") / recipe.Number("speed", 1)
                              : score.seconds + score.reverb * kRingSecondsPerReverb;
  if (score.tones.empty() || score.seconds < 0.01 || score.seconds > kMaxSeconds)
    throw ContentError(recipe.place(), "a sound needs `like` or `layers`, and lasts up to {} s", kMaxSeconds);

  Asset sound{AssetKind::Sound, id, recipe.Text("bundle", kBuiltinBundle), recipe.place()};
  sound.description["seconds"] = score.seconds;
  // The callback owns a copy of the score, as the local one is gone by the time it runs. The
  // description must reflect whatever changes the sound, or cached bytes would be used.
  sound.rendering = {score.Describe(), [score] { return score.ToOgg(); }};
  return sound;
}

}  // namespace gemward::packer
