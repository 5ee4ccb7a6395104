/*
 * Compiles and links one shader pass into a GL program, reflects its active uniforms into a table,
 * and feeds that table on each draw. Build sorts each uniform by name: a name listed in
 * BuiltinNames is filled from BuiltinValues, while other names become interned property ids looked
 * up in the property bags. Samplers get their texture unit at build time, so a draw only binds
 * textures. Use must come before Apply, because GL writes uniform values to whichever program is
 * current. A failed build still returns an object, with error_ set, no valid program and an empty
 * table.
 */
#include "platform/gfx/ShaderProgram.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gfx/Texture.h"

namespace detail {
namespace {

// This table decides whether a uniform is built in; a name missing here is treated as a material
// property. A new built-in needs an entry here, an enum value and a case in MatrixOf, VectorOf,
// LightArrayOf or ApplyBuiltin, or else nothing is uploaded for it.
const std::map<std::string, Builtin>& BuiltinNames() {
    static const std::map<std::string, Builtin> names = {
        {"k_ObjectToWorld", Builtin::ObjectToWorld},
        {"k_WorldToObject", Builtin::WorldToObject},
        {"k_MatrixV", Builtin::MatrixV},
        {"k_MatrixP", Builtin::MatrixP},
        {"k_MatrixVP", Builtin::MatrixVP},
        {"k_MatrixInvVP", Builtin::MatrixInvVP},
        {"k_CameraToWorld", Builtin::CameraToWorld},
        {"k_CameraPosition", Builtin::CameraPosition},
        {"k_Time", Builtin::Time},
        {"k_ScreenParams", Builtin::ScreenParams},
        {"k_ProjectionParams", Builtin::ProjectionParams},
        {"k_MainLightDirection", Builtin::MainLightDirection},
        {"k_MainLightColor", Builtin::MainLightColor},
        {"k_LightPosition", Builtin::LightPosition},
        {"k_LightColor", Builtin::LightColor},
        {"k_LightSpotDirection", Builtin::LightSpotDirection},
        {"k_LightParams", Builtin::LightParams},
        {"k_AmbientSH", Builtin::AmbientSH},
        {"k_ReflectionParams", Builtin::ReflectionParams},
        {"k_ReflectionCube", Builtin::ReflectionCube},
        {"k_ReflectionBoxMin", Builtin::ReflectionBoxMin},
        {"k_ReflectionBoxMax", Builtin::ReflectionBoxMax},
        {"k_ReflectionProbePosition", Builtin::ReflectionProbePosition},
        {"k_FogColor", Builtin::FogColor},
        {"k_FogParams", Builtin::FogParams},
        {"k_ShadowMatrix", Builtin::ShadowMatrix},
        {"k_ShadowParams", Builtin::ShadowParams},
        {"k_ShadowMap", Builtin::ShadowMap},
        {"k_Instancing", Builtin::Instancing},
        {"k_SkinParams", Builtin::SkinParams},
    };
    return names;
}

// Returns an empty object when compilation fails, so callers test valid(). The log is written only
// in that case, and whatever it held before is replaced.
GlObject Compile(GLenum stage, const std::string& source, std::string& log) {
    GlObject shader = GlObject::Adopt(GlKind::Shader, glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(shader.id(), 1, &text, nullptr);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader.id(), GL_INFO_LOG_LENGTH, &length);
        // GL counts the terminating zero in the length and may report 0, so the buffer has at
        // least one character. The resize afterwards drops the terminator and any unused tail.
        log.assign(std::max(1, length), '\0');
        glGetShaderInfoLog(shader.id(), length, nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        return {};
    }
    return shader;
}

bool IsSampler(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_SHADOW;
}

// The suffix alone does not count: "_MainTex_ST" matches "_ST" but a uniform named just "_ST" does
// not, so the base name cut off in Build is never empty.
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

// The first layer that holds the id wins whatever type its value has. A value of the wrong type
// therefore hides a fitting one in a later layer, and the caller falls back to a default.
const ShaderProperties::Value* Lookup(const UniformSources& src, int id) {
    for (const ShaderProperties* bag : src.layers)
        if (bag)
            if (const auto* v = bag->Find(id)) return v;
    return nullptr;
}

// Fits whatever is stored to four components. A float fills x only, so 2 becomes (2, 0, 0, 0) and
// not (2, 2, 2, 2); an array gives its first element. An empty float array gives zeros, whereas an
// empty vector array, a matrix or a texture gives the fallback.
glm::vec4 AsVector(const ShaderProperties::Value* v, glm::vec4 fallback) {
    if (!v) return fallback;
    if (const auto* f = std::get_if<float>(v)) return glm::vec4(*f, 0, 0, 0);
    if (const auto* x = std::get_if<glm::vec4>(v)) return *x;
    if (const auto* a = std::get_if<std::vector<float>>(v))
        return glm::vec4(a->empty() ? 0 : (*a)[0], 0, 0, 0);
    if (const auto* a = std::get_if<std::vector<glm::vec4>>(v))
        return a->empty() ? fallback : (*a)[0];
    return fallback;
}

// A vector or array gives its first component. The fallback is spread over a whole vector so that
// reading x returns it unchanged when AsVector falls back.
float AsFloat(const ShaderProperties::Value* v, float fallback) {
    if (!v) return fallback;
    if (const auto* f = std::get_if<float>(v)) return *f;
    return AsVector(v, glm::vec4(fallback)).x;
}

// Picks the texture for a sampler with nothing usable set. Cube samplers ignore the default named
// in the shader, since the named ones are bound as 2D; an undeclared property or an unknown name
// gives white.
const Texture* DefaultFor(const ShaderPropertyInfo* info, bool cube, const DefaultTextures& d) {
    if (cube) return d.cube;
    if (!info) return d.white;
    const std::string& t = info->defaultTexture;
    if (t == "black") return d.black;
    if (t == "grey" || t == "gray") return d.grey;
    if (t == "normal" || t == "bump") return d.normal;
    return d.white;
}

// A texture of the wrong dimension counts as missing, so a 2D texture set on a cube sampler gives
// the fallback instead. The fallback's own dimension is not checked, so callers must pass one that
// matches `cube`.
void BindTexture(int unit, bool cube, const Texture* preferred, const Texture* fallback) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const TextureDimension want = cube ? TextureDimension::Cube : TextureDimension::Tex2D;
    unsigned id = 0;
    if (preferred && preferred->dimension() == want) id = preferred->NativeTexture();
    if (id == 0 && fallback) id = fallback->NativeTexture();
    // glBindTexture acts on the active unit, so the unit is selected again in case NativeTexture
    // changed it above.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, id);
}

// Raised at the top of Build, ahead of every check, so attempts that stop for lack of a device
// count too.
uint64_t programsBuilt = 0;

}  // namespace

