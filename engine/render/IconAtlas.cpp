/*
 * Draws the icons on the CPU into one RGBA strip, a square cell per icon, so no image files are
 * needed. Each icon is a stack of signed distance shapes that Painter blends in call order, later
 * layers covering earlier ones. The atlas is built on the first call of get() and then shared;
 * uvRect finds an icon's cell by its enum value, so the painter table has to keep that order.
 */
#include "engine/render/IconAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Math.h"

namespace engine {

namespace {

// Signed distances in cell units (the cell spans -1..1 on both axes, y up); negative inside.
float circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// half is the full half size including the corners: the box is shrunk by r, then the distance is
// reduced by r again. r should not exceed the smaller half side.
float roundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A capsule: r rounds the ends and reaches beyond a and b. The ends must differ, as their squared
// distance is a divisor.
float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A five-pointed star (outer radius r, inner radius ratio k), one point straight up.
float star(Vec2 p, float r, float k) {
    const float angle = std::atan2(p.x, p.y);
    const float sector = 2 * kPi / 5;
    const float a = std::fmod(std::fmod(angle, sector) + sector, sector) - sector / 2;
    const Vec2 q = glm::length(p) * Vec2(std::abs(std::sin(a)), std::cos(a));
    // The edge from the point (0, r) to the inner corner at half a sector.
    const Vec2 tip(0, r), inner(r * k * std::sin(sector / 2), r * k * std::cos(sector / 2));
    const Vec2 e = inner - tip, w = q - tip;
    // Clamping keeps the nearest point on the edge itself, not on its endless line.
    const float h = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    const float d = glm::length(w - e * h);
    const float side = e.x * w.y - e.y * w.x;  // > 0 outside the edge
    return side > 0 ? d : -d;
}

// Holds a reference to the atlas pixels, so the vector must outlive the painter and keep its size
// while it paints. cellX is the left texel column of the cell.
struct Painter {
    std::vector<std::uint8_t>& pixels;
    int atlasW;
    int cellX;
    int cell;

    /// Paints `color` where `sdf` < 0, anti-aliased over one texel, over what is there.
    void layer(const std::function<float(Vec2)>& sdf, Color color) {
        const float texel = 2.0f / cell;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                // Samples at texel centres. Row 0 lies near y = -1, so the bottom of an icon is
                // stored first.
                const Vec2 p((x + 0.5f) * texel - 1, (y + 0.5f) * texel - 1);
                // A texel centred on the outline gets 0.5; half a texel inside gives 1, half a
                // texel outside 0.
                const float coverage = std::clamp(0.5f - sdf(p) / texel, 0.0f, 1.0f) * color.a;
                if (coverage <= 0) continue;
                std::uint8_t* px = &pixels[(static_cast<size_t>(y) * atlasW + cellX + x) * 4];
                const float dstA = px[3] / 255.0f;
                const float outA = coverage + dstA * (1 - coverage);
                const float src[3] = {color.r, color.g, color.b};
                for (int ch = 0; ch < 3; ++ch) {
                    const float dst = px[ch] / 255.0f;
                    // Colour is stored without alpha multiplied in, hence the division.
                    // Half-covered white over an empty texel stays full white with alpha 0.5, so
                    // edges get no dark fringe.
                    const float v =
                        (src[ch] * coverage + dst * dstA * (1 - coverage)) / std::max(outA, 1e-6f);
                    px[ch] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
                }
                px[3] = static_cast<std::uint8_t>(outA * 255 + 0.5f);
            }
        }
    }
};

const Color kOutline{0.16f, 0.13f, 0.12f, 1};

void paintCoin(Painter& p) {
    p.layer([](Vec2 q) { return circle(q, Vec2(0), 0.94f); }, Color{0.80f, 0.48f, 0.04f, 1});
    p.layer([](Vec2 q) { return circle(q, Vec2(0), 0.78f); }, Color{1.0f, 0.80f, 0.16f, 1});
    // Taking abs of a circle's distance turns it into a ring, here from radius 0.585 to 0.655.
    p.layer([](Vec2 q) { return std::abs(circle(q, Vec2(0), 0.62f)) - 0.035f; },
            Color{0.90f, 0.60f, 0.06f, 1});
    p.layer([](Vec2 q) { return star(q, 0.42f, 0.45f); }, Color{0.92f, 0.62f, 0.08f, 1});
    p.layer([](Vec2 q) { return segment(q, Vec2(-0.50f, 0.22f), Vec2(-0.22f, 0.52f), 0.07f); },
            Color{1, 1, 0.85f, 0.75f});
}

