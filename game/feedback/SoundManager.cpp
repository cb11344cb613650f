/*
 * Plays sound effects by identifier through pooled audio sources. Play and Play3D look the clip up
 * in SeList and pass it to playFrom, which takes an object from the pool and lets its
 * AudioSrcController set it up. Play3D first counts the request in RequestedList, which
 * onLateUpdate sets back to zero, so repeats of one identifier within a frame are capped; Play has
 * no such limit. NoticeSeList is kept apart from this path and is only cleared or pruned here.
 */
#include "game/feedback/SoundManager.h"

#include <array>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/AudioSrcController.h"
#include "game/feedback/IdMapCodec.h"

namespace game {

namespace {

// The position is the identifier's number: entry n names the clip at index n - 1 in buildSeList,
// so both tables must keep the same order.
constexpr std::array<const char*, 13> kIdNames{
    "None",     "SeArrowShot", "SeLanding",   "SeSplash",     "SeJump",        "SeGetCoin",   "SeGetItem",
    "SeImpact", "SeImpactNpc", "SeExplosion", "SeUiBtnClick", "SeUiBtnCancel", "SeUiBtnError"};

// More than the 12 clips entered, so filling the map does not rehash it.
constexpr size_t kSeListCapacity = 32;

}  // namespace

void SoundManager::reflect(engine::TypeBuilder<SoundManager>& t) {
    QUIVER_FIELD(t, SoundManager, prefabAudioSrc);
    QUIVER_FIELD(t, SoundManager, seArrowShot);
    QUIVER_FIELD(t, SoundManager, seLanding);
    QUIVER_FIELD(t, SoundManager, seSplash);
    QUIVER_FIELD(t, SoundManager, seJump);
    QUIVER_FIELD(t, SoundManager, seGetCoin);
    QUIVER_FIELD(t, SoundManager, seGetItem);
    QUIVER_FIELD(t, SoundManager, seImpact);
    QUIVER_FIELD(t, SoundManager, seImpactNpc);
    QUIVER_FIELD(t, SoundManager, seExplosion);
    QUIVER_FIELD(t, SoundManager, seUiBtnClick);
    QUIVER_FIELD(t, SoundManager, seUiBtnCancel);
    QUIVER_FIELD(t, SoundManager, seUiBtnError);
    QUIVER_FIELD(t, SoundManager, SeList);
    QUIVER_FIELD(t, SoundManager, RequestedList);
    QUIVER_FIELD(t, SoundManager, NoticeSeList);
    t.method("NoticeListClear", &SoundManager::NoticeListClear);
}

// A negative value becomes a huge index and so, like 13 and above, comes out as its plain number.
std::string SoundManager::IdName(ID seId) {
    const auto index = static_cast<size_t>(seId);
    return index < kIdNames.size() ? kIdNames[index] : std::to_string(static_cast<int>(seId));
}

engine::AudioMixer& SoundManager::MyMixer() const { return engine().service<engine::AudioSystem>().mixer(); }

void SoundManager::onStart() {
    engine().world().dontDestroyOnLoad(gameObject());
    buildSeList();
    RequestedList.clear();
    NoticeSeList.clear();
}

// Closes the counting window: a request made after this point counts towards the next frame.
void SoundManager::onLateUpdate() {
    // Keys stay in the map, so steady play does not allocate.
    for (auto& entry : RequestedList) entry.second = 0;
}

void SoundManager::buildSeList() {
    SeList.clear();
    SeList.reserve(kSeListCapacity);
    const std::array<const engine::AudioClipRef*, 12> clips{
        &seArrowShot, &seLanding,   &seSplash,    &seJump,       &seGetCoin,     &seGetItem,
        &seImpact,    &seImpactNpc, &seExplosion, &seUiBtnClick, &seUiBtnCancel, &seUiBtnError};
    // Number 0 is "None" and gets no entry, so seArrowShot goes under 1 and seUiBtnError under 12.
    // An unset clip field is entered too, and findClip then succeeds with an empty reference.
    for (size_t i = 0; i < clips.size(); ++i) SeList.emplace(static_cast<int>(i) + 1, *clips[i]);
}

void SoundManager::Play(ID seId, float wait, float vol) {
    engine::AudioClipRef clip;
    if (!findClip(seId, clip)) return;
    playFrom(clip, false, engine::Vec3(0), wait, vol, 0, 0);
}

void SoundManager::PlayAt(ID seId, engine::Vec3 pos, float vol) {
    // Without a loaded manager the sound is dropped, so callers need no test of their own.
    if (SoundManager* sound = Instance()) sound->Play3D(seId, pos, 0, vol, 0, AudioSrcController::DefSpBlend);
}

void SoundManager::Play3D(ID seId, engine::Vec3 pos, float wait, float vol, float rngPitch, float spBlend) {
    const auto entry = RequestedList.try_emplace(static_cast<int>(seId), 0).first;
    // Counted before the clip is looked up, so requests for an unknown identifier use up the
    // allowance too, which also limits how often this path logs the error in one frame.
    entry->second += 1;
    if (entry->second > MaxRequestsPerFrame) return;
    engine::AudioClipRef clip;
    if (!findClip(seId, clip)) return;
    playFrom(clip, true, pos, wait, vol, rngPitch, spBlend);
}

void SoundManager::DelayPlay3D(ID seId, engine::Vec3 pos, float time, float vol, float rngPitch,
                               float spBlend) {
    // The wait is handed to the audio source, so the request counts in the frame it is made, not
    // the one in which it sounds.
    Play3D(seId, pos, time, vol, rngPitch, spBlend);
}

// On failure `out` is left untouched and the error is logged.
bool SoundManager::findClip(ID seId, engine::AudioClipRef& out) {
    // Requests made before the manager's first frame still find the clips.
    if (SeList.empty()) buildSeList();
    const auto it = SeList.find(static_cast<int>(seId));
    if (it == SeList.end()) {
        engine().log().error("SE not found : " + IdName(seId));
        return false;
    }
    out = it->second;
    return true;
}

void SoundManager::playFrom(const engine::AudioClipRef& clip, bool is3d, engine::Vec3 pos, float wait,
                            float vol, float rngPitch, float spBlend) {
    engine::GameObject* source =
        ObjectPool::instance()->GetPooledObject(prefabAudioSrc, pos, engine::kIdentity);
    // When the pool gives no object, the sound is skipped without a message.
    if (!source) return;
    if (auto* controller = source->getComponent<AudioSrcController>()) {
        controller->Set(clip, is3d, wait, vol, rngPitch, spBlend);
    }
}

// Searches from the back and removes only the first match found; empty entries are passed over and
// stay in the list.
void SoundManager::DeleteSeFromNoticeList(int uniId) {
    for (auto it = NoticeSeList.rbegin(); it != NoticeSeList.rend(); ++it) {
        engine::GameObject* tracked = it->get();
        if (!tracked) continue;
        const auto* controller = tracked->getComponent<AudioSrcController>();
        if (controller && controller->UniqId == uniId) {
            // A reverse iterator's base() lies one past its element, so the step forward is needed
            // to erase the match itself: for the last entry, it.base() would be end(). The loop
            // must end here, as the erase may invalidate `it`.
            NoticeSeList.erase(std::next(it).base());
            return;
        }
    }
}

void SoundManager::NoticeListClear() { NoticeSeList.clear(); }

QUIVER_REGISTER_COMPONENT(SoundManager)

}  // namespace game