uint64_t ProgramsBuilt() {
    return programsBuilt;
}

// Never returns null. Each failing step records which shader, pass and stage went wrong and
// returns early, leaving program_ empty so that ok() is false.
std::unique_ptr<GpuProgram> GpuProgram::Build(const std::string& shaderName, const ShaderPass& pass,
                                              ShaderVariant variant) {
    ++programsBuilt;
    auto p = std::make_unique<GpuProgram>();
    // Stored before anything can fail: UpToDate treats a failed build as current only while the
    // generation is the same, so a broken shader is not retried until the generation changes.
    p->generation_ = GlGeneration();
    const std::string where =
        "shader " + shaderName + (pass.name.empty() ? "" : " pass " + pass.name);
    if (GlGeneration() == 0) {
        p->error_ = where + ": no graphics device";
        return p;
    }
    // The shared-stage includes are expanded in place, so this works on a copy of the pass's
    // vertex code.
    std::string log, vertex = pass.vertex;
    if (!IncludeSharedStages(vertex, log)) {
        p->error_ = where + ", vertex stage: " + log;
        return p;
    }
    GlObject vs =
        Compile(GL_VERTEX_SHADER,
                ShaderPrelude(true, {}, variant) + pass.common + "#line 1\n" + vertex, log);
    if (!vs.valid()) {
        p->error_ = where + ", vertex stage: " + log;
        return p;
    }
    // The fragment prelude is also given the common and fragment code, because it adds some
    // helpers according to which ones that code calls.
    GlObject fs = Compile(GL_FRAGMENT_SHADER,
                          ShaderPrelude(false, pass.common + pass.fragment, variant) + pass.common +
                              "#line 1\n" + pass.fragment,
                          log);
    if (!fs.valid()) {
        p->error_ = where + ", fragment stage: " + log;
        return p;
    }
    GlObject program = GlObject::Make(GlKind::Program);
    glAttachShader(program.id(), vs.id());
    glAttachShader(program.id(), fs.id());
    glLinkProgram(program.id());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        glGetProgramiv(program.id(), GL_INFO_LOG_LENGTH, &length);
        log.assign(std::max(1, length), '\0');
        glGetProgramInfoLog(program.id(), length, nullptr, log.data());
        p->error_ = where + ", link: " + std::string(log.c_str());
        return p;
    }

    GLint count = 0, maxName = 0;
    glGetProgramiv(program.id(), GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program.id(), GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxName);
    // Sized from the longest active name GL reports, with room to spare, so one buffer serves
    // every uniform and is never empty.
    std::vector<char> nameBuf(std::max(1, maxName) + 1);
    // The glUniform1i calls in the loop need the program to be current. It is still current when
    // Build returns.
    glUseProgram(program.id());
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program.id(), static_cast<GLuint>(i),
                           static_cast<GLsizei>(nameBuf.size()), nullptr, &size, &type,
                           nameBuf.data());
        std::string name(nameBuf.data());
        // GL reports an array as "k_LightColor[0]"; cutting at the bracket gives the plain name
        // that the built-in table and property ids use. The array's length is kept in count.
        if (auto b = name.find('['); b != std::string::npos) name.resize(b);
        Uniform u;
        u.location = glGetUniformLocation(program.id(), name.c_str());
        if (u.location < 0) continue;  // inside a uniform block
        u.type = type;
        u.count = size;
        auto builtin = BuiltinNames().find(name);
        if (builtin != BuiltinNames().end()) {
            u.builtin = builtin->second;
        } else {
            u.id = ShaderProperties::PropertyToID(name);
            // These uniforms are tied to a texture property by name: "_MainTex_ST" has the base
            // "_MainTex" (3 characters cut), and "_MainTex_TexelSize" has the same base (10 cut).
            // ApplyValue turns to the special kind only when no value is set under the full name.
            if (EndsWith(name, "_ST")) {
                u.special = Special::ScaleOffset;
                u.baseId = ShaderProperties::PropertyToID(name.substr(0, name.size() - 3));
            } else if (EndsWith(name, "_TexelSize")) {
                u.special = Special::TexelSize;
                u.baseId = ShaderProperties::PropertyToID(name.substr(0, name.size() - 10));
            }
        }
        // Units are handed out from 0 in reflection order, to built-in and property samplers
        // alike. A program keeps its uniform values, so the sampler is pointed at its unit just
        // once and later draws only bind textures to it.
        if (IsSampler(type)) {
            u.unit = nextUnit++;
            glUniform1i(u.location, u.unit);
        }
        p->uniforms_.push_back(u);
    }
    // A program without skinning has no such block, or has had it optimised away, and is left
    // alone.
    if (GLuint skin = glGetUniformBlockIndex(program.id(), "k_Skin"); skin != GL_INVALID_INDEX)
        glUniformBlockBinding(program.id(), skin, kSkinBlockBinding);
    // Moved in last, so ok() becomes true only after linking and reflection have finished.
    p->program_ = std::move(program);
    GlCheck("GpuProgram::Build");
    return p;
}

