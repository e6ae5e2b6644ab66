#pragma once

#include "engine/assets/asset_types.h"
#include "engine/widgets/graphic.h"

namespace gemward {

struct BindContext;

// A number that is picked anew for each particle. In content: one number, or `[least, most]`.
struct Spread {
  float least = 0;
  float most = 0;
};
void ReadValue(JsonView json, Spread& value, BindContext& context);

// Sparks, smoke and motes; docs/content.md lists its fields. Whether it plays and lives follows from its
// timing alone: the particles themselves exist only while it is being drawn.
class ParticleSystem : public Graphic {
 public:
  enum class Reach { Self, WithChildren };

  void Describe(Binder& binder) override;
  void Paint(Painter& painter) override;

  // Starts over, unless it is still emitting.
  void Play(Reach reach = Reach::WithChildren);
  // Stops emitting. The particles that are out live on.
  void Stop(Reach reach = Reach::WithChildren);
  // Stops, and takes the particles away.
  void Clear(Reach reach = Reach::WithChildren);
  bool IsPlaying() const;
  // Emitting, or with particles that may still be out.
  bool IsAlive(Reach reach = Reach::WithChildren) const;

  Sprite sprite;
  std::optional<Color> endColor;
  bool playOnAwake = true;
  bool loop = false;
  float delay = 0;
  float duration = 0;
  int burst = 0;
  float rate = 0;

  Spread lifetime{1, 1};
  Spread speed;
  Spread size{0.2f, 0.2f};
  Spread spin;
  float direction = 90;
  float spread = 360;
  float radius = 0;
  Vec2 area{0};
  bool inward = false;
  Vec2 gravity{0};
  float drag = 0;
  Curve grow{{{0, 1}}};
  Curve fade{{{0, 0}, {0.1f, 1}, {0.5f, 1}, {1, 0}}};
  bool align = false;
  bool upright = false;
  float stretch = 1;
  bool trail = false;

 private:
  struct Particle {
    double birth;
    float lifetime, size, angle, spin;
    Vec2 start, velocity;
    Vec3 emitter;  // where the node stood
  };

  void OnEnable() override;
  void OnDisable() override { Clear(Reach::Self); }

  std::vector<Ref<ParticleSystem>> Reached(Reach reach) const;
  void EmitUntil(double now, Vec3 position);
  Particle NewParticle(double birth, Vec3 emitter) const;
  void PaintParticle(const Particle& particle, float age, Painter& painter) const;

  // In game time. All are in the past while it is idle.
  double emitFrom_ = -1;
  double emitUntil_ = -1;
  double aliveUntil_ = -1;

  std::vector<Particle> particles_;
  int64_t streamed_ = 0;
  int64_t bursts_ = 0;
  std::optional<std::pair<double, Vec3>> lastDrawn_;
};

}  // namespace gemward
