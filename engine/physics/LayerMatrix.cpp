/*
 * Stores a row of bits per layer, where bit b of row a says whether layers a and b collide, and
 * edits those rows from JSON. set() writes both mirrored bits, so a lookup needs a single row.
 * load() applies "ignore" before "only" whatever their order in the file, so an "only" list can
 * switch a pair back on that "ignore" cleared.
 */
#include "engine/physics/LayerMatrix.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

namespace {

/// Index of a layer name, or −1 after recording an error at `path`.
int layerAt(const Json& j, const Layers& names, const std::string& path, std::string& error) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // An empty name is reported as unknown without asking the layer table.
        const int index = name.empty() ? -1 : names.layerIndex(name);
        if (index >= 0) return index;
        if (error.empty()) error = path + ": unknown layer \"" + name + "\"";
        return -1;
    }
    if (error.empty()) error = path + ": expected a layer name";
    return -1;
}

}  // namespace

LayerMatrix::LayerMatrix() { rows_.fill(0xffffffffu); }

bool LayerMatrix::collides(int a, int b) const {
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return false;
    // With row a = 0b100, b = 2 shifts the set bit down to give true, and b = 1 gives false.
    return (rows_[a] >> b) & 1u;
}

unsigned LayerMatrix::mask(int layer) const {
    return layer >= 0 && layer < Layers::kCount ? rows_[layer] : 0;
}

void LayerMatrix::set(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return;
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

std::string LayerMatrix::load(const Json& j, const Layers& names, const std::string& file) {
    std::string error;
    if (!j.is_object()) return file + ": /: expected an object with \"ignore\" and \"only\"";
    for (const auto& [key, value] : j.items()) {
        // An unknown field is noted, but the known ones are still applied.
        if (key != "ignore" && key != "only" && error.empty()) error = "/" + key + ": unknown field";
    }
    if (const auto it = j.find("ignore"); it != j.end()) {
        if (!it->is_array()) {
            if (error.empty()) error = "/ignore: expected an array of layer pairs";
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& pair = (*it)[i];
                const std::string path = "/ignore/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2) {
                    if (error.empty()) error = path + ": expected a pair of layer names";
                    continue;
                }
                const int a = layerAt(pair[0], names, path + "/0", error);
                // Both names are looked up before either is judged; one bad name drops the whole
                // pair.
                const int b = layerAt(pair[1], names, path + "/1", error);
                if (a >= 0 && b >= 0) set(a, b, false);
            }
        }
    }
    if (const auto it = j.find("only"); it != j.end()) {
        if (!it->is_object()) {
            if (error.empty()) error = "/only: expected an object of layer lists";
        } else {
            for (const auto& [name, list] : it->items()) {
                const std::string path = "/only/" + name;
                // The key is wrapped as a JSON string so it passes the same check as a list entry.
                const int a = layerAt(Json(name), names, path, error);
                if (a < 0) continue;
                if (!list.is_array()) {
                    if (error.empty()) error = path + ": expected an array of layer names";
                    continue;
                }
                // Clears the row and its mirror bits before the listed layers come back, so an
                // empty list isolates the layer. Later entries win: with A: [B] followed by B:
                // [C], handling B clears the A–B pair again. A value that is not an array was
                // skipped above and leaves the row as it was.
                for (int b = 0; b < Layers::kCount; ++b) set(a, b, false);
                for (size_t i = 0; i < list.size(); ++i) {
                    const int b = layerAt(list[i], names, path + "/" + std::to_string(i), error);
                    if (b >= 0) set(a, b, true);
                }
            }
        }
    }
    return error.empty() ? error : file + ": " + error;
}

}  // namespace engine
