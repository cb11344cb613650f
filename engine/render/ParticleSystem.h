#pragma once
/// CPU particles: one-shot bursts and continuous rates, lifetime, speed,
/// spread, size and colour over life, gravity, looping or not (smoke,
/// explosions, confetti).
///
/// Timing: `play()` starts a cycle of `duration` seconds of game time (it
/// repeats when `looping`). Particles are emitted at `rateOverTime` per second
/// and at each burst's time within the cycle. `isPlaying()` is true from
/// `play()` until `stop()`, or, for a non-looping system, until the cycle is
/// over and its last particle has died. Systems on child objects follow
/// `play`, `stop` and `clear` unless told otherwise.
///
/// Emission: particles start inside `shape` around the object (radius
/// `shapeRadius`) and fly within `spreadAngle` degrees of the object's local up
/// (+Y): 0 is a straight jet, 90 a hemisphere, 180 every direction.
/// Ranges are [min, max] pairs; each particle draws a value uniformly between.
///
/// Simulation runs in the renderer's after-update hook, also headless, so game
/// code reads the same `isPlaying` with and without a window. Random numbers
/// come from the system's own generator (seeded from `seed`), never the game's.
/// Particle storage is reserved once (`maxParticles`); nothing is allocated per frame.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderListSlot.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  ///< seconds into the cycle
    int count = 10;
};

enum class ParticleShape { Soft, Disc, Square };
inline const EnumNames kParticleShapeNames{{"Soft", 0}, {"Disc", 1}, {"Square", 2}};
enum class ParticleBlend { Alpha, Additive };
inline const EnumNames kParticleBlendNames{{"Alpha", 0}, {"Additive", 1}};
enum class EmitterShape { Point, Sphere, Hemisphere, Circle };
inline const EnumNames kEmitterShapeNames{{"Point", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Circle", 3}};
enum class SimulationSpace { World, Local };
inline const EnumNames kSimulationSpaceNames{{"World", 0}, {"Local", 1}};

class ParticleSystem : public Component {
  public:
    static void reflect(TypeBuilder<ParticleSystem>& t);

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;         ///< degrees, in the screen plane
        float angularVelocity;  ///< degrees per second
        Color color;
    };

    // ---- main ----
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    int maxParticles = 200;
    Vec2 startLifetime{1.0f, 1.0f};
    Vec2 startSpeed{2.0f, 4.0f};
    Vec2 startSize{0.3f, 0.5f};
    Vec2 startRotation{0, 0};
    Vec2 angularVelocity{0, 0};
    Color startColor{1, 1, 1, 1};
    /// When not empty, each particle takes one of these colours at random instead of `startColor`.
    std::vector<Color> palette;
    float gravityModifier = 0;  ///< times 9.81 units/s^2 downwards
    float drag = 0;             ///< fraction of velocity lost per second
    SimulationSpace simulationSpace = SimulationSpace::World;
    int seed = 0;  ///< 0: derived from the object's instance id; a change applies at the next play
    // ---- emission ----
    float rateOverTime = 0;
    std::vector<ParticleBurst> bursts;
    // ---- shape ----
    EmitterShape shape = EmitterShape::Sphere;
    float shapeRadius = 0.1f;
    float spreadAngle = 180;
    // ---- over lifetime ----
    Vec2 sizeOverLife{1, 1};     ///< size multiplier at birth and at death
    Color endColor{1, 1, 1, 1};  ///< colour multiplier reached at death (alpha 0 fades out)
    // ---- look ----
    ParticleShape particleShape = ParticleShape::Soft;
    ParticleBlend blend = ParticleBlend::Alpha;

    void play(bool withChildren = true);
    /// Stops emitting; `clearParticles` also removes the live ones.
    void stop(bool withChildren = true, bool clearParticles = false);
    /// Removes live particles (emission state unchanged).
    void clear(bool withChildren = true);
    /// Emits `count` particles now (whether playing or not).
    void emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    /// Playing or still showing particles; with children, any of them.
    bool isAlive(bool withChildren = true);
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds into the current cycle.
    float cycleTime() const { return cycleTime_; }

    /// Advances the simulation by `seconds` (called by the renderer each frame).
    void simulate(float seconds);
    /// Where particle `p` is in world space.
    Vec3 worldPosition(const Particle& p) const;

    RenderListSlot renderSlot;  // kept by the Renderer

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void forSubtree(bool withChildren, void (ParticleSystem::*fn)());
    void playSelf();
    void stopSelf();
    void stopAndClearSelf();
    void clearSelf();
    void emitOne();
    float range(Vec2 r);
    float random01();
    void advanceCycle(float seconds);
    void reseed();

    std::vector<Particle> particles_;
    std::vector<ParticleSystem*> scratch_;
    std::uint64_t rng_ = 0;
    int seededWith_ = -1;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

template <>
struct FieldCodec<ParticleBurst> {
    [[nodiscard]] static bool read(const Json& j, ParticleBurst& out, LoadContext& ctx);
    static void write(const ParticleBurst& b, Json& out);
};

}  // namespace engine