void GpuProgram::Use() const {
    glUseProgram(program_.id());
}

namespace {

// The builtins that are one matrix or one vector, or null.
const glm::mat4* MatrixOf(Builtin id, const BuiltinValues& b) {
    switch (id) {
        case Builtin::ObjectToWorld:
            return &b.objectToWorld;
        case Builtin::WorldToObject:
            return &b.worldToObject;
        case Builtin::MatrixV:
            return &b.view;
        case Builtin::MatrixP:
            return &b.proj;
        case Builtin::MatrixVP:
            return &b.viewProj;
        case Builtin::MatrixInvVP:
            return &b.invViewProj;
        case Builtin::CameraToWorld:
            return &b.cameraToWorld;
        case Builtin::ShadowMatrix:
            return &b.shadowMatrix;
        default:
            return nullptr;
    }
}

// The pointer leads into `b` and lasts only as long as it does. Null tells ApplyBuiltin to try the
// next kind.
const glm::vec4* VectorOf(Builtin id, const BuiltinValues& b) {
    switch (id) {
        case Builtin::CameraPosition:
            return &b.cameraPosition;
        case Builtin::Time:
            return &b.time;
        case Builtin::ScreenParams:
            return &b.screenParams;
        case Builtin::ProjectionParams:
            return &b.projectionParams;
        case Builtin::MainLightDirection:
            return &b.mainLightDirection;
        case Builtin::MainLightColor:
            return &b.mainLightColor;
        case Builtin::ReflectionParams:
            return &b.reflectionParams;
        case Builtin::ReflectionBoxMin:
            return &b.reflectionBoxMin;
        case Builtin::ReflectionBoxMax:
            return &b.reflectionBoxMax;
        case Builtin::ReflectionProbePosition:
            return &b.reflectionProbePosition;
        case Builtin::FogColor:
            return &b.fogColor;
        case Builtin::FogParams:
            return &b.fogParams;
        case Builtin::ShadowParams:
            return &b.shadowParams;
        case Builtin::Instancing:
            return &b.instancing;
        case Builtin::SkinParams:
            return &b.skinParams;
        default:
            return nullptr;
    }
}

// The secondary lights' arrays, or null.
const std::array<glm::vec4, kMaxSecondaryLights>* LightArrayOf(Builtin id, const BuiltinValues& b) {
    switch (id) {
        case Builtin::LightPosition:
            return &b.lightPosition;
        case Builtin::LightColor:
            return &b.lightColor;
        case Builtin::LightSpotDirection:
            return &b.lightSpotDirection;
        case Builtin::LightParams:
            return &b.lightParams;
        default:
            return nullptr;
    }
}

}  // namespace

