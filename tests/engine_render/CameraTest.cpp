/*
 * Checks that the camera's projection and the built meshes agree on one set of conventions. The
 * camera tests build an engine with a chosen screen size and pose, send world points to the screen
 * and compare the result with the ray or world point computed back from it. One test joins the two
 * halves by projecting a box's triangles and comparing their winding on screen with the side that
 * faces the camera. The mesh tests need no engine: they walk index triples and check extents,
 * outward winding, shared corners and how triangle counts fall with detail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Projection.h"

using namespace engine;

namespace {

// Multiplying by this turns degrees into radians, dividing turns radians back into degrees.
constexpr float kDeg = 3.14159265f / 180.0f;

class CameraTest : public testing::Test {
  protected:
    // Assigning the new engine destroys the one from an earlier call, so a Camera reference
    // obtained before is dead afterwards. A test that loops over screen sizes must take the
    // returned reference anew in each pass.
    Camera& makeCamera(int w, int h, Vec3 pos, Vec3 euler, float fov) {
        EngineConfig c;
        c.screenWidth = w;
        c.screenHeight = h;
        engine = std::make_unique<Engine>(c);
        GameObject& o = engine->world().createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        Camera& cam = o.addComponent<Camera>();
        cam.fieldOfView = fov;
        return cam;
    }
    // Owns the world in which the camera lives, so it has to outlast any use of the returned
    // reference.
    std::unique_ptr<Engine> engine;
};

// Removes from the offset its part along the ray; what is left is perpendicular. This needs a unit
// direction, and it measures to the infinite line, so a point behind the origin can also give
// zero.
float distanceToRay(Vec3 p, const Ray& r) {
    const Vec3 d = p - r.origin;
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

/// The stage camera's widening: the same horizontal coverage as `baseFov` on a 16:9 portrait screen.
float stageFov(float baseFov, float aspRatio) {
    // The ratio is height over width. 1080 x 2340 gives 2.1667 / 1.7778 = 1.219, so 68 degrees
    // becomes 2 * atan(1.219 * tan 34) = 78.8. Screens less tall than 16:9 are clamped to 1 and
    // keep the base angle.
    const float k = std::max(aspRatio / 1.7777778f, 1.0f);
    return 2 * std::atan(k * std::tan(baseFov * 0.5f * kDeg)) / kDeg;
}

}  // namespace

TEST_F(CameraTest, WorldPointsProjectedToTheScreenLieOnTheRayCastBackThroughThatPixel) {
    Camera& cam = makeCamera(720, 1280, Vec3(2, 4.5f, -2), Vec3(20, -19.5f, 0), 68);
    EXPECT_EQ(Camera::main(), &cam);
    const Vec3 points[] = {{0, 0, 5}, {-3, 0, 12}, {4, 1, 30}, {0, 6, 3}, {-10, -2, 8}, {2, 4.5f, 40}};
    for (const Vec3 p : points) {
        const Vec3 s = cam.worldToScreenPoint(p);
        const Ray ray = cam.screenPointToRay(Vec2(s));
        // The allowed error grows with distance, since a tiny error in direction moves the ray
        // further off the point the further out it is.
        EXPECT_LT(distanceToRay(p, ray), 1e-4f * glm::length(p - ray.origin))
            << p.x << " " << p.y << " " << p.z;
        // Rules out a ray pointing backwards, which the distance to the line alone would accept.
        EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0);
        // The z of a screen point is depth along the camera's forward axis, not straight-line
        // distance; the round trip through screenToWorldPoint relies on it.
        EXPECT_NEAR(s.z, glm::dot(p - cam.transform().position(), cam.transform().forward()), 1e-4f);
        EXPECT_TRUE(nearlyEqual(cam.screenToWorldPoint(s), p, 1e-3f));
    }
}

TEST_F(CameraTest, ScreenOriginIsLowerLeftWithXRightAndYUp) {
    Camera& cam = makeCamera(720, 1280, Vec3(0, 0, 0), Vec3(0), 60);
    const Vec3 centre = cam.worldToScreenPoint(Vec3(0, 0, 10));
    EXPECT_NEAR(centre.x, 360, 1e-3f);
    EXPECT_NEAR(centre.y, 640, 1e-3f);
    EXPECT_GT(cam.worldToScreenPoint(Vec3(1, 0, 10)).x, 360);
    EXPECT_GT(cam.worldToScreenPoint(Vec3(0, 1, 10)).y, 640);
    // The top edge of the view is half the vertical field of view above the axis.
    EXPECT_NEAR(cam.worldToScreenPoint(Vec3(0, 10 * std::tan(30 * kDeg), 10)).y, 1280, 1e-2f);
    EXPECT_NEAR(cam.screenPointToRay(Vec2(360, 640)).direction.z, 1, 1e-6f);
}

TEST_F(CameraTest, WidenedFieldOfViewKeepsTheHorizontalCoverageOfSixteenByNine) {
    struct Case {
        int w, h;
        float expectedFov;
    };
    const Case cases[] = {{720, 1280, 68.0f}, {1080, 2340, 78.8f}, {1080, 1920, 68.0f}};
    // A point at the horizontal edge of a 16:9 screen with a 68 degree vertical view.
    const float halfH = std::atan(std::tan(34 * kDeg) * 9.0f / 16.0f);
    for (const Case& c : cases) {
        const float fov = stageFov(68, static_cast<float>(c.h) / static_cast<float>(c.w));
        EXPECT_NEAR(fov, c.expectedFov, 0.05f) << c.w << " x " << c.h;
        Camera& cam = makeCamera(c.w, c.h, Vec3(0), Vec3(0), fov);
        // At depth 10 the edge point is x = 10 * tan 34 * 9 / 16 = 3.79. It must land on the right
        // border for the taller screen too, where the wider vertical angle makes up for the
        // narrower shape.
        EXPECT_NEAR(cam.worldToScreenPoint(Vec3(10 * std::tan(halfH), 0, 10)).x, static_cast<float>(c.w),
                    0.5f)
            << c.w << " x " << c.h;
    }
}

// Ties the Z mirror of the view to the meshes' winding: the faces a camera sees are
// clockwise on screen, the ones facing away counter-clockwise.
TEST_F(CameraTest, FacesTowardsTheCameraAreClockwiseOnScreen) {
    // The position lies beyond the box on +X, +Y and -Z, so exactly three faces are turned towards
    // it.
    Camera& cam = makeCamera(720, 1280, Vec3(1.5f, 2, -4), Vec3(15, -10, 0), 60);
    ASSERT_TRUE(projection::kFrontFacesClockwise);
    const MeshData box = buildMesh(MeshKind::Box);
    int towards = 0, away = 0;
    for (size_t i = 0; i < box.indices.size(); i += 3) {
        const Vec3 a = box.vertices[box.indices[i]].position, b = box.vertices[box.indices[i + 1]].position,
                   c = box.vertices[box.indices[i + 2]].position;
        const Vec3 normal = glm::cross(b - a, c - a);
        const bool facesCamera = glm::dot(normal, cam.transform().position() - a) > 0;
        const Vec2 sa(cam.worldToScreenPoint(a)), sb(cam.worldToScreenPoint(b)),
            sc(cam.worldToScreenPoint(c));
        // Twice the triangle's signed area. With y pointing up the screen, a negative value means
        // clockwise.
        const float signedArea = (sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y);
        if (facesCamera) {
            EXPECT_LT(signedArea, 0);
            ++towards;
        } else {
            EXPECT_GT(signedArea, 0);
            ++away;
        }
    }
    EXPECT_EQ(towards, 6);  // three faces seen, two triangles each
    EXPECT_EQ(away, 6);
}

TEST(MeshBuilderTest, ClosedMeshesFaceOutwardsAndHaveTheirDocumentedSize) {
    struct Case {
        MeshKind kind;
        float halfHeight;
        float maxRadius;  ///< of the vertices around Y
    };
    // A box's furthest vertices from the Y axis are its corners, at sqrt(0.25 + 0.25) = 0.707.
    const Case cases[] = {{MeshKind::Box, 0.5f, std::sqrt(0.5f)},
                          {MeshKind::Sphere, 0.5f, 0.5f},
                          {MeshKind::Cylinder, 1.0f, 0.5f},
                          {MeshKind::Capsule, 1.0f, 0.5f},
                          {MeshKind::Cone, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Medium, MeshDetail::Coarse}) {
            const MeshData m = buildMesh(c.kind, detail);
            // Without triangles the winding loop below would pass having checked nothing.
            ASSERT_FALSE(m.indices.empty());
            EXPECT_FALSE(m.doubleSided);
            float lo = 1e9f, hi = -1e9f, radius = 0;
            for (const MeshVertex& v : m.vertices) {
                lo = std::min(lo, v.position.y);
                hi = std::max(hi, v.position.y);
                radius = std::max(radius, glm::length(Vec2(v.position.x, v.position.z)));
            }
            EXPECT_NEAR(hi, c.halfHeight, 1e-5f) << static_cast<int>(c.kind);
            EXPECT_NEAR(lo, -c.halfHeight, 1e-5f) << static_cast<int>(c.kind);
            EXPECT_NEAR(radius, c.maxRadius, 1e-5f) << static_cast<int>(c.kind);
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                           cc = m.vertices[m.indices[i + 2]].position;
                const Vec3 centroid = (a + b + cc) / 3.0f;
                // Outward from the centre, or for the capsule from its axis segment.
                const float axisY = c.kind == MeshKind::Capsule ? std::clamp(centroid.y, -0.5f, 0.5f) : 0.0f;
                // A capsule centroid at height 0.9 is measured from 0.5 on the axis, one at 0.2
                // from 0.2, which leaves a purely radial offset.
                EXPECT_GT(glm::dot(glm::cross(b - a, cc - a), centroid - Vec3(0, axisY, 0)), 0)
                    << static_cast<int>(c.kind);
            }
        }
    }
}

TEST(MeshBuilderTest, EachCornerIsStoredOnceAndTheCoarserCutsOfRoundMeshesHaveFewerTriangles) {
    for (int k = 0; k < kMeshKindCount; ++k) {
        const auto kind = static_cast<MeshKind>(k);
        const MeshData full = buildMesh(kind, MeshDetail::Full);
        const MeshData medium = buildMesh(kind, MeshDetail::Medium);
        const MeshData coarse = buildMesh(kind, MeshDetail::Coarse);
        for (const MeshData* m : {&full, &medium, &coarse}) {
            // Corners may share a position as long as their uv differs, as along a texture seam.
            for (size_t i = 0; i < m->vertices.size(); ++i)
                for (size_t j = i + 1; j < m->vertices.size(); ++j)
                    EXPECT_FALSE(m->vertices[i].position == m->vertices[j].position &&
                                 m->vertices[i].uv == m->vertices[j].uv)
                        << k << ": corners " << i << " and " << j;
            // Fewer vertices than indices proves that at least one vertex is used by several
            // triangle corners.
            EXPECT_LT(m->vertices.size(), m->indices.size()) << k;
        }
        const bool round = kind == MeshKind::Sphere || kind == MeshKind::Cylinder ||
                           kind == MeshKind::Capsule || kind == MeshKind::Cone || kind == MeshKind::Ring;
        if (round) {
            // Integer form of "at most three quarters": 960 full indices allow 720 here, and the
            // coarse limit below, three fifths, allows 576.
            EXPECT_LE(medium.indices.size() * 4, full.indices.size() * 3) << k;
            EXPECT_LT(coarse.indices.size(), medium.indices.size()) << k;
            EXPECT_LE(coarse.indices.size() * 5, full.indices.size() * 3) << k;
        } else {
            EXPECT_EQ(medium.indices.size(), full.indices.size()) << k;
            EXPECT_EQ(coarse.indices.size(), full.indices.size()) << k;
        }
    }
}

TEST(MeshBuilderTest, OpenSurfacesAreDoubleSidedAndFaceTheirDocumentedSide) {
    const std::pair<MeshKind, Vec3> cases[] = {
        {MeshKind::Quad, {0, 0, -1}}, {MeshKind::Ring, {0, 1, 0}}, {MeshKind::Plane, {0, 1, 0}}};
    for (const auto& [kind, side] : cases) {
        const MeshData m = buildMesh(kind);
        EXPECT_TRUE(m.doubleSided);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                       c = m.vertices[m.indices[i + 2]].position;
            // Even when drawn from both sides, the winding still picks one: the quad's is -Z,
            // towards a viewer looking along +Z.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), side), 0) << static_cast<int>(kind);
        }
    }
}
