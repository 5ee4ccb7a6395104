/*
 * Lays out a rectangle from its anchors, pivot and size delta against its parent, and keeps that
 * in step with the Transform's local position. Sizes are cached and checked against one shared
 * generation counter, which layout changes raise. Sync reconciles the two positions: a Transform
 * moved from outside wins, otherwise the anchored position is written to it. Setters therefore
 * call Sync first, then change their field, raise the counter if sizes may depend on it, and call
 * Apply. On a root canvas the screen decides the layout instead.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace {
// Shared by all rects, so raising it once makes every cached rect stale without walking the
// children.
unsigned generation = 0;
}  // namespace

// A rect that appears or goes changes what parentRect finds for the children of its object.
RectTransform::RectTransform() {
    InvalidateLayout();
}
RectTransform::~RectTransform() {
    InvalidateLayout();
}

void RectTransform::InvalidateLayout() {
    ++generation;
}
unsigned RectTransform::layoutGeneration() {
    return generation;
}

void RectTransform::Changed() const {
    InvalidateLayout();
}

const RectTransform::Cache& RectTransform::cache() const {
    const Transform* parent = transform()->parent();
    // The parent is compared as well, since reparenting happens on the Transform and does not pass
    // through Changed.
    if (cache_.generation == generation && cache_.parent == parent) {
        if (!cache_.driving) return cache_;
        // A root follows the screen and its canvas's scaling directly.
        if (cache_.driving->canvasSize() == cache_.canvasSize &&
            cache_.driving->effectiveScaleFactor() == cache_.canvasScale)
            return cache_;
        // The canvas changed, so the rects below must drop their cached sizes too.
        InvalidateLayout();
    }
    if (cache_.parent != parent) InvalidateLayout();  // reparented: whatever hangs below moves too
    Cache next;
    next.parent = parent;
    Canvas* c = GetComponent<Canvas>();
    next.driving = c && c->isRootCanvas() ? c : nullptr;
    glm::vec2 s, p;
    if (next.driving) {
        next.canvasSize = next.driving->canvasSize();
        next.canvasScale = next.driving->effectiveScaleFactor();
        s = next.canvasSize;
        p = glm::vec2(0.5f);
    } else {
        // Anchors take a share of the parent and sizeDelta adds to it: a parent 400 wide, anchors
        // 0.25 to 0.75 and a delta of 20 give 220.
        s = parentLocalRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
        p = pivot_;
    }
    // The pivot is the local origin, so a width of 100 with pivot 0.5 runs from -50 to 50.
    next.rect = {-p.x * s.x, -p.y * s.y, s.x, s.y};
    // Read only now, because working out the parent's rect above may itself have raised the
    // counter.
    next.generation = generation;
    cache_ = next;
    return cache_;
}

Canvas* RectTransform::drivingCanvas() const {
    return cache().driving;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentLocalRect() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

glm::vec2 RectTransform::size() const {
    return cache().rect.size();
}

Rect RectTransform::rect() const {
    return cache().rect;
}

// The point in the parent's space that anchoredPosition counts from: for a parent from x -200 to
// 200, anchors 0.25 to 0.75 and pivot 0, it is -100.
glm::vec2 RectTransform::anchorReference() const {
    const Rect pr = parentLocalRect();
    const glm::vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.position() + pr.size() * a;
}

void RectTransform::Sync() const {
    Transform* t = transform();
    // Comes before the comparison below, as refreshing the cache can raise the generation.
    Canvas* c = drivingCanvas();
    if (syncedGeneration_ == generation && syncedVersion_ == t->worldVersion()) return;
    SyncNow(c);
    syncedGeneration_ = generation;
    // Taken after SyncNow, whose own writes may change the version.
    syncedVersion_ = t->worldVersion();
}

void RectTransform::SyncNow(Canvas* c) const {
    Transform* t = transform();
    if (c) {
        const float k = c->effectiveScaleFactor();
        const glm::vec2 s = c->canvasSize();
        anchorMin_ = anchorMax_ = glm::vec2(0);
        pivot_ = glm::vec2(0.5f);
        sizeDelta_ = s;
        // The middle of the screen in pixels: a canvas of 800 by 600 units at scale 2 is centred
        // at (800, 600).
        const glm::vec3 centre(s * k * 0.5f, 0.0f);
        if (t->localScale() != glm::vec3(k)) t->SetLocalScale(glm::vec3(k));
        if (t->rotation() != glm::quat(1, 0, 0, 0)) t->SetRotation(glm::quat(1, 0, 0, 0));
        if (t->position() != centre) t->SetPosition(centre);
        anchoredPosition_ = glm::vec2(centre);
        written_ = glm::vec2(t->localPosition());
        return;
    }
    const glm::vec3 local = t->localPosition();
    const glm::vec2 ref = anchorReference();
    if (!written_ || glm::vec2(local) != *written_) {
        // Moved from outside (or never synced): the Transform wins.
        anchoredPosition_ = glm::vec2(local) - ref;
        written_ = glm::vec2(local);
        return;
    }
    // Nobody moved the Transform, so it follows its anchor: when the reference goes from 200 to
    // 300, an anchored x of -10 moves it from 190 to 290.
    const glm::vec2 want = ref + anchoredPosition_;
    if (want != glm::vec2(local)) {
        t->SetLocalPosition({want, local.z});
        written_ = want;
    }
}

// Writes the anchored position through to the Transform, keeping its z, and notes it in written_
// so that SyncNow does not take it for a move from outside.
void RectTransform::Apply() const {
    if (drivingCanvas()) {
        Sync();
        return;
    }
    Transform* t = transform();
    const glm::vec2 want = anchorReference() + anchoredPosition_;
    t->SetLocalPosition({want, t->localPosition().z});
    written_ = want;
}

void RectTransform::SyncAncestors() const {
    std::vector<const RectTransform*> chain;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) chain.push_back(r);
    // Root first, because each rect's place depends on the parents above it and a resized canvas
    // makes those below stale.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

glm::vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    // Picks up an outside move against the old anchors, before they change.
    Sync();
    anchorMin_ = v;
    Changed();
    Apply();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    Sync();
    anchorMax_ = v;
    Changed();
    Apply();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
    Apply();
}

void RectTransform::SetPivot(glm::vec2 v) {
    Sync();
    pivot_ = v;
    Changed();
    Apply();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    Sync();
    sizeDelta_ = v;
    Changed();
    Apply();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    Sync();
    anchoredPosition_ = v;
    // No Changed here: rects are relative to their own pivot, so moving one alters no cached size.
    Apply();
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_);
}

// Moves the lower-left corner and leaves the upper-right in place. With pivot 0.5, delta 100 and
// position 0, going from -50 to -30 gives delta 80 and position 10, so offsetMax stays 50.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (glm::vec2(1) - pivot_);
    Changed();
    Apply();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    Changed();
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
    Sync();
    const int i = static_cast<int>(axis);
    // The size formula in cache() solved for the delta: 300 wanted with 200 coming from the
    // anchors leaves 100.
    sizeDelta_[i] = s - parentLocalRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    Changed();
    Apply();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    SyncAncestors();
    const Rect r = rect();
    const glm::mat4 m = transform()->localToWorldMatrix();
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    return {world(r.xMin(), r.yMin()), world(r.xMin(), r.yMax()), world(r.xMax(), r.yMax()),
            world(r.xMax(), r.yMin())};
}

void RectTransform::GetWorldCorners(glm::vec3 (&corners)[4]) const {
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) corners[i] = c[i];
}

// The corners' bounding box, so a rotated rect reports a larger area than it covers.
Rect RectTransform::ScreenRect() const {
    auto c = GetWorldCorners();
    glm::vec2 lo(c[0]), hi(c[0]);
    for (const glm::vec3& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

std::optional<glm::vec2> RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    SyncAncestors();
    const glm::mat4 m = transform()->localToWorldMatrix();
    // A scale of zero flattens the matrix, which then has no inverse and no usable normal.
    if (std::abs(glm::determinant(glm::mat3(m))) < 1e-12f) return std::nullopt;
    const glm::vec3 origin(m[3]);
    const glm::vec3 normal = glm::normalize(glm::mat3(m) * glm::vec3(0, 0, 1));
    // Seen edge-on, the plane is never met by the ray, and the division below would blow up.
    if (std::abs(normal.z) < 1e-6f) return std::nullopt;
    // A ray straight into the screen through the point, met with the rect's plane.
    const glm::vec3 from(screenPoint, 0.0f);
    const float t = glm::dot(origin - from, normal) / normal.z;
    const glm::vec4 local = glm::inverse(m) * glm::vec4(from + glm::vec3(0, 0, t), 1.0f);
    return glm::vec2(local);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    auto local = ScreenToLocal(screenPoint);
    return local && rect().Contains(*local);
}

RectTransform* CreateUiObject(std::string name, RectTransform* parent) {
    GameObject* go = GameObject::Create(std::move(name));
    auto* rt = go->AddComponent<RectTransform>();
    if (parent) go->transform()->SetParent(parent->transform(), false);
    rt->SetAnchoredPosition({0, 0});
    return rt;
}
