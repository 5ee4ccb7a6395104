/*
 * Lays out the UI and lists its graphics in drawing order. UpdateLayout syncs the rects under the
 * root canvases, records the frame and layout generation in the shared UI world, then refreshes
 * the controls. CollectGraphics runs that layout first, walks the sorted canvases and numbers what
 * it finds, keeping the list so that the next pass can clear the old numbers.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/detail/UiWorld.h"

namespace {
// Goes from parent to child, so a parent's rect is synced before the rects inside it. An inactive
// object ends the walk for its whole subtree.
void SyncTree(Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (auto* rt = go->GetComponent<RectTransform>()) rt->Sync();
    for (Transform* child : t->children()) SyncTree(child);
}

// A nested canvas that is disabled or does not override sorting gives false, so its graphics stay
// in the run of the canvas around it.
bool StartsOwnSorting(const GameObject* go) {
    bool own = false;
    go->ForEachComponent<Canvas>([&](Canvas* c) {
        own = own || (c->enabled() && (c->overrideSorting || c->isRootCanvas()));
    });
    return own;
}

void CollectTree(Transform* t, bool top, std::vector<Graphic*>& out) {
    GameObject* go = t->gameObject();
    // The canvas being collected is exempt through top, as it would otherwise stop at itself.
    // Nested canvases with their own sorting are left out here because SortedCanvases lists them
    // separately; entering them would list their graphics twice.
    if (!go->activeInHierarchy() || (!top && StartsOwnSorting(go))) return;
    go->ForEachComponent<Graphic>([&](Graphic* g) {
        if (g->isActiveAndEnabled()) out.push_back(g);
    });
    auto key = [](Transform* c) {
        const auto* rt = c->gameObject()->GetComponent<RectTransform>();
        return rt ? rt->siblingDrawOrder : 0;
    };
    const std::vector<Transform*>& children = t->children();
    if (std::none_of(children.begin(), children.end(), [&](Transform* c) { return key(c) != 0; })) {
        for (Transform* child : children) CollectTree(child, false, out);
        return;
    }
    std::vector<Transform*> stacked = children;
    // Stable, so siblings with equal keys keep their child order: A, B, C, D with keys 0, 2, 0, -1
    // are walked as D, A, C, B.
    std::stable_sort(stacked.begin(), stacked.end(),
                     [&](Transform* a, Transform* b) { return key(a) < key(b); });
    for (Transform* child : stacked) CollectTree(child, false, out);
}
}  // namespace

void UiSystem::UpdateLayout() {
    auto& world = detail::World();
    // Once a frame; again only when a rect's size changed since (a moved Transform is read
    // back by whoever asks for its rect, so it needs no pass).
    Engine* engine = Engine::CurrentOrNull();
    const int frame = engine ? engine->time().frameCount : -1;
    // Asking each root for its rect notices a changed screen or canvas scaling first.
    for (auto& c : world.canvases)
        if (c && c->isActiveAndEnabled() && c->isRootCanvas())
            if (auto* rt = c->GetComponent<RectTransform>()) rt->rect();
    // Compared after the root rects were asked for, so a generation raised by them counts in this
    // call. After a pass in frame 12 at generation 5, another call in frame 12 skips the sync
    // while the generation is 5 and repeats it at 6.
    const bool laidOut =
        world.layoutFrame == frame && world.layoutGeneration == RectTransform::layoutGeneration();
    auto canvases = world.canvases;  // a copy: syncing never adds canvases, but be safe
    if (!laidOut)
        for (auto& c : canvases)
            if (c && c->isActiveAndEnabled() && c->isRootCanvas()) SyncTree(c->transform());
    world.layoutFrame = frame;
    // Read again after the sync, so that a size change made by the sync itself does not force
    // another pass in the same frame.
    world.layoutGeneration = RectTransform::layoutGeneration();
    auto selectables = world.selectables;
    for (auto& s : selectables)
        if (s) s->RefreshVisuals();
}

std::vector<Canvas*> UiSystem::SortedCanvases() {
    std::vector<Canvas*> out;
    for (auto& c : detail::World().canvases)
        if (c && c->isActiveAndEnabled() && (c->overrideSorting || c->isRootCanvas()))
            out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject()->worldIndex() < b->gameObject()->worldIndex();
    });
    return out;
}

std::vector<Graphic*> UiSystem::CollectGraphics() {
    UpdateLayout();
    auto& drawn = detail::World().drawn;
    // Clearing comes before the new numbering, so a graphic that is no longer collected is left at
    // -1.
    for (auto& g : drawn)
        if (g) g->SetDrawOrder(-1, 0);
    std::vector<Graphic*> out;
    const auto canvases = SortedCanvases();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        c->SetRenderOrder(static_cast<int>(i));
        const size_t first = out.size();
        CollectTree(c->transform(), true, out);
        // Numbers run on across canvases: if the first holds three graphics (0 to 2), the second
        // starts at 3.
        for (size_t k = first; k < out.size(); ++k)
            out[k]->SetDrawOrder(static_cast<int>(k), c->sortingOrder);
    }
    drawn.assign(out.begin(), out.end());
    return out;
}
