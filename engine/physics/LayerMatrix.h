#pragma once
/// Which layers collide with which: 32 × 32, symmetric; by default everything
/// collides. Loaded from `assets/physics.json`:
///
///     {"ignore": [["Arrow", "Arrow"], ["CharaNoHit", "Npc"]],
///      "only": {"GrndOnly": ["Default", "Ground"]}}
///
/// "ignore" lists pairs that never touch; "only" restricts a layer to the
/// listed ones (and itself only if listed). Layer names come from the layer table.

#include <array>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/LoadContext.h"

namespace engine {

class LayerMatrix {
  public:
    LayerMatrix();

    /// Applies a loaded file on top of the current matrix. Bad entries are
    /// skipped; returns "" or the first problem as "FILE: PATH: message".
    [[nodiscard]] std::string load(const Json& j, const Layers& names, const std::string& file);

    bool collides(int a, int b) const;
    /// Bit i set when `layer` collides with layer i.
    unsigned mask(int layer) const;
    void set(int a, int b, bool collide);

  private:
    std::array<unsigned, Layers::kCount> rows_;
};

}  // namespace engine
