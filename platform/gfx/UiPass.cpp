// The screen overlay: images (simple, sliced, filled), raw images and text, batched by
// texture and shader so a screen costs a handful of draw calls.
#include <GLES3/gl3.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/gfx/RendererImpl.h"
#include "platform/gfx/TextEngine.h"
#include "platform/gfx/Texture2D.h"
#include "platform/gfx/VertexLayout.h"

namespace {

// A run of neighbouring vertices drawn with one call; first and count are in vertices. The shader
// and material are plain pointers, so their owners must outlive the pass, while the texture is
// held by the batch itself. No clip means no scissor test.
struct Batch {
    const Shader* shader = nullptr;
    const Material* material = nullptr;
    std::shared_ptr<Texture> texture;
    std::optional<Rect> clip;
    size_t first = 0;
    size_t count = 0;
};

// Appends the triangles of one item to the vertex list shared by the whole pass. Colour and
// transform are fixed at construction, and positions are transformed here on the CPU, so items
// with different transforms can share a batch.
class Geometry {
public:
    Geometry(std::vector<detail::UiVertex>& out, const glm::mat4& transform, glm::vec4 color,
             const Rect& rect, const Rect& uv)
        : out_(out), transform_(transform), rect_(rect), uv_(uv) {
        // The conversion to bytes truncates, so the added 0.5 rounds to nearest; clamping first
        // keeps the result within 0 to 255.
        glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
        color_ = glm::u8vec4(c);
        identity_ = transform == glm::mat4(1);
    }

    // Texture coordinate of a point of the rect (the uv rect stretched over it).
    glm::vec2 UvAt(glm::vec2 p) const {
        // The tiny minimum avoids dividing by zero for a rect without width or height.
        glm::vec2 t = (p - rect_.position()) / glm::max(rect_.size(), glm::vec2(1e-6f));
        return uv_.position() + t * uv_.size();
    }

    void Vertex(glm::vec2 p, glm::vec2 uv) {
        // Most of the work for an unturned item is saved by skipping the matrix product.
        glm::vec2 q = identity_ ? p : glm::vec2(transform_ * glm::vec4(p, 0, 1));
        out_.push_back({q, uv, color_});
    }

    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        Vertex(a, UvAt(a));
        Vertex(b, UvAt(b));
        Vertex(c, UvAt(c));
    }

    // Axis-aligned quad with its own uv corners.
    void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1) {
        // Empty or reversed quads add nothing, which drops the border cells of a sliced image
        // whose border is zero.
        if (p1.x <= p0.x || p1.y <= p0.y) return;
        Vertex(p0, uv0);
        Vertex({p1.x, p0.y}, {uv1.x, uv0.y});
        Vertex(p1, uv1);
        Vertex(p0, uv0);
        Vertex(p1, uv1);
        Vertex({p0.x, p1.y}, {uv0.x, uv1.y});
    }

private:
    std::vector<detail::UiVertex>& out_;
    glm::mat4 transform_;
    Rect rect_;
    Rect uv_;
    glm::u8vec4 color_;
    bool identity_ = true;
};

// Tells a picture how many screen pixels each of its pixels covers, so art kept as a file is
// decoded no larger than it is shown. Turned or tilted items take the whole picture.
void NoteShownScale(const UiItem& item) {
    const auto* texture = dynamic_cast<const Texture2D*>(item.texture.get());
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    if (item.transform != glm::mat4(1)) {
        texture->ShownAtScale(1);
        return;
    }
    // Texture pixels covered by the uv rect. A rect 100 wide showing half of a 400 pixel texture
    // covers 200 of them, a scale of 0.5. The larger of the two axes wins, so neither is decoded
    // too coarsely.
    const float u = std::abs(item.uvRect.width) * static_cast<float>(texture->width());
    const float v = std::abs(item.uvRect.height) * static_cast<float>(texture->height());
    float scale = std::max(u > 0 ? std::abs(item.rect.width) / u : 1.0f,
                           v > 0 ? std::abs(item.rect.height) / v : 1.0f);
    // Borders are drawn at borderScale whatever the size of the rect, so they may need more detail
    // than the stretched middle.
    if (item.kind == UiItemKind::Image && item.imageType == UiImageType::Sliced)
        scale = std::max(scale, item.borderScale);
    texture->ShownAtScale(scale);
}

