/*
 * Passes a component's enable changes and routine calls on to the World, reached through the
 * GameObject that owns it, so these calls need object_ to be set.
 */
#include "engine/core/Component.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() : token_(makeLifeToken()) {}
Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->world().engine(); }
const TypeInfo* Component::typeInfo() const { return TypeRegistry::instance().find(typeid(*this)); }

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    // Stored before the world is told, so isActiveAndEnabled() already gives the new answer inside
    // onComponentEnabledChanged; an unchanged value has returned above and reports nothing.
    enabled_ = on;
    object_->world().onComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && object_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
    return object_->world().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) { object_->world().stopRoutine(id); }
void Component::stopAllRoutines() { object_->world().stopRoutines(*this); }

}  // namespace engine
