#pragma once
/// The layer and tag tables, loaded from `assets/layers.json`:
///     {"layers": ["Default", "TransparentFX", ...], "tags": ["Untagged", "Player", ...]}
/// Layers are 32 slots (unnamed slots are empty strings); components compare
/// layers and tags by name at each use.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
  public:
    static constexpr int kCount = 32;

    /// Loads the tables; on failure returns a message naming the file and field
    /// and leaves the built-in defaults ("Default" layer, "Untagged" tag).
    [[nodiscard]] std::string load(const std::string& path);
    /// What the last `load` returned: "" when the tables came from the file.
    /// Scene and template loads report it first, so a broken table blames
    /// itself instead of surfacing as an unknown tag or layer.
    const std::string& loadError() const { return loadError_; }

    /// Index of a layer name, or -1.
    int layerIndex(std::string_view name) const;
    /// Bit mask of the named layers (unknown names add nothing).
    unsigned mask(std::initializer_list<std::string_view> names) const;
    const std::string& layerName(int index) const;
    bool hasTag(std::string_view tag) const;

  private:
    [[nodiscard]] std::string read(const std::string& path);

    std::array<std::string, kCount> layers_{"Default"};
    std::vector<std::string> tags_{"Untagged"};
    std::string loadError_;
};

}  // namespace engine