// Cuts the rect into a 3 by 3 grid: corners keep their size, edges stretch along one axis and the
// middle along both. The border holds left, bottom, right and top in texture pixels, and
// borderScale turns them into screen units.
void SlicedImage(Geometry& g, const UiItem& item) {
    const Rect& r = item.rect;
    const Rect& uv = item.uvRect;
    const float texW = item.texture ? static_cast<float>(item.texture->width()) : 1.0f;
    const float texH = item.texture ? static_cast<float>(item.texture->height()) : 1.0f;
    float sL = item.border.x * item.borderScale, sB = item.border.y * item.borderScale;
    float sR = item.border.z * item.borderScale, sT = item.border.w * item.borderScale;
    // A rect smaller than its borders squeezes them evenly.
    if (sL + sR > r.width && sL + sR > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and meet
        // without overlapping.
        const float k = r.width / (sL + sR);
        sL *= k;
        sR *= k;
    }
    if (sB + sT > r.height && sB + sT > 0) {
        const float k = r.height / (sB + sT);
        sB *= k;
        sT *= k;
    }
    const float xs[4] = {r.x, r.x + sL, r.xMax() - sR, r.xMax()};
    const float ys[4] = {r.y, r.y + sB, r.yMax() - sT, r.yMax()};
    // The texture cuts use the unscaled border, so squeezed borders still show their whole
    // artwork: 10 pixels of a 100 pixel texture are 0.1 in uv.
    const float us[4] = {uv.x, uv.x + item.border.x / texW, uv.xMax() - item.border.z / texW,
                         uv.xMax()};
    const float vs[4] = {uv.y, uv.y + item.border.y / texH, uv.yMax() - item.border.w / texH,
                         uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !item.fillCenter) continue;
            g.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        }
}

// Draws the swept part as a fan of triangles around the centre. Angles run counterclockwise from
// the right with y up, which is why a clockwise fill has direction -1.
void RadialFill(Geometry& g, const UiItem& item, float amount) {
    const Rect& r = item.rect;
    const glm::vec2 c = r.center();
    const glm::vec2 half = r.size() * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    const float pi = glm::pi<float>(), twoPi = glm::two_pi<float>();
    const float starts[4] = {-pi / 2, 0, pi / 2, pi};  // bottom, right, top, left
    const float start = starts[std::clamp(item.fillOrigin, 0, 3)];
    const float dir = item.fillClockwise ? -1.0f : 1.0f;
    const float sweep = twoPi * amount;

    // Where a ray from the centre leaves the rect.
    auto edge = [&](float s) {
        const float a = start + dir * s;
        const glm::vec2 d(std::cos(a), std::sin(a));
        // The nearer of the vertical and horizontal sides is where the ray leaves. A ray nearly
        // parallel to a side gets a huge distance for it, so the other side decides.
        const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        return c + d * t;
    };
    // Split at the corners so every piece lies on one straight edge.
    std::vector<float> cuts = {0, sweep};
    const float corner = std::atan2(half.y, half.x);
    // Each corner angle becomes a distance along the sweep, wrapped into one turn, and counts only
    // if the sweep passes it. For a square filled a quarter clockwise from the top, the upper
    // right corner lies at pi/4 within a sweep of pi/2, giving two triangles.
    for (float a : {corner, pi - corner, -pi + corner, -corner}) {
        float s = std::fmod((a - start) * dir, twoPi);
        if (s < 0) s += twoPi;
        if (s > 0 && s < sweep) cuts.push_back(s);
    }
    // The corners were tested in a fixed order, not in sweep order, and neighbouring cuts must
    // bound one piece.
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) g.Triangle(c, edge(cuts[i]), edge(cuts[i + 1]));
}

