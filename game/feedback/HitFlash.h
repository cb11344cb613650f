#pragma once
/// Makes a struck target's own body show the hit: whenever the target on the
/// same object loses life (an arrow, a blast), every mesh below flashes bright
/// for `FlashTime` and swells once by up to `PunchScale` over `PunchTime`.
///
/// Purely visual: it changes only the colours of the meshes' own materials and
/// the scale of the mesh objects (which carry no collider or body), never a
/// body, a collider, a timer or the target's state, so play runs the same with
/// it or without. A new hit restarts the flash from the remembered originals,
/// so hits in quick succession never drift the colours or the size.
///
/// Set-up: on the target's root beside its `TargetBase`. At its first frame it
/// gives each mesh renderer below its own material copy (made once and reused
/// by every flash) and remembers each mesh's colour, emission and scale; meshes
/// added later are not flashed. Runs on game time (a paused game holds the
/// flash) and goes on after the stage ends, so a flash never stays lit.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class TargetBase;

class HitFlash : public engine::Component {
  public:
    /// Seconds the tint takes to fade from its peak back to the original colour.
    static constexpr float FlashTime = 0.1f;
    /// Seconds of the swell, out and back.
    static constexpr float PunchTime = 0.15f;
    /// Extra scale at the swell's peak (0.15 = 15 % larger).
    static constexpr float PunchScale = 0.15f;
    /// How far the colour goes towards white at the flash's peak (0..1); the
    /// emission goes fully up, so the body reads bright whatever the light.
    static constexpr float FlashWhite = 0.9f;

    static void reflect(engine::TypeBuilder<HitFlash>& t);

    /// Starts (or restarts) a flash now. Before the first frame it does nothing.
    void Play();
    /// True while the tint or the swell runs.
    bool IsPlaying() const { return timer >= 0; }
    /// Meshes that flash (known from the first frame on).
    int PartCount() const { return static_cast<int>(parts.size()); }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    struct Part {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::Color color;
        float emission = 0;
        engine::Vec3 scale{1};
    };

    /// Shows the flash `elapsed` seconds in; at or past its end, the originals.
    void apply(float elapsed);

    std::vector<Part> parts;
    engine::Ref<TargetBase> target;
    /// The life seen last frame; a drop is a hit.
    int lastLife = 0;
    /// Seconds into the running flash, -1 when none runs.
    float timer = -1;
};

}  // namespace game
