#pragma once
/// The music player: one audio source (on its own object, output group "BGM")
/// that survives scene loads, so music goes on across scene changes.
///
/// A clip that does not loop is replayed after a 2-second gap of scaled time
/// (the gap stands still while the game is frozen); `FadeOut` runs on real
/// time. The stage gives it its clip and calls `Play(clip, 1.0f)` when play
/// begins. Reach it with `BgmController::Instance()` (nullptr when none is
/// loaded: test it before calling).

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/SingletonComponent.h"

namespace game {

class BgmController : public SingletonComponent<BgmController> {
  public:
    /// The volume music plays at.
    static constexpr float DefMaxVol = 0.5f;
    /// Seconds of silence between two plays of a clip that does not loop.
    static constexpr float IntervalTime = 2.0f;

    enum class eStep { None = 0, Playing = 1, Interval = 2, FadeOut = 3, Pause = 4, End = 5 };

    static inline const engine::EnumNames eStepNames{{"None", 0},    {"Playing", 1}, {"Interval", 2},
                                                     {"FadeOut", 3}, {"Pause", 4},   {"End", 5}};

    static void reflect(engine::TypeBuilder<BgmController>& t);

    /// Stops a playing clip, then (re)starts the current clip after
    /// `delayTime` real seconds at volume `DefMaxVol`.
    void Play(float delayTime);
    /// Makes `bgm` the clip, then `Play(delayTime)`.
    void Play(engine::AudioClipRef bgm, float delayTime);
    void Stop();
    /// From `Playing`: fades to 0 over about a second of real time, then stops.
    /// From any other state: stops at once.
    void FadeOut();
    /// Only while `Playing`.
    void Pause();
    /// Only while paused.
    void UnPause();

    /// The player's audio source (the one on its own object), or nullptr.
    engine::AudioSource* AudioSrc();

    eStep step = eStep::None;
    engine::Ref<engine::AudioSource> audioSrc;
    float timer = 0;      ///< seconds spent in `Interval`
    float maxVolume = 0;  ///< volume set by the last `Play`; also the fade-out rate per second

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void setStep(eStep next);
    void playingUpdate(engine::AudioSource& src);
    void intervalUpdate(engine::AudioSource& src);
    void fadeOutUpdate(engine::AudioSource& src);
};

}  // namespace game
