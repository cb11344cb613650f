#pragma once
/// Short sound effects by identifier.
///
/// Each request takes a sound-source object (`prefabAudioSrc`, carrying an
/// `engine::AudioSource` and an `AudioSrcController`) from the scene's object
/// pool and restarts it; the source gives itself back when its clip ends.
/// Delays run on real time, so sounds go on while the game is frozen.
///
/// Positioned (3D) requests are limited to three per identifier per frame; the
/// count is reset after every component's per-frame work (onLateUpdate), so
/// every request made during one frame's updates counts against that frame.
/// Flat requests (`Play`, used for UI clicks) are not limited.
///
/// One instance (on the first scene) survives every scene load; copies carried
/// by later scenes remove themselves. Reach it with `SoundManager::Instance()`,
/// which is nullptr when none is loaded: test it before calling.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/SingletonComponent.h"

namespace game {

class SoundManager : public SingletonComponent<SoundManager> {
  public:
    enum class ID {
        None = 0,
        SeArrowShot = 1,
        SeLanding = 2,
        SeSplash = 3,
        SeJump = 4,
        SeGetCoin = 5,
        SeGetItem = 6,
        SeImpact = 7,
        SeImpactNpc = 8,
        SeExplosion = 9,
        SeUiBtnClick = 10,
        SeUiBtnCancel = 11,
        SeUiBtnError = 12,
    };
    /// Most 3D requests of one identifier that play in one frame.
    static constexpr int MaxRequestsPerFrame = 3;

    static void reflect(engine::TypeBuilder<SoundManager>& t);

    /// Flat sound: `wait` real seconds of delay, `vol` in [0, 1].
    /// An identifier without a clip entry logs "SE not found : <name>" and plays nothing.
    void Play(ID seId, float wait, float vol);
    /// World sound at `pos`. `rngPitch` >= 0 is the half-width of a random pitch
    /// range around 1; `spBlend` 0 = flat .. 1 = fully positioned (callers pass
    /// `AudioSrcController::DefSpBlend`). The fourth and later requests of one
    /// identifier in one frame are dropped.
    void Play3D(ID seId, engine::Vec3 pos, float wait, float vol, float rngPitch, float spBlend);
    /// A world sound at `pos` as the game's objects play them: no wait, no pitch
    /// variation, `AudioSrcController::DefSpBlend`. Nothing when the scene has no
    /// sound manager.
    static void PlayAt(ID seId, engine::Vec3 pos, float vol);
    /// `Play3D` with `time` as the wait.
    void DelayPlay3D(ID seId, engine::Vec3 pos, float time, float vol, float rngPitch, float spBlend);
    /// Removes the last tracked object whose current playback has `uniId`.
    void DeleteSeFromNoticeList(int uniId);
    void NoticeListClear();

    /// The engine mixer whose "BgmVol" and "SeVol" the options screen sets (decibels).
    engine::AudioMixer& MyMixer() const;
    /// The identifier's enumeration name ("SeUiBtnClick"), or its number when unnamed.
    static std::string IdName(ID seId);

    // ---- scene data ----
    engine::TemplateRef prefabAudioSrc;
    engine::AudioClipRef seArrowShot, seLanding, seSplash, seJump, seGetCoin, seGetItem, seImpact,
        seImpactNpc, seExplosion, seUiBtnClick, seUiBtnCancel, seUiBtnError;

    // ---- state ----
    std::unordered_map<int, engine::AudioClipRef> SeList;  ///< identifier -> clip, built at the first frame
    std::unordered_map<int, int> RequestedList;            ///< identifier -> 3D requests this frame
    std::vector<engine::Ref<engine::GameObject>> NoticeSeList;  ///< tracked sources; nothing adds to it

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    /// The clip for `seId`, or false after logging the missing entry.
    [[nodiscard]] bool findClip(ID seId, engine::AudioClipRef& out);
    void playFrom(const engine::AudioClipRef& clip, bool is3d, engine::Vec3 pos, float wait, float vol,
                  float rngPitch, float spBlend);
    void buildSeList();
};

}  // namespace game
