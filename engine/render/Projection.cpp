#include "engine/render/Projection.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::projection {

Mat4 view(Vec3 position, Quat rotation) {
    const Mat4 eyeToWorld = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    // GL looks down -Z; the world looks down +Z: mirror Z after moving into the eye's frame.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(eyeToWorld);
}

// The explicit right-handed, -1..1 depth variants: the build's GLM defaults must not change them.
Mat4 perspective(float fovY, float aspect, float nearClip, float farClip) {
    return glm::perspectiveRH_NO(glm::radians(fovY), aspect, nearClip, farClip);
}

Mat4 orthographic(float halfWidth, float halfHeight, float nearClip, float farClip) {
    return glm::orthoRH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClip, farClip);
}

Mat4 screenPixels(float width, float height) {
    return glm::orthoRH_NO(0.0f, width, 0.0f, height, -1.0f, 1.0f);
}

Vec3 clipToScreen(Vec4 clip, float width, float height) {
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vec3 ndc = Vec3(clip) / w;
    return Vec3((ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, ndc.z);
}

Vec2 screenToNdc(Vec2 screen, float width, float height) {
    return Vec2(screen.x / width * 2.0f - 1.0f, screen.y / height * 2.0f - 1.0f);
}

}  // namespace engine::projection
