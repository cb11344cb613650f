#pragma once
/// Loads material assets once per engine and hands out the shared instances.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Service.h"
#include "engine/render/Material.h"

namespace engine {

class Engine;

class MaterialLibrary : public Service {
  public:
    explicit MaterialLibrary(Engine& engine);

    /// The shared material "assets/materials/<name>.json", loaded on first use.
    /// nullptr with `error` ("FILE: PATH: message") when it is missing or bad.
    MaterialRef get(std::string_view name, std::string& error);
    /// The white lit material used by renderers that name none.
    const MaterialRef& defaultMaterial() const { return default_; }

  private:
    Engine& engine_;
    std::map<std::string, MaterialRef, std::less<>> cache_;
    MaterialRef default_;
};

}  // namespace engine
