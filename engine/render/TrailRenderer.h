#pragma once
/// A fading ribbon behind a moving object: the object's recent positions, each
/// kept for `time` seconds of game time. It narrows from `startWidth` (newest)
/// to `endWidth` (oldest) and fades from `startColor` to `endColor`, times the
/// material colour. Disabling hides it; enabling it again starts a fresh trail.

#include <array>

#include "engine/render/RenderComponent.h"

namespace engine {

class TrailRenderer : public RenderComponent {
  public:
    static void reflect(TypeBuilder<TrailRenderer>& t);
    static constexpr int kMaxPoints = 96;

    float time = 0.4f;               ///< seconds a point stays
    float startWidth = 0.12f;        ///< world units at the object
    float endWidth = 0.0f;           ///< world units at the oldest point
    float minVertexDistance = 0.1f;  ///< a new point is added after moving this far
    Color startColor{1, 1, 1, 0.8f};
    Color endColor{1, 1, 1, 0};
    /// While false no new points are added; the old ones still fade.
    bool emitting = true;

    /// Removes every point.
    void clear();
    int pointCount() const { return count_; }
    /// Point `index`, 0 the oldest.
    Vec3 point(int index) const;
    /// Age in seconds of point `index`.
    float pointAge(int index) const;

    /// Advances ages by `seconds`, drops expired points and records the object's
    /// position (called by the renderer once per frame, also headless).
    void advance(float seconds);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    struct Point {
        Vec3 position;
        float age;
    };
    const Point& at(int index) const { return points_[(first_ + index) % kMaxPoints]; }
    void pushPoint(Vec3 position);

    std::array<Point, kMaxPoints> points_{};
    int first_ = 0;
    int count_ = 0;
};

}  // namespace engine
