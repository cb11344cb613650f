#pragma once
/// The game's component types, registered by one explicit call (see the
/// comment at the top of engine/core/TypeRegistry.h).

namespace game {

/// Registers the engine's component types and then every game component type;
/// call once before the first scene loads (calling again does nothing).
void registerGameTypes();

}  // namespace game
