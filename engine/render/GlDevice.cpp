/*
 * Owns the OpenGL objects of the renderer and turns prepared instance runs and sprite batches into
 * draw calls. Setup compiles the programs, uploads the static meshes and creates the font and icon
 * textures. A frame starts with beginFrame, which picks the target, then an optional shadow pass,
 * then beginMainPass, followed by meshes, sky and sprites. An offscreen frame is copied to the
 * window by present, after which beginWindowOverlays redirects further sprites to the window. The
 * passes share one GL state machine and one streamed buffer per vertex type, so each sets the
 * state it needs and uploads just before drawing.
 */
#include "engine/render/GlDevice.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: the browser's GL, linked directly
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Font.h"
#include "engine/render/GlShaders.h"
#include "engine/render/IconAtlas.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Projection.h"

namespace engine {

namespace {

// Shaders and programs have separate log queries, hence the flag. A reported length of 0 still
// yields a one-character buffer, so data() is valid to pass.
std::string compileError(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

/// `defines`: lines put before the body (variants of one source).
GLuint compile(GLenum stage, const char* body, bool gles, std::string& error, const char* defines = "") {
    // One source for desktop GL and WebGL 2 / GLES: only the header differs.
    const char* header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    // The header goes first because GLSL accepts #version only before any other code; the defines
    // must precede the body they switch.
    const char* parts[3] = {header, defines, body};
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log has to be read before the shader is deleted, since it goes away with the object.
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + compileError(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 on failure with the reason in `error`, leaving no shader or program behind.
// `fsDefines` reaches only the fragment stage, so variants share the same vertex source.
GLuint link(const char* vs, const char* fs, bool gles, std::string& error, const char* fsDefines = "") {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, gles, error);
    if (!v) return 0;
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs, gles, error, fsDefines);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program. This way
    // neither the success nor the failure path has shaders to track.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader link: " + compileError(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
// glUniform calls write to the program in use, so `p` must already be current. glm stores matrices
// by column, as GL expects, hence no transpose. A name the program lacks gives location -1, which
// GL silently ignores.
void setMat4(GLuint p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(loc(p, name), 1, GL_FALSE, &m[0][0]);
}
void setVec3(GLuint p, const char* name, Vec3 v) { glUniform3f(loc(p, name), v.x, v.y, v.z); }
Vec3 rgb(Color c) { return Vec3(c.r, c.g, c.b); }

// Leaves the new texture bound to the active unit; the caller owns the returned name.
GLuint makeTexture(GLenum internal, GLenum format, int w, int h, const void* data, bool mipmaps) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel image 5 wide
    // would be read as if each row took 8 bytes, skewing it and running past the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, data);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Without mipmaps the minifying filter must not ask for them, or the texture is incomplete and
    // cannot be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

/// Points attribute `index` at `size` components of `type` at byte `offset` of each `stride`-byte
/// record of the bound array buffer; bytes are read as 0..1.
void attribPointer(GLuint index, GLint size, GLenum type, GLsizei stride, size_t offset) {
    // This also records the buffer now bound to GL_ARRAY_BUFFER in the bound vertex array, so both
    // must be bound beforehand.
    glVertexAttribPointer(index, size, type, type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<void*>(offset));
}

/// As `attribPointer`, and turns the attribute on in the bound vertex array.
void enableAttrib(GLuint index, GLint size, GLenum type, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    attribPointer(index, size, type, stride, offset);
}

/// Replaces the contents of the streamed array buffer `vbo` with `bytes` bytes of `data`, growing
/// its store (at least doubling, so steady frames reallocate nothing) when it is too small.
void uploadStream(GLuint vbo, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
        // With a capacity of 1000, a request for 1200 bytes allocates 2000, while one for 5000
        // allocates exactly 5000. The old contents are dropped, which is fine because the caller's
        // data is written from offset 0 next.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

/// Eye position and distance fog for a program that fades to the fog colour.
void setFog(GLuint p, const FrameLighting& light) {
    setVec3(p, "uEye", light.eye);
    setVec3(p, "uFogColor", rgb(light.env.fogColor));
    // The third component is the on/off switch; drawSprites clears the whole vector to turn fog
    // off.
    setVec3(p, "uFog", Vec3(light.env.fogStart, light.env.fogEnd, light.env.fog ? 1.0f : 0.0f));
}

// Which side counts as the back depends on the glFrontFace setting made once in init.
void setCulling(bool doubleSided) {
    if (doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
}

}  // namespace

// The context handle is stored before init runs because a failed init destroys the device here,
// and the destructor frees GL objects only while that handle is alive. An empty weak_ptr counts as
// expired. The GL context must be current during the call.
std::unique_ptr<GlDevice> GlDevice::create(bool gles, std::weak_ptr<const char> context, std::string& error) {
    std::unique_ptr<GlDevice> d(new GlDevice());
    d->context_ = std::move(context);
    if (!d->init(gles, error)) return nullptr;
    return d;
}

// Each link runs only if the one before it succeeded, so `error` keeps the first failure and
// testing the last program covers them all. This relies on the program members starting at 0.
bool GlDevice::init(bool gles, std::string& error) {
    meshProgram_ = link(glsl::kMeshVertex, glsl::kMeshFragment, gles, error);
    // Shadows on see-through surfaces hardly show, and their lookup is a third of a pixel's shading.
    if (meshProgram_)
        unshadowedMeshProgram_ =
            link(glsl::kMeshVertex, glsl::kMeshFragment, gles, error, "#define RECEIVE_NO_SHADOWS\n");
    if (unshadowedMeshProgram_)
        shadowProgram_ = link(glsl::kShadowVertex, glsl::kShadowFragment, gles, error);
    if (shadowProgram_) skyProgram_ = link(glsl::kSkyVertex, glsl::kSkyFragment, gles, error);
    if (skyProgram_) spriteProgram_ = link(glsl::kSpriteVertex, glsl::kSpriteFragment, gles, error);
    if (!spriteProgram_) return false;

    glFrontFace(projection::kFrontFacesClockwise ? GL_CW : GL_CCW);

    glGenBuffers(1, &instanceVbo_);
    // The slot index packs kind and detail as kind * kMeshDetailCount + detail, and
    // drawInstanceRuns must use the same formula. If there were two details, slot 5 would be kind
    // 2, detail 1.
    for (size_t k = 0; k < meshes_.size(); ++k) {
        const MeshData data = buildMesh(static_cast<MeshKind>(k / kMeshDetailCount),
                                        static_cast<MeshDetail>(k % kMeshDetailCount));
        MeshBuffers& m = meshes_[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        enableAttrib(0, 3, GL_FLOAT, sizeof(MeshVertex), offsetof(MeshVertex, position));
        enableAttrib(1, 2, GL_FLOAT, sizeof(MeshVertex), offsetof(MeshVertex, uv));
        glGenBuffers(1, &m.ibo);
        // The index buffer binding is stored in the vertex array, so it has to happen while m.vao
        // is bound; drawing then needs only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // Attributes 2 to 9 come from the instance buffer and advance once per instance instead of
        // per vertex. Only the enabling and divisor are fixed here; bindInstances supplies their
        // pointers before each draw.
        for (GLuint a = 2; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        m.indexCount = static_cast<int>(data.indices.size());
        m.doubleSided = data.doubleSided;
    }

    // A core profile refuses to draw without a vertex array bound, so draws that take no vertex
    // data use this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glGenBuffers(1, &spriteIbo_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo_);
    const GLsizei stride = sizeof(SpriteVertex);
    enableAttrib(0, 3, GL_FLOAT, stride, offsetof(SpriteVertex, position));
    enableAttrib(1, 2, GL_FLOAT, stride, offsetof(SpriteVertex, uv));
    enableAttrib(2, 4, GL_UNSIGNED_BYTE, stride, offsetof(SpriteVertex, color));
    enableAttrib(3, 4, GL_UNSIGNED_BYTE, stride, offsetof(SpriteVertex, color2));
    enableAttrib(4, 4, GL_FLOAT, stride, offsetof(SpriteVertex, params));
    // Unbinding keeps later element buffer bindings from altering the sprite vertex array.
    glBindVertexArray(0);

    const Font& font = Font::get();
    if (font.loaded()) {
        fontTexture_ =
            makeTexture(GL_R8, GL_RED, font.atlasWidth(), font.atlasHeight(), font.atlas().data(), true);
    } else {
        // With no font loaded, a single zero texel stands in, so drawSprites can bind a valid
        // texture without a special case.
        const std::uint8_t blank = 0;
        fontTexture_ = makeTexture(GL_R8, GL_RED, 1, 1, &blank, false);
    }
    const IconAtlas& icons = IconAtlas::get();
    iconTexture_ = makeTexture(GL_RGBA8, GL_RGBA, icons.width(), icons.height(), icons.pixels().data(), true);

    // Sampler units are stored in the program and need setting only once. Units 1, 2 and 3 must
    // match the glActiveTexture calls in drawSprites, drawMeshes and bindShadowMapForSampling.
    glUseProgram(spriteProgram_);
    glUniform1i(loc(spriteProgram_, "uFont"), 1);
    glUniform1i(loc(spriteProgram_, "uIcons"), 2);
    for (const GLuint p : {meshProgram_, unshadowedMeshProgram_}) {
        glUseProgram(p);
        glUniform1i(loc(p, "uShadowMap"), 3);
    }
    glUseProgram(0);
    // GL errors stay pending until read, so this one check covers the setup calls above.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

GlDevice::~GlDevice() {
    // The window may already be gone (services end in any order); its context took everything with it.
    if (context_.expired()) return;
    freeTargets();
    for (MeshBuffers& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    const GLuint buffers[] = {instanceVbo_, spriteVbo_, spriteIbo_};
    glDeleteBuffers(3, buffers);
    const GLuint vaos[] = {spriteVao_, emptyVao_};
    glDeleteVertexArrays(2, vaos);
    const GLuint textures[] = {fontTexture_, iconTexture_, shadowDepth_};
    glDeleteTextures(3, textures);
    glDeleteFramebuffers(1, &shadowFbo_);
    for (GLuint p : {meshProgram_, unshadowedMeshProgram_, shadowProgram_, skyProgram_, spriteProgram_})
        glDeleteProgram(p);
}

// Zeroing the names makes a repeated call harmless, as GL ignores deletion of 0, and makes
// beginFrame build new targets the next time it draws offscreen.
void GlDevice::freeTargets() {
    glDeleteFramebuffers(1, &imageFbo_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &imageColor_);
    imageFbo_ = depth_ = imageColor_ = 0;
}

// Leaves the new framebuffer bound; beginMainPass binds its target itself and does not depend on
// that.
void GlDevice::makeTargets(int width, int height) {
    freeTargets();
    width_ = width;
    height_ = height;
    glGenTextures(1, &imageColor_);
    glBindTexture(GL_TEXTURE_2D, imageColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &imageFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, imageFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, imageColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

// Call first in a frame. It also resets the clip mapping to the identity, undoing the scale and
// offset that beginWindowOverlays left from the previous frame.
void GlDevice::beginFrame(int width, int height, bool intoDrawable) {
    drawCalls_ = 0;
    shadowDrawn_ = false;
    clipScale_ = 1;
    clipX_ = clipY_ = 0;
    if (intoDrawable) {
        // Drawing straight to the window needs no offscreen image. Freeing it sets imageFbo_ to 0,
        // which is GL's name for the window framebuffer, so mainTarget_ below comes out right in
        // both modes.
        freeTargets();
        width_ = width;
        height_ = height;
    } else if (width != width_ || height != height_ || !imageFbo_) {
        makeTargets(width, height);
    }
    mainTarget_ = imageFbo_;
}

// The depth texture and its framebuffer are kept between frames and rebuilt only when `size`
// changes.
void GlDevice::beginShadowPass(int size) {
    if (size != shadowSize_) {
        glDeleteTextures(1, &shadowDepth_);
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowSize_ = size;
        glGenTextures(1, &shadowDepth_);
        glBindTexture(GL_TEXTURE_2D, shadowDepth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the result of comparing a reference depth with the stored one, 1 where
        // the reference is less or equal, rather than the depth itself. Linear filtering then
        // blends neighbouring results and softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
        // The framebuffer has no colour attachment, so colour drawing and reading are turned off;
        // desktop GL may otherwise treat it as incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    shadowDrawn_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    // glClear obeys the scissor box and the depth mask, so both must be reset before the clear
    // below.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Points the instance attributes of the bound vertex array at record `first`. The offset is put
// into the pointers because GL 3.3 and GLES 3.0 have no draw call with a base instance.
void GlDevice::bindInstances(int first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = sizeof(MeshInstance);
    const size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
    // A mat4 attribute takes four consecutive locations, one per column: 2 to 5, at byte offsets
    // 0, 16, 32 and 48 within the model.
    for (GLuint c = 0; c < 4; ++c)
        attribPointer(2 + c, 4, GL_FLOAT, stride, base + offsetof(MeshInstance, model) + c * sizeof(Vec4));
    attribPointer(6, 4, GL_FLOAT, stride, base + offsetof(MeshInstance, color));
    attribPointer(7, 4, GL_FLOAT, stride, base + offsetof(MeshInstance, color2));
    attribPointer(8, 4, GL_FLOAT, stride, base + offsetof(MeshInstance, uvScaleOffset));
    attribPointer(9, 4, GL_FLOAT, stride, base + offsetof(MeshInstance, params));
}

// The shadow, opaque and transparent passes reuse this one buffer, so an upload must be followed
// by its own draws before the next upload.
void GlDevice::uploadInstances(const std::vector<MeshInstance>& instances) {
    uploadStream(instanceVbo_, instanceCapacity_, instances.data(), instances.size() * sizeof(MeshInstance));
}

// Expects the program, its uniforms and the matching instances to be set already. Leaves the last
// mesh's vertex array bound for the caller to unbind.
void GlDevice::drawInstanceRuns(const std::vector<InstanceRun>& runs) {
    for (const InstanceRun& run : runs) {
        const MeshBuffers& m =
            meshes_[static_cast<size_t>(run.mesh) * kMeshDetailCount + static_cast<size_t>(run.detail)];
        setCulling(m.doubleSided);
        glBindVertexArray(m.vao);
        bindInstances(run.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, run.count);
        ++drawCalls_;
    }
}

void GlDevice::drawShadowCasters(const std::vector<MeshInstance>& instances,
                                 const std::vector<InstanceRun>& runs, const Mat4& lightViewProj) {
    if (runs.empty()) return;
    uploadInstances(instances);
    glUseProgram(shadowProgram_);
    setMat4(shadowProgram_, "uViewProj", lightViewProj);
    // Pushes stored depths away from the light so lit surfaces do not shadow themselves. The shift
    // is 1.5 times the polygon's depth slope plus 2 smallest depth steps: a slope of 0.01 gives
    // 0.015 plus those steps.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    drawInstanceRuns(runs);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

void GlDevice::bindShadowMapForSampling() {
    glUseProgram(meshProgram_);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glActiveTexture(GL_TEXTURE0);
    // A draw with no arrays bound: every corner gets the same default attributes, so the triangle
    // has no area and makes no pixel; drawing is what makes the driver take up the texture.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
}

void GlDevice::beginMainPass(Color clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, mainTarget_);
    glViewport(0, 0, width_, height_);
    // Must follow the framebuffer switch, since sampling a texture still attached to the current
    // target is undefined. It precedes the clear, which needs the scissor test off and depth
    // writes on to cover the whole target.
    if (shadowDrawn_) bindShadowMapForSampling();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::drawSky(const FrameLighting& light, const Mat4& invViewProj) {
    glUseProgram(skyProgram_);
    setMat4(skyProgram_, "uInvViewProj", invViewProj);
    setVec3(skyProgram_, "uEye", light.eye);
    setVec3(skyProgram_, "uTop", rgb(light.env.skyTopColor));
    setVec3(skyProgram_, "uHorizon", rgb(light.env.skyHorizonColor));
    setVec3(skyProgram_, "uGround", rgb(light.env.groundColor));
    setVec3(skyProgram_, "uSunDir", light.sunDir);
    setVec3(skyProgram_, "uSunColor", light.sunColor);
    // Only where the depth is still the clear value: nothing opaque covers the pixel.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Depth writes stay off on return; the mesh, sprite and pass-opening methods set the mask
    // themselves.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glBindVertexArray(0);
}

void GlDevice::drawMeshes(const std::vector<MeshInstance>& instances, const std::vector<InstanceRun>& runs,
                          const FrameLighting& light, bool transparent) {
    if (runs.empty()) return;
    uploadInstances(instances);
    const GLuint p = transparent ? unshadowedMeshProgram_ : meshProgram_;
    glUseProgram(p);
    setMat4(p, "uViewProj", light.viewProj);
    setFog(p, light);
    setVec3(p, "uSunDir", light.sunDir);
    setVec3(p, "uSunColor", light.sunColor);
    setVec3(p, "uAmbSky", rgb(light.env.ambientSkyColor));
    setVec3(p, "uAmbGround", rgb(light.env.ambientGroundColor));
    setMat4(p, "uShadowMatrix", light.shadowMatrix);
    // Turns a world-space unit normal into a shadow-map offset 1.5 texels long in the world. With
    // texels of 0.1 units, that is a shift of 0.15 units.
    const glm::mat3 normalOffset = glm::mat3(light.shadowMatrix) * (light.shadowTexelWorld * 1.5f);
    glUniformMatrix3fv(loc(p, "uShadowNormal"), 1, GL_FALSE, &normalOffset[0][0]);
    // The second value switches the lookup on, and only when a shadow texture exists as well as
    // being requested.
    glUniform2f(loc(p, "uShadow"), light.shadowStrength, light.shadows && shadowDepth_ ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Transparent surfaces are tested against opaque depth but do not write their own, so they
    // cannot hide one another; their order in `runs` decides the blending.
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (transparent) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so the target keeps true coverage: 0.5 over an opaque 1 gives
        // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    drawInstanceRuns(runs);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlDevice::uploadSprites(const SpriteBatch& batch) {
    // The vertex array comes first because the index buffer bound further down is recorded in it.
    glBindVertexArray(spriteVao_);
    uploadStream(spriteVbo_, spriteVertexCapacity_, batch.vertices().data(),
                 batch.vertices().size() * sizeof(SpriteVertex));
    // The index pattern is the same for any batch, so it is rebuilt only when a batch has more
    // quads than before. Going from 100 to 120 quads builds indices for 200.
    if (batch.quadCount() > spriteQuadIndices_) {
        const int quads = std::max(batch.quadCount(), spriteQuadIndices_ * 2);
        std::vector<std::uint32_t> indices(static_cast<size_t>(quads) * 6);
        for (int q = 0; q < quads; ++q) {
            // Each quad has four corners and becomes two triangles sharing a diagonal: quad 2
            // starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11.
            const std::uint32_t b = static_cast<std::uint32_t>(q) * 4;
            const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, indices.begin() + q * 6);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        spriteQuadIndices_ = quads;
    }
}

void GlDevice::drawSprites(const SpriteBatch& batch, const Mat4& viewProj, SpriteBlend blend,
                           const FrameLighting* light, bool overlay) {
    if (batch.quadCount() == 0) return;
    uploadSprites(batch);
    glUseProgram(spriteProgram_);
    setMat4(spriteProgram_, "uViewProj", viewProj);
    if (light && !overlay) {
        setFog(spriteProgram_, *light);
    } else {
        // Uniforms persist between calls, so fog from an earlier batch must be cleared explicitly.
        setVec3(spriteProgram_, "uFog", Vec3(0));
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, iconTexture_);
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Additive blending leaves the target's alpha untouched, so glows brighten the colour without
    // changing coverage.
    if (blend == SpriteBlend::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (overlay)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);

    for (const SpriteBatch::Range& r : batch.ranges()) {
        if (r.quadCount == 0) continue;
        if (r.clip) {
            const auto scaled = [&](int v) {
                return static_cast<int>(std::lround(static_cast<float>(v) * clipScale_));
            };
            glEnable(GL_SCISSOR_TEST);
            // Scissor boxes are in framebuffer pixels and ignore the viewport, so clip rectangles
            // are scaled and shifted by hand. At scale 0.5 with clipX_ 40, x = 100 becomes 90. GL
            // rejects negative sizes, hence the clamp to 0.
            glScissor(clipX_ + scaled(r.clip->x), clipY_ + scaled(r.clip->y),
                      std::max(0, scaled(r.clip->width)), std::max(0, scaled(r.clip->height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // With an index buffer bound, the pointer argument is a byte offset: a range starting at
        // quad 3 begins at 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, r.quadCount * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(r.firstQuad) * 6 * sizeof(std::uint32_t)));
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Needs a frame begun with `intoDrawable` false, as the source is the offscreen image. The window
// is cleared to black first so the area outside `viewport` holds no old pixels; the blit stretches
// the image to fit.
void GlDevice::present(int drawableW, int drawableH, PixelRect viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, imageFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, viewport.x, viewport.y, viewport.x + viewport.width,
                      viewport.y + viewport.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::finish() { glFinish(); }

// Call after present, which would otherwise overwrite the overlays. Sprite clips stay in game
// pixels: a 960-wide viewport showing a 1920-wide game gives a scale of 0.5. The scale comes from
// the width alone and is used for both axes.
void GlDevice::beginWindowOverlays(PixelRect viewport, int gameWidth) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    clipScale_ = static_cast<float>(viewport.width) / static_cast<float>(std::max(gameWidth, 1));
    clipX_ = viewport.x;
    clipY_ = viewport.y;
}

// Reads the current frame's target, whether offscreen image or window. Rows arrive bottom first,
// as GL's origin is the lower left corner. On a GL error it returns false, though `out` has
// already been resized.
bool GlDevice::readPixels(PixelBuffer& out) {
    if (!hasFrame()) return false;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mainTarget_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