// Cuts the picture rather than squeezing it, by trimming the rect and its uv by the same fraction.
// At 0.25 from the left, a rect 200 wide keeps its first 50 units and the first quarter of its uv
// width.
void FilledImage(Geometry& g, const UiItem& item) {
    const float a = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (a <= 0) return;
    const Rect& r = item.rect;
    const Rect& uv = item.uvRect;
    glm::vec2 p0 = r.position(), p1 = {r.xMax(), r.yMax()};
    glm::vec2 t0 = uv.position(), t1 = {uv.xMax(), uv.yMax()};
    switch (item.fillMethod) {
        case UiFillMethod::Horizontal:
            if (item.fillOrigin == UiFillOrigin::Right) {
                p0.x = p1.x - r.width * a;
                t0.x = t1.x - uv.width * a;
            } else {
                p1.x = p0.x + r.width * a;
                t1.x = t0.x + uv.width * a;
            }
            g.Quad(p0, p1, t0, t1);
            break;
        case UiFillMethod::Vertical:
            if (item.fillOrigin == UiFillOrigin::Top) {
                p0.y = p1.y - r.height * a;
                t0.y = t1.y - uv.height * a;
            } else {
                p1.y = p0.y + r.height * a;
                t1.y = t0.y + uv.height * a;
            }
            g.Quad(p0, p1, t0, t1);
            break;
        case UiFillMethod::Radial360:
            // A full fill is the plain rect, so two triangles replace the fan.
            if (a >= 1.0f)
                g.Quad(p0, p1, t0, t1);
            else
                RadialFill(g, item, a);
            break;
    }
}

}  // namespace

