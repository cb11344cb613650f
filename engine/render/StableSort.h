#pragma once
/// An order-keeping sort for the short lists sorted every frame (overlays,
/// canvases): std::stable_sort takes a heap buffer on each call, this does not.

#include <utility>
#include <vector>

namespace engine {

template <class T, class Less>
void stableInsertionSort(std::vector<T>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i) {
        for (size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}

}  // namespace engine
