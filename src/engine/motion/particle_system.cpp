/*
 * Emits particles and draws them as flat quads. Play and Stop only set moments on the clock; the
 * births happen in Paint, which adds what has come due, drops the dead and draws the rest. A
 * particle stores just what was picked at its birth, and its place, turn and colour are worked out
 * from its age at each drawing, so nothing adds up from frame to frame.
 */
#include "engine/motion/particle_system.h"

#include <cmath>
#include <glm/trigonometric.hpp>
#include <limits>

#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/draw/painter.h"

namespace gemward {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

double Now() { return Clock::Get().time(); }

float Pick(Spread spread) { return Random::Cosmetic().Between(spread.least, spread.most); }

Vec2 Heading(float degrees) { return {std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))}; }

}  // namespace

void ReadValue(JsonView json, Spread& value, BindContext& context) {
  Vec2 ends(0);
  ReadValue(json, ends, context);
  value = {ends.x, ends.y};
}

REGISTER_TYPE(ParticleSystem);

void ParticleSystem::Describe(Binder& binder) {
  Graphic::Describe(binder);
  FIELDS(sprite, endColor, playOnAwake, loop, delay, duration, burst, rate, lifetime, speed, size, spin,
         direction, spread, radius, area, inward, gravity, drag, grow, fade, align, upright, stretch, trail);
  // A clip or button that gives no argument reaches this system alone.
  METHOD(Play);
  METHOD(Stop);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(Reach::Self);
}

// The cast lets IsAlive, which is const, share this with the methods that change the systems.
std::vector<Ref<ParticleSystem>> ParticleSystem::Reached(Reach reach) const {
  if (reach == Reach::WithChildren) return node().GetAllInChildren<ParticleSystem>();
  return {const_cast<ParticleSystem*>(this)};
}

void ParticleSystem::Play(Reach reach) {
  for (const Ref<ParticleSystem>& system : Reached(reach)) {
    // A system that is emitting, or waiting out its delay, is not restarted.
    if (system->IsPlaying() || !system->live()) continue;
    system->emitFrom_ = Now() + system->delay;
    system->emitUntil_ = system->loop ? kNever : system->emitFrom_ + system->duration;
    // With a delay of 0.5, a duration of 1 and lifetimes up to 2, a start at 10 emits from 10.5 to
    // 11.5 and is alive until 13.5.
    system->aliveUntil_ = system->emitUntil_ + system->lifetime.most;
    system->streamed_ = system->bursts_ = 0;
  }
}

void ParticleSystem::Stop(Reach reach) {
  for (const Ref<ParticleSystem>& system : Reached(reach)) {
    // Taking the earlier time keeps Stop from prolonging a system that has already ended.
    // Particles already born live out their time.
    system->emitUntil_ = std::min(system->emitUntil_, Now());
    system->aliveUntil_ = std::min(system->aliveUntil_, Now() + system->lifetime.most);
  }
}

void ParticleSystem::Clear(Reach reach) {
  for (const Ref<ParticleSystem>& system : Reached(reach)) {
    system->emitFrom_ = 0;
    system->emitUntil_ = system->aliveUntil_ = -1;
    system->particles_.clear();
    // Otherwise the next births would be spread out from the old place.
    system->lastDrawn_.reset();
  }
}

bool ParticleSystem::IsPlaying() const { return Now() < emitUntil_; }

bool ParticleSystem::IsAlive(Reach reach) const {
  return std::ranges::any_of(Reached(reach), [](const auto& system) { return Now() < system->aliveUntil_; });
}

void ParticleSystem::EmitUntil(double now, Vec3 position) {
  const std::pair<double, Vec3> last = lastDrawn_.value_or(std::pair(now, position));
  lastDrawn_ = {now, position};
  // Births come at fixed moments. Those whose particles would be dead by now are skipped.
  const auto emitEvery = [&](double interval, int64_t& emitted, int count) {
    // With a rate of 4, lifetimes up to 1 and 5 seconds gone, the count goes on from 16 at the
    // least.
    emitted = std::max(emitted, static_cast<int64_t>((now - lifetime.most - emitFrom_) / interval));
    for (;; ++emitted) {
      // A single burst has an infinite interval, and 0 times infinity is not a number.
      const double birth = emitFrom_ + (emitted == 0 ? 0 : static_cast<double>(emitted) * interval);
      if (birth > std::min(now, emitUntil_)) return;
      // Places each birth on the way between the last two drawn positions, so a fast emitter
      // leaves an even trail instead of clumps.
      const double share = now > last.first ? (birth - last.first) / (now - last.first) : 1;
      const Vec3 emitter = Lerp(last.second, position, static_cast<float>(share));
      for (int i = 0; i < count; ++i) particles_.push_back(NewParticle(birth, emitter));
    }
  };
  // A loop bursts once per duration. Otherwise the second burst is never due.
  if (burst > 0) emitEvery(loop && duration > 0 ? duration : kNever, bursts_, burst);
  if (rate > 0) emitEvery(1 / rate, streamed_, 1);
}

