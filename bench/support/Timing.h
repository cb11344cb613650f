#pragma once
// The clock the benches read their own figures from, and the percentile of a
// run of samples (frame costs, load times).
#include <algorithm>
#include <chrono>
#include <vector>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// The value at fraction `p` (0.5 = median) of the sorted values; 0 for none.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace benchsupport
