// Scene batches: per-batch lights and reflections, instancing, skinning, draw calls.
#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "platform/gfx/Cubemap.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RendererImpl.h"

namespace {

// A light that reaches the batch, with the weight it is sorted by. The pointer leads into
// frame.lights, so it holds only while that list is alive and unchanged.
struct Candidate {
    const LightData* light;
    float weight;
};

constexpr GLuint kInstanceLocation = 8;  // four columns: 8 to 11

// Points each of the four locations at one column of a tightly packed mat4 array: the stride is 64
// bytes and column c starts at byte 16 * c. A divisor of 1 moves to the next matrix once per
// instance, not once per vertex. GL keeps this in the vertex array bound at the time, so the mesh
// must be bound first.
void BindInstanceColumns(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kInstanceLocation + c);
        glVertexAttribPointer(kInstanceLocation + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(sizeof(glm::vec4) * c));
        glVertexAttribDivisor(kInstanceLocation + c, 1);
    }
}

// Must run while the same vertex array is still bound; otherwise a later single draw with it would
// still read the instance buffer.
void UnbindInstanceColumns() {
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribDivisor(kInstanceLocation + c, 0);
        glDisableVertexAttribArray(kInstanceLocation + c);
    }
}

}  // namespace

// Treats `at` as a sphere: its centre, with the length of the extents as radius. The returned
// count also picks the shader variant in DrawBatches.
int Renderer::Impl::SetSecondaryLights(const RenderFrame& frame, const Bounds& at, int layer) {
    // The main light is not counted again among the secondary lights.
    const int mainIndex = builtins.mainLightDirection.w > 0.5f ? MainLightIndex(frame) : -1;
    // With no main light in the builtins this stays null and no light is skipped below. The loop
    // compares addresses, so it must walk frame.lights by reference.
    const LightData* mainLight = mainIndex >= 0 ? &frame.lights[mainIndex] : nullptr;
    std::vector<Candidate> candidates;
    const float radius = glm::length(at.extents);
    for (const LightData& l : frame.lights) {
        // The & 31 keeps the shift within a 32-bit mask; layer 3 tests the bit of value 8.
        if (&l == mainLight || !((l.cullingMask >> (layer & 31)) & 1)) continue;
        // The brightest channel counts: colour (0.2, 0.5, 0.1) at intensity 2 gives 1.0.
        float strength = l.intensity * std::max({l.color.x, l.color.y, l.color.z});
        if (strength <= 0) continue;
        if (l.type != LightType::Directional) {
            float d = glm::length(l.position - at.center);
            if (d > l.range + radius) continue;
            // Fades from full strength when the centre is inside the sphere to a tenth at the end
            // of the range. Range 10, radius 1 and distance 6 give 1 - 0.5 * 0.9 = 0.55. The 1e-3
            // floor avoids dividing by a zero range.
            strength *=
                1.0f - std::clamp((d - radius) / std::max(l.range, 1e-3f), 0.0f, 1.0f) * 0.9f;
        }
        candidates.push_back({&l, strength});
    }
    // Sorted before the cut to kMaxSecondaryLights, so the weakest lights are the ones dropped.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
    detail::BuiltinValues& b = builtins;
    for (int i = 0; i < detail::kMaxSecondaryLights; ++i) {
        if (i >= static_cast<int>(candidates.size())) {
            // A w of 0 is none of the kinds 1 to 3 written below. The slot's other vectors keep
            // what an earlier batch left there.
            b.lightPosition[i] = glm::vec4(0);
            continue;
        }
        const LightData& l = *candidates[i].light;
        // Normalising a zero vector would give NaN, so such a light points along +Z.
        glm::vec3 dir =
            glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
        float kind = l.type == LightType::Point ? 1.0f : l.type == LightType::Spot ? 2.0f : 3.0f;
        // A directional light has no position, so xyz holds the direction towards it instead.
        b.lightPosition[i] =
            l.type == LightType::Directional ? glm::vec4(-dir, kind) : glm::vec4(l.position, kind);
        b.lightColor[i] = glm::vec4(l.FinalColor(), 1);
        // spotAngle is the full cone, so its half gives the edge: 60 degrees stores cos(30), about
        // 0.866.
        b.lightSpotDirection[i] = glm::vec4(dir, std::cos(glm::radians(l.spotAngle * 0.5f)));
        // Keeps the inner cone just inside the outer one, so for a positive angle the two cosines
        // differ and a fade between them has some width.
        float inner = std::min(l.innerSpotAngle, l.spotAngle * 0.999f);
        b.lightParams[i] = glm::vec4(l.range, std::cos(glm::radians(inner * 0.5f)), 0, 0);
    }
    return std::min(static_cast<int>(candidates.size()), detail::kMaxSecondaryLights);
}

