#pragma once
/// The engine's component types, registered by one explicit call (see the
/// comment at the top of engine/core/TypeRegistry.h).

namespace engine {

/// Registers every engine component type; call once before the first scene
/// loads (calling again does nothing). Programs that also use the game call
/// `game::registerGameTypes()` instead, which calls this first.
void registerEngineTypes();

}  // namespace engine
