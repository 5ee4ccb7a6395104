// Opaque and transparent items: culling, ordering, per-object lights, draw calls.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/Mesh.h"
#include "platform/gfx/RendererImpl.h"

namespace {

// True when the box lies wholly outside one clip plane.
bool OutsideFrustum(const Bounds& local, const glm::mat4& modelViewProj) {
    glm::vec3 lo = local.min(), hi = local.max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p = modelViewProj *
                      glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

struct Candidate {
    const LightData* light;
    float weight;
};

}  // namespace

void Renderer::Impl::DrawItems(const RenderFrame& frame, std::vector<const DrawItem*>& items,
                               bool transparent) {
    const glm::vec3 eye = frame.camera.position();
    const glm::mat4 viewProj = builtins.viewProj;

    struct Entry {
        const DrawItem* item;
        Bounds world;
        float distance;
        int queue;
    };
    std::vector<Entry> list;
    list.reserve(items.size());
    for (const DrawItem* item : items) {
        if (OutsideFrustum(item->mesh->bounds(), viewProj * item->localToWorld)) {
            ++last.culled;
            ++total.culled;
            continue;
        }
        Bounds world = item->mesh->bounds().Transformed(item->localToWorld);
        glm::vec3 d = world.center - eye;
        list.push_back({item, world, glm::dot(d, d), item->material->renderQueue()});
    }
    std::stable_sort(list.begin(), list.end(), [transparent](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.item->sortingOrder != b.item->sortingOrder)
            return a.item->sortingOrder < b.item->sortingOrder;
        if (transparent) return a.distance > b.distance;
        // Opaque: keep one shader's draws together, then nearest first.
        const Shader* sa = a.item->material->shader().get();
        const Shader* sb = b.item->material->shader().get();
        if (sa != sb) return sa < sb;
        return a.distance < b.distance;
    });

    // The main light is not counted again among the secondary lights.
    const int mainIndex = builtins.mainLightDirection.w > 0.5f ? MainLightIndex(frame) : -1;
    const LightData* mainLight = mainIndex >= 0 ? &frame.lights[mainIndex] : nullptr;

    std::vector<Candidate> candidates;
    for (const Entry& e : list) {
        const DrawItem& item = *e.item;
        const Shader& shader =
            frame.replacementShader ? *frame.replacementShader : *item.material->shader();
        if (item.submesh < 0 || item.submesh >= item.mesh->subMeshCount()) continue;

        // The strongest secondary lights at this object.
        candidates.clear();
        const float radius = glm::length(e.world.extents);
        for (const LightData& l : frame.lights) {
            if (&l == mainLight || !((l.cullingMask >> (item.layer & 31)) & 1)) continue;
            float strength = l.intensity * std::max({l.color.x, l.color.y, l.color.z});
            if (strength <= 0) continue;
            if (l.type != LightType::Directional) {
                float d = glm::length(l.position - e.world.center);
                if (d > l.range + radius) continue;
                strength *=
                    1.0f - std::clamp((d - radius) / std::max(l.range, 1e-3f), 0.0f, 1.0f) * 0.9f;
            }
            candidates.push_back({&l, strength});
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
        detail::BuiltinValues& b = builtins;
        for (int i = 0; i < detail::kMaxSecondaryLights; ++i) {
            if (i >= static_cast<int>(candidates.size())) {
                b.lightPosition[i] = glm::vec4(0);
                continue;
            }
            const LightData& l = *candidates[i].light;
            glm::vec3 dir =
                glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
            float kind = l.type == LightType::Point  ? 1.0f
                         : l.type == LightType::Spot ? 2.0f
                                                     : 3.0f;
            b.lightPosition[i] = l.type == LightType::Directional ? glm::vec4(-dir, kind)
                                                                  : glm::vec4(l.position, kind);
            b.lightColor[i] = glm::vec4(l.FinalColor(), 1);
            b.lightSpotDirection[i] = glm::vec4(dir, std::cos(glm::radians(l.spotAngle * 0.5f)));
            float inner = std::min(l.innerSpotAngle, l.spotAngle * 0.999f);
            b.lightParams[i] = glm::vec4(l.range, std::cos(glm::radians(inner * 0.5f)), 0, 0);
        }
        b.objectToWorld = item.localToWorld;
        b.worldToObject = glm::inverse(item.localToWorld);

        if (!item.mesh->Bind()) continue;
        const int first = item.mesh->FirstIndex(item.submesh),
                  count = item.mesh->IndexCount(item.submesh);
        if (count == 0) continue;
        detail::UniformSources src;
        src.layers = {item.properties, &item.material->properties(), &frameProps,
                      &Shader::Globals(), nullptr};
        src.shader = &shader;
        for (int p = 0; p < shader.passCount(); ++p) {
            std::string error;
            detail::GpuProgram* program = shader.Program(p, &error);
            if (!program) {
                Report(error);
                continue;
            }
            state.Apply(shader.passes()[p].state);
            program->Use();
            program->Apply(src, b, defaults);
            item.mesh->Bind();
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<size_t>(first) * 4));
            Count(1, count / 3);
        }
    }
}