// Starts from the scene's own reflection; a valid probe index replaces the cube and scales the
// intensity. Any other index, such as -1, leaves the box vectors as they were and sets the box
// flag to 0.
void Renderer::Impl::SetReflection(const RenderFrame& frame, int probe) {
    detail::BuiltinValues& b = builtins;
    const Cubemap* cube = frame.renderSettings.customReflection.get();
    float intensity = frame.renderSettings.reflectionIntensity;
    bool box = false;
    if (probe >= 0 && probe < static_cast<int>(frame.reflectionProbes.size())) {
        const ReflectionProbeData& p = frame.reflectionProbes[probe];
        cube = p.texture.get();
        intensity *= p.intensity;
        box = p.boxProjection;
        b.reflectionBoxMin = glm::vec4(p.position - p.size * 0.5f, 1);
        b.reflectionBoxMax = glm::vec4(p.position + p.size * 0.5f, 1);
        b.reflectionProbePosition = glm::vec4(p.position, 1);
    }
    b.reflectionCube = cube;
    // The index of the smallest mip level: a cube 128 wide gives 7.
    const float mips =
        cube ? std::floor(std::log2(static_cast<float>(std::max(1, cube->width())))) : 0;
    b.reflectionParams = glm::vec4(intensity, cube ? 1.0f : 0.0f, mips, box ? 1.0f : 0.0f);
}

// The front item speaks for its whole batch: mesh, material, properties, layer and joints come
// from it, and only the matrices differ between instances. A batch must therefore hold at least
// one item.
void Renderer::Impl::DrawBatches(const RenderFrame& frame,
                                 const std::vector<detail::DrawBatch>& batches,
                                 const Shader* shaderOverride, bool shadowPass) {
    detail::BuiltinValues& b = builtins;
    std::vector<glm::mat4> matrices;
    for (const detail::DrawBatch& batch : batches) {
        const DrawItem& item = *batch.items.front();
        const Shader& shader = shaderOverride            ? *shaderOverride
                               : frame.replacementShader ? *frame.replacementShader
                                                         : *item.material->shader();
        if (item.submesh < 0 || item.submesh >= item.mesh->subMeshCount()) continue;
        if (!item.mesh->Bind()) continue;
        const int first = item.mesh->FirstIndex(item.submesh),
                  count = item.mesh->IndexCount(item.submesh);
        if (count == 0) continue;

        // Lit passes run the tier's program for the lights that reach this batch.
        ShaderVariant variant;
        // The shadow pass keeps the default variant and leaves the light and reflection values
        // untouched.
        if (!shadowPass) {
            const int lights = SetSecondaryLights(frame, batch.bounds, item.layer);
            if (frame.shaderVariants) variant = {frame.shading, lights};
            SetReflection(frame, batch.probe);
            b.shadowParams = item.receiveShadows ? shadowParams : glm::vec4(0);
        }
        // The clamp bounds the upload to kMaxJoints matrices; 0 joints means an unskinned draw.
        const int joints =
            std::min(static_cast<int>(item.jointMatrices.size()), detail::kMaxJoints);
        b.skinParams = glm::vec4(static_cast<float>(joints), 0, 0, 0);
        if (joints > 0) {
            glBindBuffer(GL_UNIFORM_BUFFER, skinUbo.id());
            glBufferSubData(GL_UNIFORM_BUFFER, 0,
                            static_cast<GLsizeiptr>(joints * sizeof(glm::mat4)),
                            item.jointMatrices.data());
        }
        const int instances = static_cast<int>(batch.items.size());
        b.instancing = glm::vec4(instances > 1 ? 1.0f : 0.0f, 0, 0, 0);
        b.objectToWorld = item.localToWorld;
        b.worldToObject = glm::inverse(item.localToWorld);
        if (instances > 1) {
            matrices.clear();
            for (const DrawItem* i : batch.items) matrices.push_back(i->localToWorld);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo.id());
            // Fresh storage for each batch, so draws already submitted keep the matrices they were
            // given.
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(matrices.size() * sizeof(glm::mat4)),
                         matrices.data(), GL_STREAM_DRAW);
        }

        detail::UniformSources src;
        src.layers = {item.properties, &item.material->properties(), &frameProps,
                      &Shader::Globals(), nullptr};
        src.shader = &shader;
        for (int p = 0; p < shader.passCount(); ++p) {
            std::string error;
            detail::GpuProgram* program = shader.Program(p, variant, &error);
            if (!program) {
                // A pass that fails to build is reported and skipped; the shader's other passes
                // still draw.
                Report(error);
                continue;
            }
            state.Apply(shader.passes()[p].state);
            program->Use();
            program->Apply(src, b, defaults);
            item.mesh->Bind();
            // GL wants a byte offset, and each index takes 4 bytes: first index 300 starts at byte
            // 1200.
            const void* offset = reinterpret_cast<const void*>(static_cast<size_t>(first) * 4);
            if (instances > 1) {
                BindInstanceColumns(instanceVbo.id());
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset, instances);
                UnbindInstanceColumns();
                ++last.instancedDraws;
                ++total.instancedDraws;
            } else {
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
            }
            // One call however many instances: 36 indices and 10 instances count as 120 triangles.
            Count(1, count / 3 * instances);
            if (shadowPass) {
                ++last.shadowDrawCalls;
                ++total.shadowDrawCalls;
            }
        }
        // Outside the pass loop, so a caster is counted once even if its shader has several
        // passes.
        if (shadowPass) {
            last.shadowCasters += instances;
            total.shadowCasters += instances;
        }
    }
    // The builtins are shared, so later draws must not find the last batch's instancing or
    // skinning still on.
    b.instancing = glm::vec4(0);
    b.skinParams = glm::vec4(0);
}
