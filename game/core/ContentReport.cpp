/*
 * Builds one warning line per fault and drops those already written since the last scene unload.
 */
#include "game/core/ContentReport.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void ContentReport::Fault(const engine::Component& who, std::string_view fault, std::string_view effect) {
    who.engine().service<ContentReport>().report(who, fault, effect);
}

void ContentReport::report(const engine::Component& who, std::string_view fault, std::string_view effect) {
    const engine::TypeInfo* type = who.typeInfo();
    std::string line = type ? type->name : std::string("component");
    line += " on \"" + who.gameObject().name() + "\": ";
    line += fault;
    // insert stores a copy of the line as it stands, so the effect added below never becomes part
    // of the key.
    if (!reported_.insert(line).second) return;
    line += "; ";
    line += effect;
    engine_.log().warning(line);
}

}  // namespace game