// Collects the vertices of the items in order, then uploads them together and draws batch by
// batch. Only neighbours are merged, which keeps the painting order: textures A, B, A make three
// batches, not two.
void Renderer::Impl::DrawUi(const std::vector<UiItem>& items, const detail::DrawTarget& target) {
    const std::shared_ptr<Shader> uiShaderRef = Shader::Find("UI/Default");
    const std::shared_ptr<Shader> textShaderRef = Shader::Find("UI/Text");
    const Shader* uiShader = uiShaderRef.get();
    const Shader* textShader = textShaderRef.get();
    std::vector<detail::UiVertex> verts;
    std::vector<Batch> batches;

    // Has to run before an item's vertices are added, because a new batch starts at the current
    // end of the list.
    auto batchFor = [&](const Shader* shader, const Material* material,
                        std::shared_ptr<Texture> texture, const std::optional<Rect>& clip) {
        if (!batches.empty()) {
            Batch& b = batches.back();
            if (b.shader == shader && b.material == material && b.texture == texture &&
                b.clip == clip)
                return;
        }
        batches.push_back({shader, material, std::move(texture), clip, verts.size(), 0});
    };

    for (const UiItem& item : items) {
        // A fully transparent item is skipped unless it has a material, whose shader may not
        // follow the item's alpha.
        if (item.color.w <= 0 && !item.material) continue;
        const Shader* custom = item.material ? item.material->shader().get() : nullptr;
        if (item.kind == UiItemKind::Text) {
            if (item.text.empty()) continue;
            TextLayout layout = text.Layout(item.text, item.textStyle, item.rect.size());
            // Rounding the position helps only unturned text; under another transform a whole
            // number here need not land on a whole pixel.
            const bool identity = item.transform == glm::mat4(1);
            // Whole pixels keep glyphs crisp.
            const glm::vec2 origin =
                identity ? glm::round(item.rect.position()) : item.rect.position();
            for (const GlyphQuad& q : layout.glyphs) {
                batchFor(custom ? custom : textShader, item.material, text.atlas().page(q.page),
                         item.clipRect);
                Geometry g(verts, item.transform, item.color, item.rect, item.uvRect);
                g.Quad(origin + q.rect.position(), origin + q.rect.position() + q.rect.size(),
                       q.uv.position(), q.uv.position() + q.uv.size());
            }
        } else {
            std::shared_ptr<Texture> texture = item.texture ? item.texture : white;
            // Scales are noted while collecting, before the draw loop below, so a picture used by
            // several items is known at its largest scale by then.
            NoteShownScale(item);
            batchFor(custom ? custom : uiShader, item.material, texture, item.clipRect);
            Geometry g(verts, item.transform, item.color, item.rect, item.uvRect);
            const UiImageType type =
                item.kind == UiItemKind::RawImage ? UiImageType::Simple : item.imageType;
            if (type == UiImageType::Sliced)
                SlicedImage(g, item);
            else if (type == UiImageType::Filled)
                FilledImage(g, item);
            else
                g.Quad(item.rect.position(), item.rect.position() + item.rect.size(),
                       item.uvRect.position(), item.uvRect.position() + item.uvRect.size());
        }
        batches.back().count = verts.size() - batches.back().first;
    }
    // Returning here leaves the GL state untouched when there is nothing to draw.
    if (verts.empty()) return;

    glBindVertexArray(uiVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.id());
    const size_t bytes = verts.size() * sizeof(detail::UiVertex);
    if (bytes > uiVboBytes) {
        // At least doubling keeps a slowly growing screen from reallocating each frame: a 1000
        // byte buffer that needs 1100 becomes 2000. The null data only reserves storage, which the
        // call below fills.
        uiVboBytes = std::max(bytes, uiVboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboBytes), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());

    BindTarget(target);
    // A copy is changed, so the frame's own camera matrices stay as they were.
    detail::BuiltinValues b = builtins;
    b.objectToWorld = b.worldToObject = b.view = glm::mat4(1);
    // Maps target pixels straight to clip space with the origin at the lower left and y up, the
    // units in which vertices and clip rects are given.
    b.proj = b.viewProj = glm::ortho(0.0f, static_cast<float>(target.width), 0.0f,
                                     static_cast<float>(target.height), -1.0f, 1.0f);
    b.screenParams =
        glm::vec4(target.width, target.height, 1.0f / target.width, 1.0f / target.height);
    static const int mainTex = ShaderProperties::PropertyToID("_MainTex");
    for (const Batch& batch : batches) {
        // A batch stays empty when its items add no geometry, such as an image with fillAmount 0.
        if (batch.count == 0) continue;
        std::string error;
        detail::GpuProgram* program = batch.shader->Program(0, &error);
        // A shader without a usable program costs only its own batch; the others are still drawn.
        if (!program) {
            Report(error);
            continue;
        }
        if (batch.clip) {
            const Rect& c = *batch.clip;
            // GL rejects negative scissor sizes, so an inverted clip rect becomes an empty one
            // that hides the batch.
            state.Scissor(true, static_cast<int>(std::floor(c.x)),
                          static_cast<int>(std::floor(c.y)),
                          std::max(0, static_cast<int>(std::ceil(c.width))),
                          std::max(0, static_cast<int>(std::ceil(c.height))));
        } else {
            // Without this the clip of the previous batch would also cut this one.
            state.Scissor(false);
        }
        state.Apply(batch.shader->passes()[0].state);
        program->Use();
        ShaderProperties overrides;
        overrides.SetTexture(mainTex, batch.texture);
        detail::UniformSources src;
        src.layers = {&overrides, batch.material ? &batch.material->properties() : nullptr,
                      &frameProps, &Shader::Globals(), nullptr};
        src.shader = batch.shader;
        program->Apply(src, b, defaults);
        glBindVertexArray(uiVao.id());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first),
                     static_cast<GLsizei>(batch.count));
        Count(1, static_cast<int>(batch.count / 3));
        ++last.uiBatches;
        ++total.uiBatches;
    }
    // Switched off at the end so that the last clip does not limit later drawing or clears.
    state.Scissor(false);
}
