#pragma once
/// Shader sources, written once for both GLSL 3.30 core and GLSL ES 3.00: the
/// device puts the version line (and the ES precision line) in front at load.

namespace engine::glsl {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

}  // namespace engine::glsl
