#pragma once
/// The component on every pooled sound-source object: plays its clip after an
/// optional delay (real seconds) and gives the object back to the pool
/// (deactivates it) once the clip has finished.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class AudioSrcController : public engine::Component {
  public:
    /// The spatial blend callers pass for world sounds.
    static constexpr float DefSpBlend = 0.75f;

    static void reflect(engine::TypeBuilder<AudioSrcController>& t);

    /// Restarts the source: a fresh `UniqId`, the clip, flat (`is3d` false) or
    /// positioned with `spBlend`, pitch uniform in [1 - rngPitch, 1 + rngPitch]
    /// (exactly 1 when `rngPitch` <= 0), volume `vol`; plays at once when `wait`
    /// is exactly 0, else after `wait` real seconds.
    void Set(engine::AudioClipRef audioClip, bool is3d, float wait, float vol, float rngPitch, float spBlend);

    /// Unique number of the current playback (one per `Set`, never reused in a run).
    int UniqId = 0;
    engine::AudioClipRef clip;
    engine::Ref<engine::AudioSource> audioSrc;
    float waitTime = 0;
    float timer = 0;  ///< real seconds waited so far
    int step = 0;     ///< 0 = waiting, 1 = playing

  protected:
    void onUpdate() override;

  private:
    void startPlaying();
    static inline int SerialNo = 0;
};

}  // namespace game
