/*
 * Starts an effect's particle systems and returns the object once they have stopped. Play gathers
 * the systems afresh, and onLateUpdate polls that list each frame.
 */
#include "game/feedback/ParticleBase.h"

#include "engine/core/GameObject.h"

namespace game {

void ParticleBase::reflect(engine::TypeBuilder<ParticleBase>& t) {
    QUIVER_FIELD(t, ParticleBase, parSys);
    QUIVER_FIELD(t, ParticleBase, parSysChild);
    QUIVER_FIELD(t, ParticleBase, childNum);
    t.method("Play", &ParticleBase::Play);
    t.method("DeleteSelf", &ParticleBase::DeleteSelf);
}

void ParticleBase::Play() {
    parSys = getComponent<engine::ParticleSystem>();
    scratch_.clear();
    gameObject().getComponentsInChildren<engine::ParticleSystem>(scratch_);
    parSysChild.clear();
    // The raw pointers serve only this call; the list polled in later frames holds Refs, which are
    // tested before use.
    for (engine::ParticleSystem* system : scratch_) parSysChild.emplace_back(system);
    childNum = static_cast<int>(parSysChild.size());
    if (engine::ParticleSystem* own = parSys.get()) own->play(false);
    for (const auto& system : parSysChild) {
        if (system) system->play(false);
    }
}

void ParticleBase::DeleteSelf() { gameObject().setActive(false); }

bool ParticleBase::anyChildPlaying() const {
    for (const auto& system : parSysChild) {
        if (system && system->isPlaying()) return true;
    }
    return false;
}

void ParticleBase::onLateUpdate() {
    const engine::ParticleSystem* own = parSys.get();
    // With nothing listed, the object is given back only if its own system exists and has stopped.
    // A null own system, as before the first Play, leaves it active.
    if (childNum == 0) {
        if (own && !own->isPlaying()) DeleteSelf();
        return;
    }
    if (anyChildPlaying()) return;
    if (!own || !own->isPlaying()) DeleteSelf();
}

QUIVER_REGISTER_COMPONENT(ParticleBase)

}  // namespace game
