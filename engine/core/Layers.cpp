/*
 * Loads the layer and tag tables from a JSON file and answers lookups between names, slot numbers
 * and bit masks. `load` keeps the message from `read`, so the result of the last attempt can be
 * asked for later. Lookups of unknown names or slots give -1, no bit, an empty name or false
 * instead of failing.
 */
#include "engine/core/Layers.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

std::string Layers::load(const std::string& path) {
    loadError_ = read(path);
    return loadError_;
}

std::string Layers::read(const std::string& path) {
    std::ifstream in(path);
    if (!in) return path + ": cannot open";
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return path + ": malformed JSON";
    // `find` returns `end()` when the top level is no object, so that case gets the same message
    // as a missing key.
    const auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->size() > kCount) {
        return path + ": /layers must be an array of at most 32 names";
    }
    // Both tables are built in locals and moved in at the end, so a failure halfway leaves the
    // earlier tables untouched.
    std::array<std::string, kCount> names{};
    for (size_t i = 0; i < layers->size(); ++i) {
        if (!(*layers)[i].is_string()) return path + ": /layers/" + std::to_string(i) + " must be a string";
        names[i] = (*layers)[i].get<std::string>();
    }
    const auto tags = j.find("tags");
    if (tags == j.end() || !tags->is_array()) return path + ": /tags must be an array of names";
    std::vector<std::string> tagNames;
    for (size_t i = 0; i < tags->size(); ++i) {
        if (!(*tags)[i].is_string()) return path + ": /tags/" + std::to_string(i) + " must be a string";
        tagNames.push_back((*tags)[i].get<std::string>());
    }
    if (std::find(tagNames.begin(), tagNames.end(), "Untagged") == tagNames.end())
        tagNames.push_back("Untagged");
    layers_ = std::move(names);
    tags_ = std::move(tagNames);
    return {};
}

int Layers::layerIndex(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (layers_[i] == name) return i;
    }
    return -1;
}

unsigned Layers::mask(std::initializer_list<std::string_view> names) const {
    unsigned m = 0;
    for (std::string_view n : names) {
        const int i = layerIndex(n);
        // Names in slots 0 and 3 give 1 | 8 = 9. The unsigned 1 keeps the shift into slot 31 well
        // defined.
        if (i >= 0) m |= 1u << i;
    }
    return m;
}

const std::string& Layers::layerName(int index) const {
    // The result is a reference, so the empty name needs static storage.
    static const std::string kNone;
    return index >= 0 && index < kCount ? layers_[index] : kNone;
}

bool Layers::hasTag(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

}  // namespace engine
