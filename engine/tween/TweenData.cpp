/*
 * Returns a slot to its defaults while saving its generation and buffers around the assignment;
 * `path` keeps its old curve until the next build.
 */
#include "engine/tween/TweenData.h"

namespace engine {

void TweenData::reset() {
    const std::uint32_t keep = generation;
    std::vector<Vec3> keyStore = std::move(keys);
    std::vector<Entry> entryStore = std::move(entries);
    CatmullRomPath pathStore = std::move(path);
    *this = TweenData();
    generation = keep;
    keys = std::move(keyStore);
    keys.clear();
    entries = std::move(entryStore);
    entries.clear();
    path = std::move(pathStore);
}

}  // namespace engine
