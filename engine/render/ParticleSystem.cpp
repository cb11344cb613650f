/*
 * Spawns, moves and retires particles on the CPU. simulate drives each step: while the system
 * emits, advanceCycle turns elapsed time into bursts and a steady rate, emitOne creates each
 * particle, and then all live ones age and move. playing_ and emitting_ are separate, so a
 * finished effect counts as playing until its last particle dies. play, stop and clear go through
 * forSubtree to reach child systems as well. Random values come from a generator private to each
 * system.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    QUIVER_FIELD(t, ParticleSystem, duration);
    QUIVER_FIELD(t, ParticleSystem, looping);
    QUIVER_FIELD(t, ParticleSystem, playOnAwake);
    QUIVER_FIELD(t, ParticleSystem, maxParticles);
    QUIVER_FIELD(t, ParticleSystem, startLifetime);
    QUIVER_FIELD(t, ParticleSystem, startSpeed);
    QUIVER_FIELD(t, ParticleSystem, startSize);
    QUIVER_FIELD(t, ParticleSystem, startRotation);
    QUIVER_FIELD(t, ParticleSystem, angularVelocity);
    QUIVER_FIELD(t, ParticleSystem, startColor);
    QUIVER_FIELD(t, ParticleSystem, palette);
    QUIVER_FIELD(t, ParticleSystem, gravityModifier);
    QUIVER_FIELD(t, ParticleSystem, drag);
    t.enumField("simulationSpace", &ParticleSystem::simulationSpace, kSimulationSpaceNames);
    QUIVER_FIELD(t, ParticleSystem, seed);
    QUIVER_FIELD(t, ParticleSystem, rateOverTime);
    QUIVER_FIELD(t, ParticleSystem, bursts);
    t.enumField("shape", &ParticleSystem::shape, kEmitterShapeNames);
    QUIVER_FIELD(t, ParticleSystem, shapeRadius);
    QUIVER_FIELD(t, ParticleSystem, spreadAngle);
    QUIVER_FIELD(t, ParticleSystem, sizeOverLife);
    QUIVER_FIELD(t, ParticleSystem, endColor);
    t.enumField("particleShape", &ParticleSystem::particleShape, kParticleShapeNames);
    t.enumField("blend", &ParticleSystem::blend, kParticleBlendNames);
    t.property("isPlaying", &ParticleSystem::isPlaying);
    t.property("particleCount", &ParticleSystem::particleCount);
}
QUIVER_REGISTER_COMPONENT(ParticleSystem)

bool FieldCodec<ParticleBurst>::read(const Json& j, ParticleBurst& out, LoadContext& ctx) {
    // The count must be an integer in the JSON: [0.5, 20] is accepted, [0.5, 20.0] is not.
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number_integer()) {
        if (!readFloat(j[0], out.time, ctx) || !readInt(j[1], out.count, ctx)) return false;
    } else if (j.is_object() && j.contains("time") && j.contains("count") && j["time"].is_number() &&
               j["count"].is_number_integer()) {
        if (!readFloat(j["time"], out.time, ctx) || !readInt(j["count"], out.count, ctx)) return false;
    } else {
        return ctx.fail("expected a burst [time, count] or {\"time\": t, \"count\": n}");
    }
    if (out.time < 0 || out.count < 0) return ctx.fail("a burst needs a time and a count of at least 0");
    return true;
}

void FieldCodec<ParticleBurst>::write(const ParticleBurst& b, Json& out) {
    // The short array form is written even if the burst was read from an object.
    out = Json::array({b.time, b.count});
}

void ParticleSystem::onCreate() {
    // A negative limit would turn into a huge size_t in the reserve below. Reserving up front
    // means filling up to this limit does not reallocate.
    maxParticles = std::max(0, maxParticles);
    particles_.reserve(static_cast<size_t>(maxParticles));
    reseed();
}

// A fixed seed per object: effects look the same in every run, and never touch the game's random numbers.
void ParticleSystem::reseed() {
    const std::uint64_t base =
        seed != 0 ? static_cast<std::uint64_t>(seed) : static_cast<std::uint64_t>(instanceId());
    // The multiplication spreads neighbouring seeds far apart. The added constant gives a base of
    // 0 a non-zero state, which matters because xorshift never leaves zero.
    rng_ = base * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    seededWith_ = seed;
}

void ParticleSystem::onEnable() {
    engine().service<Renderer>().add(this);
    // Starts this system only; children with playOnAwake set start through their own onEnable.
    if (playOnAwake) playSelf();
}

// A deactivated effect (given back to a pool) is over: nothing keeps running or showing.
void ParticleSystem::onDisable() {
    engine().service<Renderer>().remove(this);
    stopAndClearSelf();
}

// Runs fn on this system, or on every system found in its subtree. scratch_ is a reused member
// list, so fn must not touch it while the loop runs; that rules out isAlive and nested calls of
// this function.
void ParticleSystem::forSubtree(bool withChildren, void (ParticleSystem::*fn)()) {
    if (!withChildren) {
        (this->*fn)();
        return;
    }
    scratch_.clear();
    gameObject().getComponentsInChildren<ParticleSystem>(scratch_);
    // Covers a search result that leaves out this system, while making sure it is not called
    // twice.
    if (std::find(scratch_.begin(), scratch_.end(), this) == scratch_.end()) (this->*fn)();
    for (ParticleSystem* p : scratch_) (p->*fn)();
}

void ParticleSystem::play(bool withChildren) { forSubtree(withChildren, &ParticleSystem::playSelf); }
void ParticleSystem::stop(bool withChildren, bool clearParticles) {
    forSubtree(withChildren, clearParticles ? &ParticleSystem::stopAndClearSelf : &ParticleSystem::stopSelf);
}
void ParticleSystem::clear(bool withChildren) { forSubtree(withChildren, &ParticleSystem::clearSelf); }

void ParticleSystem::playSelf() {
    // This also holds while the last particles of a finished cycle fade; stop first to restart
    // then.
    if (playing_) return;  // playing again changes nothing
    // Reseeds only after the seed was changed, so a replay continues the random sequence instead
    // of repeating it.
    if (seed != seededWith_) reseed();
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

// Live particles stay and finish their lives, because simulate moves them whether or not the
// system plays.
void ParticleSystem::stopSelf() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::stopAndClearSelf() {
    stopSelf();
    clearSelf();
}

void ParticleSystem::clearSelf() { particles_.clear(); }

bool ParticleSystem::isAlive(bool withChildren) {
    // Particles left over after a stop still count as alive.
    if (playing_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    scratch_.clear();
    gameObject().getComponentsInChildren<ParticleSystem>(scratch_);
    for (ParticleSystem* p : scratch_) {
        if (p->playing_ || !p->particles_.empty()) return true;
    }
    return false;
}

// Works without play. Particles over the limit are dropped: with 95 alive and a limit of 100,
// emit(20) adds 5. A negative count adds nothing.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) emitOne();
}

float ParticleSystem::random01() {
    // xorshift64*: small, fast and the same on every platform.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 to
    // 16777215/16777216 and stays below 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1u << 24);
}

// Uses up one random draw even when both ends are equal.
float ParticleSystem::range(Vec2 r) { return r.x + (r.y - r.x) * random01(); }

void ParticleSystem::emitOne() {
    Vec3 local(0);
    // The cube root spreads points evenly through a ball's volume: the inner half of the radius
    // holds 1/8 of it, and a draw of 0.125 gives exactly 0.5.
    const float radius = shapeRadius * std::cbrt(random01());
    const float a = random01() * 2 * kPi;
    switch (shape) {
        case EmitterShape::Point:
            break;
        case EmitterShape::Sphere:
        case EmitterShape::Hemisphere: {
            // An evenly drawn height gives directions evenly spread over a sphere; limiting it to
            // 0..1 keeps the half around local +Y.
            const float cy = shape == EmitterShape::Sphere ? random01() * 2 - 1 : random01();
            const float sy = std::sqrt(std::max(0.0f, 1 - cy * cy));
            local = Vec3(sy * std::cos(a), cy, sy * std::sin(a)) * radius;
            break;
        }
        case EmitterShape::Circle:
            // A disc needs the square root instead, as area grows with the radius squared: a draw
            // of 0.25 gives half the radius.
            local = Vec3(std::cos(a), 0, std::sin(a)) * (shapeRadius * std::sqrt(random01()));
            break;
    }
    // Directions uniform over the cap within spreadAngle of local up.
    const float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * kPi / 180.0f);
    // An angle of 0 gives cosMax = 1 and always straight up; 90 gives the upper half; 180 gives
    // cosMax = -1 and every direction.
    const float cosT = 1 - (1 - cosMax) * random01();
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = random01() * 2 * kPi;
    const Vec3 dir(sinT * std::cos(phi), cosT, sinT * std::sin(phi));

    Particle p{};
    p.velocity = dir * range(startSpeed);
    p.position = local;
    // In world space the emitter's transform is applied once, at birth, so particles do not follow
    // it later. In local space they are stored untransformed and worldPosition converts them.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().transformPoint(local);
        p.velocity = transform().transformDirection(p.velocity);
    }
    p.age = 0;
    // Stays positive even if the range reaches 0 or below, so age divided by lifetime is always
    // defined.
    p.lifetime = std::max(0.001f, range(startLifetime));
    p.size =
        range(startSize) * (simulationSpace == SimulationSpace::World ? transform().lossyScale().x : 1.0f);
    p.rotation = range(startRotation);
    p.angularVelocity = range(angularVelocity);
    // An empty palette falls back to startColor. The modulo keeps the index inside the palette
    // however the float product rounds.
    p.color = palette.empty() ? startColor
                              : palette[static_cast<size_t>(random01() * palette.size()) % palette.size()];
    particles_.push_back(p);
}

// Advances the emission cycle by one step, splitting the step where the cycle ends.
void ParticleSystem::advanceCycle(float seconds) {
    const float t0 = cycleTime_;
    float t1 = t0 + seconds;
    const bool wraps = t1 >= duration;
    const float end = wraps ? duration : t1;
    for (const ParticleBurst& b : bursts) {
        // The start is included and the end is not, so a burst on a step boundary fires once: at
        // 0.5 it is skipped by the step 0.25..0.5 and fired by 0.5..0.75. A burst at time 0 fires
        // in the first step.
        if (b.time >= t0 && b.time < end) emit(b.count);
    }
    // Carries the fraction over to the next step: at 10 per second and steps of 0.25 s, 2.5 emits
    // 2 and keeps 0.5, then 3.0 emits 3. Particles refused by the limit are not owed later.
    emitDebt_ += rateOverTime * (end - t0);
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    emit(n);
    if (!wraps) {
        cycleTime_ = t1;
    } else if (looping && duration > 0) {
        cycleTime_ = 0;
        // fmod leaves less than one cycle, so this recurses at most once. With duration 2, a 5 s
        // step from 1.5 finishes the cycle, skips two whole ones and runs 0.5 s of the next. The
        // duration check above avoids a division by zero.
        advanceCycle(std::fmod(t1 - duration, duration));
    } else {
        cycleTime_ = duration;
        // Only emission ends here; simulate clears playing_ once the particles are gone.
        emitting_ = false;
    }
}

void ParticleSystem::simulate(float seconds) {
    // Emission comes first, so new particles age and move by the whole step in which they are
    // born.
    if (playing_ && emitting_) advanceCycle(seconds);
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Turned into the emitter's space so that gravity still pulls down in the world when the
    // emitter is rotated.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().inverseTransformDirection(gravity);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp makes a long step stop particles
    // instead of reversing them: drag 5 over 0.5 s would give -1.5.
    const float keep = drag > 0 ? std::max(0.0f, 1 - drag * seconds) : 1.0f;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // Fills the gap with the last particle instead of shifting the list, so order is not
            // kept. i stays put because the moved particle has not been updated yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so this step's gravity and drag already affect the
        // move below.
        p.velocity = (p.velocity + gravity * seconds) * keep;
        p.position += p.velocity * seconds;
        p.rotation += p.angularVelocity * seconds;
        ++i;
    }
    // Ends a cycle that ran out by itself. A looping system keeps emitting_ set and so goes on
    // playing even with no particles.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().transformPoint(p.position);
}

}  // namespace engine