// Writes the whole table on every call, with nothing skipped as unchanged. The built-in test comes
// first because k_ReflectionCube and k_ShadowMap are samplers too, yet their textures come from
// BuiltinValues and not from the property bags.
void GpuProgram::Apply(const UniformSources& src, const BuiltinValues& b,
                       const DefaultTextures& defaults) const {
    for (const Uniform& u : uniforms_) {
        if (u.builtin != Builtin::None)
            ApplyBuiltin(u, b, defaults);
        else if (IsSampler(u.type))
            ApplyTexture(u, src, defaults);
        else
            ApplyValue(u, src);
    }
}

void GpuProgram::ApplyBuiltin(const Uniform& u, const BuiltinValues& b,
                              const DefaultTextures& defaults) {
    // The three helpers cover separate sets of built-ins, so at most one gives a pointer; the
    // remaining cases are named one by one. GLM stores matrices by column as GL expects, so no
    // transpose is asked for.
    if (const glm::mat4* m = MatrixOf(u.builtin, b)) {
        glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(*m));
    } else if (const glm::vec4* v = VectorOf(u.builtin, b)) {
        glUniform4fv(u.location, 1, glm::value_ptr(*v));
    } else if (const auto* lights = LightArrayOf(u.builtin, b)) {
        // The smaller count keeps GL from reading past the array: a shader that declares 8 lights
        // gets 4 values, and one that declares 2 gets the first 2.
        glUniform4fv(u.location, std::min(u.count, kMaxSecondaryLights),
                     glm::value_ptr((*lights)[0]));
    } else if (u.builtin == Builtin::AmbientSH) {
        glUniform3fv(u.location, std::min(u.count, 9), glm::value_ptr(b.ambientSH[0]));
    } else if (u.builtin == Builtin::ReflectionCube) {
        BindTexture(u.unit, true, b.reflectionCube, defaults.cube);
    } else if (u.builtin == Builtin::ShadowMap) {
        // The shadow map is a raw GL name and not a Texture, so it skips BindTexture. A name of 0
        // means no map was drawn, and the default depth texture takes its place.
        glActiveTexture(GL_TEXTURE0 + u.unit);
        glBindTexture(GL_TEXTURE_2D, b.shadowMap ? b.shadowMap : defaults.shadowMap);
    }
}

