#pragma once
/// A Catmull-Rom curve through a list of points, walked at constant speed:
/// the curve's length is measured at `samplesPerSegment` points per segment,
/// and a fraction of the length maps back to the curve through that table.
/// A closed path runs from the last point back to the first; an open one ends
/// at the last point. The curve passes exactly through every point.

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class CatmullRomPath {
  public:
    /// Rebuilds the curve (storage is reused). An empty list gives the origin.
    void build(std::span<const Vec3> points, bool closed, int samplesPerSegment);
    /// The point at `fraction` (clamped to [0, 1]) of the length from the first point.
    Vec3 pointAt(float fraction) const;
    float length() const { return arc_.empty() ? 0.0f : arc_.back(); }

  private:
    int segmentCount() const;
    Vec3 control(int i) const;
    Vec3 evaluate(int segment, float u) const;

    std::vector<Vec3> points_;
    std::vector<float> arc_;  // length from the start at each sample
    bool closed_ = false;
    int samples_ = 1;
};

}  // namespace engine
