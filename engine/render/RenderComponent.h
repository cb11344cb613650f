#pragma once
/// Base of the components that draw a surface with a material (meshes, lines,
/// trails). Disabling the component hides it.
///
/// Materials: `sharedMaterial()` is the material named in data (possibly shared
/// by many renderers); `material()` returns this renderer's own copy, made from
/// the shared one on first use, so changing it affects only this renderer.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderListSlot.h"

namespace engine {

class RenderComponent : public Component {
  public:
    static void reflect(TypeBuilder<RenderComponent>& t);

    /// The material drawn with: the own copy when one was made, else the shared one
    /// (the engine's default white material when none was set).
    const Material& drawnMaterial() const;

    /// The shared material (never null: the default one when none was set).
    const MaterialRef& sharedMaterial() const;
    /// Sets the shared material and drops this renderer's own copy.
    void setSharedMaterial(MaterialRef material);
    /// This renderer's own material, copied from the shared one on first call.
    Material& material();
    /// Makes `material` this renderer's own material (it is not copied).
    void setMaterial(MaterialRef material);
    bool hasOwnMaterial() const { return own_ != nullptr; }

    bool castShadows = true;
    bool receiveShadows = true;
    RenderListSlot renderSlot;  // kept by the Renderer

  private:
    MaterialRef shared_;
    MaterialRef own_;
};

}  // namespace engine