ParticleSystem::Particle ParticleSystem::NewParticle(double birth, Vec3 emitter) const {
  // The spread is the whole angle: 60 means up to 30 to either side.
  const Vec2 heading = Heading(direction + Pick({-spread, spread}) / 2);
  Particle particle{birth, Pick(lifetime), Pick(size), upright ? 0 : Pick({0, 360}), Pick(spin)};
  particle.emitter = emitter;
  particle.start = Vec2(Pick({-area.x, area.x}), Pick({-area.y, area.y})) * 0.5f;
  if (inward) {
    particle.start += heading * radius;
    // Without drag or gravity it arrives just as it dies: a radius of 100 and a lifetime of 2 give
    // a speed of 50.
    particle.velocity = -heading * radius / particle.lifetime;
  } else {
    // The square root fills the disc evenly, where a plain fraction would crowd the middle.
    particle.start += Heading(Pick({0, 360})) * radius * std::sqrt(Pick({0, 1}));
    particle.velocity = heading * Pick(speed);
  }
  return particle;
}

void ParticleSystem::Paint(Painter& painter) {
  const double now = Now();
  if (now >= aliveUntil_) return;
  EmitUntil(now, painter.matrix()[3]);
  // This leaves only ages below the lifetime, so PaintParticle can divide by it.
  std::erase_if(particles_,
                [now](const Particle& particle) { return now - particle.birth >= particle.lifetime; });
  painter.Use(sprite);
  for (const Particle& particle : particles_)
    PaintParticle(particle, static_cast<float>(now - particle.birth), painter);
}

void ParticleSystem::PaintParticle(const Particle& particle, float age, Painter& painter) const {
  // It always faces the eye, so of the node's pose it takes the place, the scale and the turn about z.
  const Mat4& pose = painter.matrix();
  const float scale = glm::length(Vec3(pose[0]));
  // When the x axis leans more than 60 degrees out of the world's xy plane, too little of it is
  // left there to give a direction, and the world's own x is used.
  const Vec2 right =
      glm::length(Vec2(pose[0])) > scale / 2 ? glm::normalize(Vec2(pose[0])) * scale : Vec2(scale, 0);
  const auto toWorld = [right](Vec2 v) { return Vec3(right * v.x + Vec2(-right.y, right.x) * v.y, 0); };

  // Drag makes the velocity decay exponentially, and the distance is the integral of that: with a
  // drag of 1, a speed of 100 covers about 63 in the first second. Gravity is not slowed.
  const float kept = std::exp(-drag * age);
  const Vec2 offset =
      particle.start + particle.velocity * (drag > 0 ? (1 - kept) / drag : age) + gravity * age * age / 2.f;
  const Vec2 velocity = particle.velocity * kept + gravity * age;
  // A velocity of zero has no direction to normalize, so the particle's own angle serves then.
  const Vec2 along =
      align && velocity != Vec2(0) ? glm::normalize(velocity) : Heading(particle.angle + particle.spin * age);

  const float life = age / particle.lifetime;
  const float half = particle.size * grow.Evaluate(life) / 2;
  // With `trail` a particle stays by the place where it was emitted; otherwise it moves along with
  // the node.
  const Vec3 center = (trail ? particle.emitter : Vec3(pose[3])) + toWorld(offset);
  const Vec3 x = toWorld(along * half * stretch), y = toWorld(Vec2(-along.y, along.x) * half);
  // The end colour takes on the graphic's alpha as well, so fading the graphic fades old particles
  // too.
  Color tint = endColor ? Lerp(color, endColor->WithAlpha(endColor->a * color.a), life) : color;
  tint.a *= fade.Evaluate(life);
  painter.WorldQuad({{center - x - y, tint, {0, 1}},
                     {center - x + y, tint, {0, 0}},
                     {center + x + y, tint, {1, 0}},
                     {center + x - y, tint, {1, 1}}});
}

}  // namespace gemward