void GpuProgram::ApplyTexture(const Uniform& u, const UniformSources& src,
                              const DefaultTextures& defaults) {
    const ShaderPropertyInfo* info = src.shader ? src.shader->FindProperty(u.id) : nullptr;
    const Texture* tex = nullptr;
    // A value that is not a texture, or is a null one, leaves tex null, and BindTexture then uses
    // the default.
    if (const ShaderProperties::Value* v = Lookup(src, u.id))
        if (const auto* t = std::get_if<ShaderProperties::TexturePtr>(v)) tex = t->get();
    const bool cube = u.type == GL_SAMPLER_CUBE;
    BindTexture(u.unit, cube, tex, DefaultFor(info, cube, defaults));
}

// A value from the bags wins. Without one, the fallback is the _ST or _TexelSize rule, then the
// default the shader declares, then zero.
void GpuProgram::ApplyValue(const Uniform& u, const UniformSources& src) {
    const ShaderPropertyInfo* info = src.shader ? src.shader->FindProperty(u.id) : nullptr;
    const ShaderProperties::Value* v = Lookup(src, u.id);
    const GLint loc = u.location;
    glm::vec4 fallback = info ? info->defaultValue : glm::vec4(0);
    // Scale 1 and offset 0 leave texture coordinates unchanged. This replaces even a default
    // declared in the shader.
    if (!v && u.special == Special::ScaleOffset) fallback = glm::vec4(1, 1, 0, 0);
    if (!v && u.special == Special::TexelSize) {
        // The size comes from the texture set under the base name; ones remain if no texture is
        // found there.
        fallback = glm::vec4(1);
        if (const auto* tv = Lookup(src, u.baseId))
            if (const auto* t = std::get_if<ShaderProperties::TexturePtr>(tv))
                if (*t) fallback = (*t)->texelSize();
    }
    switch (u.type) {
        case GL_FLOAT:
            // A whole array is uploaded only if the uniform is an array as well; otherwise the
            // first element is used. With 8 slots and 3 values, 3 are written and the other slots
            // keep what the program last held.
            if (u.count > 1 && v && std::holds_alternative<std::vector<float>>(*v)) {
                const auto& a = std::get<std::vector<float>>(*v);
                glUniform1fv(loc, std::min<int>(u.count, static_cast<int>(a.size())), a.data());
            } else {
                glUniform1f(loc, AsFloat(v, fallback.x));
            }
            break;
        case GL_INT:
        case GL_BOOL:
            // Integers and booleans are stored as floats in the bags; the cast drops the fraction,
            // so 2.9 becomes 2.
            glUniform1i(loc, static_cast<int>(AsFloat(v, fallback.x)));
            break;
        case GL_FLOAT_VEC2: {
            glm::vec4 x = AsVector(v, fallback);
            glUniform2f(loc, x.x, x.y);
            break;
        }
        case GL_FLOAT_VEC3: {
            glm::vec4 x = AsVector(v, fallback);
            glUniform3f(loc, x.x, x.y, x.z);
            break;
        }
        case GL_FLOAT_VEC4:
            if (u.count > 1 && v && std::holds_alternative<std::vector<glm::vec4>>(*v)) {
                const auto& a = std::get<std::vector<glm::vec4>>(*v);
                // An empty array has no first element to point at, so nothing is uploaded and the
                // previous values stay.
                if (!a.empty())
                    glUniform4fv(loc, std::min<int>(u.count, static_cast<int>(a.size())),
                                 glm::value_ptr(a[0]));
            } else {
                glm::vec4 x = AsVector(v, fallback);
                glUniform4fv(loc, 1, glm::value_ptr(x));
            }
            break;
        case GL_FLOAT_MAT4: {
            const glm::mat4* m = v ? std::get_if<glm::mat4>(v) : nullptr;
            // Anything but a matrix gives the identity; the default declared in the shader is not
            // used for matrices.
            glm::mat4 x = m ? *m : glm::mat4(1);
            glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(x));
            break;
        }
        case GL_FLOAT_MAT3: {
            const glm::mat4* m = v ? std::get_if<glm::mat4>(v) : nullptr;
            // Keeps the upper-left 3x3 part, which drops the translation.
            glm::mat3 x = m ? glm::mat3(*m) : glm::mat3(1);
            glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(x));
            break;
        }
        default:
            break;
    }
}

}  // namespace detail
