#include "platform/gfx/ShaderProgram.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gfx/Texture.h"

namespace detail {
namespace {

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

bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

const ShaderProperties::Value* Lookup(const UniformSources& src, int id) {
    for (const ShaderProperties* bag : src.layers)
        if (bag)
            if (const auto* v = bag->Find(id)) return v;
    return nullptr;
}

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

float AsFloat(const ShaderProperties::Value* v, float fallback) {
    if (!v) return fallback;
    if (const auto* f = std::get_if<float>(v)) return *f;
    return AsVector(v, glm::vec4(fallback)).x;
}

const Texture* DefaultFor(const ShaderPropertyInfo* info, bool cube, const DefaultTextures& d) {
    if (cube) return d.cube;
    if (!info) return d.white;
    const std::string& t = info->defaultTexture;
    if (t == "black") return d.black;
    if (t == "grey" || t == "gray") return d.grey;
    if (t == "normal" || t == "bump") return d.normal;
    return d.white;
}

void BindTexture(int unit, bool cube, const Texture* preferred, const Texture* fallback) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const TextureDimension want = cube ? TextureDimension::Cube : TextureDimension::Tex2D;
    unsigned id = 0;
    if (preferred && preferred->dimension() == want) id = preferred->NativeTexture();
    if (id == 0 && fallback) id = fallback->NativeTexture();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, id);
}

uint64_t programsBuilt = 0;

}  // namespace

uint64_t ProgramsBuilt() {
    return programsBuilt;
}

std::unique_ptr<GpuProgram> GpuProgram::Build(const std::string& shaderName, const ShaderPass& pass,
                                              ShaderVariant variant) {
    ++programsBuilt;
    auto p = std::make_unique<GpuProgram>();
    p->generation_ = GlGeneration();
    const std::string where =
        "shader " + shaderName + (pass.name.empty() ? "" : " pass " + pass.name);
    if (GlGeneration() == 0) {
        p->error_ = where + ": no graphics device";
        return p;
    }
    std::string log;
    GlObject vs =
        Compile(GL_VERTEX_SHADER,
                ShaderPrelude(true, {}, variant) + pass.common + "#line 1\n" + pass.vertex, log);
    if (!vs.valid()) {
        p->error_ = where + ", vertex stage: " + log;
        return p;
    }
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
    std::vector<char> nameBuf(std::max(1, maxName) + 1);
    glUseProgram(program.id());
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program.id(), static_cast<GLuint>(i),
                           static_cast<GLsizei>(nameBuf.size()), nullptr, &size, &type,
                           nameBuf.data());
        std::string name(nameBuf.data());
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
            if (EndsWith(name, "_ST")) {
                u.special = Special::ScaleOffset;
                u.baseId = ShaderProperties::PropertyToID(name.substr(0, name.size() - 3));
            } else if (EndsWith(name, "_TexelSize")) {
                u.special = Special::TexelSize;
                u.baseId = ShaderProperties::PropertyToID(name.substr(0, name.size() - 10));
            }
        }
        if (IsSampler(type)) {
            u.unit = nextUnit++;
            glUniform1i(u.location, u.unit);
        }
        p->uniforms_.push_back(u);
    }
    if (GLuint skin = glGetUniformBlockIndex(program.id(), "k_Skin"); skin != GL_INVALID_INDEX)
        glUniformBlockBinding(program.id(), skin, kSkinBlockBinding);
    p->program_ = std::move(program);
    GlCheck("GpuProgram::Build");
    return p;
}

void GpuProgram::Use() const {
    glUseProgram(program_.id());
}