void paintClock(Painter& p) {
    p.layer([](Vec2 q) { return circle(q, Vec2(0), 0.94f); }, kOutline);
    p.layer([](Vec2 q) { return circle(q, Vec2(0), 0.80f); }, Color{1, 1, 1, 1});
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6;
        const Vec2 dir(std::sin(a), std::cos(a));
        // Every third mark is longer and grows inward from radius 0.68.
        const float len = i % 3 == 0 ? 0.14f : 0.07f;
        p.layer([=](Vec2 q) { return segment(q, dir * 0.68f, dir * (0.68f - len), 0.035f); }, kOutline);
    }
    p.layer([](Vec2 q) { return segment(q, Vec2(0), Vec2(0, 0.55f), 0.065f); }, kOutline);
    p.layer([](Vec2 q) { return segment(q, Vec2(0), Vec2(0.38f, 0), 0.065f); }, kOutline);
    p.layer([](Vec2 q) { return circle(q, Vec2(0), 0.11f); }, Color{0.9f, 0.2f, 0.2f, 1});
}

void paintLock(Painter& p) {
    const auto shackle = [](Vec2 q) {
        const float ring = std::abs(circle(q, Vec2(0, 0.22f), 0.42f)) - 0.11f;
        return q.y < 0.22f ? std::max(ring, std::abs(q.x) - 0.53f) : ring;
    };
    // Subtracting from a distance grows the shape, so this larger copy must come first to show as
    // a rim. The body painted later hides the ring below y = 0.17.
    p.layer([&](Vec2 q) { return shackle(q) - 0.06f; }, kOutline);
    p.layer(shackle, Color{0.72f, 0.75f, 0.80f, 1});
    p.layer([](Vec2 q) { return roundBox(q, Vec2(0, -0.38f), Vec2(0.72f, 0.55f), 0.16f); }, kOutline);
    p.layer([](Vec2 q) { return roundBox(q, Vec2(0, -0.38f), Vec2(0.64f, 0.47f), 0.11f); },
            Color{1.0f, 0.76f, 0.20f, 1});
    p.layer([](Vec2 q) { return circle(q, Vec2(0, -0.28f), 0.13f); }, kOutline);
    p.layer([](Vec2 q) { return roundBox(q, Vec2(0, -0.50f), Vec2(0.055f, 0.17f), 0.05f); }, kOutline);
}

void paintFinger(Painter& p) {
    // A hand pointing up: index finger, a fist of three folded fingers, a thumb.
    const auto hand = [](Vec2 q) {
        // The minimum of distances is the union of the parts, so the outline runs around the whole
        // hand without inner seams.
        float d = segment(q, Vec2(-0.12f, -0.05f), Vec2(-0.12f, 0.70f), 0.17f);
        d = std::min(d, roundBox(q, Vec2(0.08f, -0.42f), Vec2(0.46f, 0.40f), 0.22f));
        d = std::min(d, segment(q, Vec2(-0.45f, -0.30f), Vec2(-0.55f, -0.02f), 0.13f));
        return d;
    };
    p.layer([&](Vec2 q) { return hand(q) - 0.07f; }, kOutline);
    p.layer(hand, Color{1, 1, 1, 1});
    for (int i = 0; i < 2; ++i) {
        const float x = 0.10f + 0.20f * i;
        p.layer([=](Vec2 q) { return segment(q, Vec2(x, -0.02f), Vec2(x, -0.28f), 0.025f); }, kOutline);
    }
}

void paintStar(Painter& p) {
    p.layer([](Vec2 q) { return star(q - Vec2(0, -0.06f), 0.98f, 0.48f) - 0.02f; },
            Color{0.85f, 0.45f, 0.02f, 1});
    p.layer([](Vec2 q) { return star(q - Vec2(0, -0.06f), 0.82f, 0.48f); }, Color{1.0f, 0.84f, 0.18f, 1});
    p.layer([](Vec2 q) { return segment(q, Vec2(-0.16f, 0.34f), Vec2(-0.05f, 0.56f), 0.05f); },
            Color{1, 1, 0.9f, 0.8f});
}

}  // namespace

const IconAtlas& IconAtlas::get() {
    // Built once, even with concurrent first calls, and valid until static objects are destroyed
    // at exit.
    static const IconAtlas atlas;
    return atlas;
}

IconAtlas::IconAtlas() {
    width_ = cell_ * kIconCount;
    height_ = cell_;
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    // Entry i paints cell i. If kIconCount grows without a new entry, the last pointer is null and
    // the loop calls it.
    void (*painters[kIconCount])(Painter&) = {paintCoin, paintClock, paintLock, paintFinger, paintStar};
    for (int i = 0; i < kIconCount; ++i) {
        Painter p{pixels_, width_, i * cell_, cell_};
        painters[i](p);
    }
}

void IconAtlas::uvRect(IconKind kind, Vec2& uvMin, Vec2& uvMax) const {
    const int i = static_cast<int>(kind);
    // With five icons, value 1 gets u from 0.2 to 0.4; v spans the full height, 0 being the icon's
    // bottom.
    uvMin = Vec2(static_cast<float>(i * cell_) / width_, 0);
    uvMax = Vec2(static_cast<float>((i + 1) * cell_) / width_, 1);
}

}  // namespace engine
