#include "platform/engine/Object.h"

#include <memory>
#include <vector>

namespace {
int nextInstanceId = 1;

// Every live object by id. Ids are handed out in order, so a table of pages indexed by id keeps
// objects made together in one page: registering and unregistering a scene's objects walks
// memory in order (a hash map scattered them, a cache miss or more for each), and a page goes
// once its last object does, so the table stays the size of what lives.
constexpr int kPageBits = 12;
constexpr int kPageSize = 1 << kPageBits;
struct Page {
    Object* slots[kPageSize] = {};
    int live = 0;
};
struct Registry {
    std::vector<std::unique_ptr<Page>> pages;
    std::unique_ptr<Page> spare;  // kept so a page filled and emptied again costs no allocation
};
Registry& Objects() {
    static Registry registry;
    return registry;
}
}  // namespace

void detail::Release(Life* l) {
    if (l && --l->refs == 0) delete l;
}

Object::Object() : life_(new detail::Life{this, 1}), instanceId_(nextInstanceId++) {
    Registry& r = Objects();
    const auto page = static_cast<std::size_t>(instanceId_ >> kPageBits);
    if (page >= r.pages.size()) r.pages.resize(page + 1);
    auto& p = r.pages[page];
    if (!p) p = r.spare ? std::move(r.spare) : std::make_unique<Page>();
    p->slots[instanceId_ & (kPageSize - 1)] = this;
    ++p->live;
}

Object::~Object() {
    Registry& r = Objects();
    auto& p = r.pages[static_cast<std::size_t>(instanceId_ >> kPageBits)];
    p->slots[instanceId_ & (kPageSize - 1)] = nullptr;
    if (--p->live == 0) {
        if (r.spare)
            p.reset();
        else
            r.spare = std::move(p);
    }
    life_->object = nullptr;
    detail::Release(life_);
}

Object* Object::FindByInstanceID(int id) {
    const Registry& r = Objects();
    if (id <= 0) return nullptr;
    const auto page = static_cast<std::size_t>(id >> kPageBits);
    if (page >= r.pages.size() || !r.pages[page]) return nullptr;
    return r.pages[page]->slots[id & (kPageSize - 1)];
}