void GpuProgram::Apply(const UniformSources& src, const BuiltinValues& b,
                       const DefaultTextures& defaults) const {
    for (const Uniform& u : uniforms_) {
        const GLint loc = u.location;
        if (u.builtin != Builtin::None) {
            switch (u.builtin) {
                case Builtin::ObjectToWorld:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.objectToWorld));
                    break;
                case Builtin::WorldToObject:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.worldToObject));
                    break;
                case Builtin::MatrixV:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.view));
                    break;
                case Builtin::MatrixP:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.proj));
                    break;
                case Builtin::MatrixVP:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.viewProj));
                    break;
                case Builtin::MatrixInvVP:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.invViewProj));
                    break;
                case Builtin::CameraToWorld:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.cameraToWorld));
                    break;
                case Builtin::CameraPosition:
                    glUniform4fv(loc, 1, glm::value_ptr(b.cameraPosition));
                    break;
                case Builtin::Time:
                    glUniform4fv(loc, 1, glm::value_ptr(b.time));
                    break;
                case Builtin::ScreenParams:
                    glUniform4fv(loc, 1, glm::value_ptr(b.screenParams));
                    break;
                case Builtin::ProjectionParams:
                    glUniform4fv(loc, 1, glm::value_ptr(b.projectionParams));
                    break;
                case Builtin::MainLightDirection:
                    glUniform4fv(loc, 1, glm::value_ptr(b.mainLightDirection));
                    break;
                case Builtin::MainLightColor:
                    glUniform4fv(loc, 1, glm::value_ptr(b.mainLightColor));
                    break;
                case Builtin::LightPosition:
                    glUniform4fv(loc, std::min(u.count, kMaxSecondaryLights),
                                 glm::value_ptr(b.lightPosition[0]));
                    break;
                case Builtin::LightColor:
                    glUniform4fv(loc, std::min(u.count, kMaxSecondaryLights),
                                 glm::value_ptr(b.lightColor[0]));
                    break;
                case Builtin::LightSpotDirection:
                    glUniform4fv(loc, std::min(u.count, kMaxSecondaryLights),
                                 glm::value_ptr(b.lightSpotDirection[0]));
                    break;
                case Builtin::LightParams:
                    glUniform4fv(loc, std::min(u.count, kMaxSecondaryLights),
                                 glm::value_ptr(b.lightParams[0]));
                    break;
                case Builtin::AmbientSH:
                    glUniform3fv(loc, std::min(u.count, 9), glm::value_ptr(b.ambientSH[0]));
                    break;
                case Builtin::ReflectionParams:
                    glUniform4fv(loc, 1, glm::value_ptr(b.reflectionParams));
                    break;
                case Builtin::ReflectionCube:
                    BindTexture(u.unit, true, b.reflectionCube, defaults.cube);
                    break;
                case Builtin::ReflectionBoxMin:
                    glUniform4fv(loc, 1, glm::value_ptr(b.reflectionBoxMin));
                    break;
                case Builtin::ReflectionBoxMax:
                    glUniform4fv(loc, 1, glm::value_ptr(b.reflectionBoxMax));
                    break;
                case Builtin::ReflectionProbePosition:
                    glUniform4fv(loc, 1, glm::value_ptr(b.reflectionProbePosition));
                    break;
                case Builtin::FogColor:
                    glUniform4fv(loc, 1, glm::value_ptr(b.fogColor));
                    break;
                case Builtin::FogParams:
                    glUniform4fv(loc, 1, glm::value_ptr(b.fogParams));
                    break;
                case Builtin::ShadowMatrix:
                    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(b.shadowMatrix));
                    break;
                case Builtin::ShadowParams:
                    glUniform4fv(loc, 1, glm::value_ptr(b.shadowParams));
                    break;
                case Builtin::ShadowMap:
                    glActiveTexture(GL_TEXTURE0 + u.unit);
                    glBindTexture(GL_TEXTURE_2D, b.shadowMap ? b.shadowMap : defaults.shadowMap);
                    break;
                case Builtin::Instancing:
                    glUniform4fv(loc, 1, glm::value_ptr(b.instancing));
                    break;
                case Builtin::SkinParams:
                    glUniform4fv(loc, 1, glm::value_ptr(b.skinParams));
                    break;
                case Builtin::None:
                    break;
            }
            continue;
        }

        const ShaderPropertyInfo* info = src.shader ? src.shader->FindProperty(u.id) : nullptr;
        const ShaderProperties::Value* v = Lookup(src, u.id);
        if (IsSampler(u.type)) {
            const Texture* tex = nullptr;
            if (v)
                if (const auto* t = std::get_if<ShaderProperties::TexturePtr>(v)) tex = t->get();
            const bool cube = u.type == GL_SAMPLER_CUBE;
            BindTexture(u.unit, cube, tex, DefaultFor(info, cube, defaults));
            continue;
        }
        glm::vec4 fallback = info ? info->defaultValue : glm::vec4(0);
        if (!v && u.special == Special::ScaleOffset) fallback = glm::vec4(1, 1, 0, 0);
        if (!v && u.special == Special::TexelSize) {
            fallback = glm::vec4(1);
            if (const auto* tv = Lookup(src, u.baseId))
                if (const auto* t = std::get_if<ShaderProperties::TexturePtr>(tv))
                    if (*t) fallback = (*t)->texelSize();
        }
        switch (u.type) {
            case GL_FLOAT:
                if (u.count > 1 && v && std::holds_alternative<std::vector<float>>(*v)) {
                    const auto& a = std::get<std::vector<float>>(*v);
                    glUniform1fv(loc, std::min<int>(u.count, static_cast<int>(a.size())), a.data());
                } else {
                    glUniform1f(loc, AsFloat(v, fallback.x));
                }
                break;
            case GL_INT:
            case GL_BOOL:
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
                glm::mat4 x = m ? *m : glm::mat4(1);
                glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(x));
                break;
            }
            case GL_FLOAT_MAT3: {
                const glm::mat4* m = v ? std::get_if<glm::mat4>(v) : nullptr;
                glm::mat3 x = m ? glm::mat3(*m) : glm::mat3(1);
                glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(x));
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace detail
