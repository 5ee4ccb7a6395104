#pragma once
// Base of everything the world owns (objects, components). Others hold Ref<T>, a weak handle
// that reads as none once its target is destroyed.
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/engine/SmallPool.h"

class Object;

namespace detail {
// Shared between an object and its handles; the object clears `object` when it dies.
struct Life {
    Object* object;
    int refs;
    static void* operator new(std::size_t size) { return PoolAllocate(size, PoolArena::Handles); }
    static void operator delete(void* p, std::size_t size) {
        PoolFree(p, size, PoolArena::Handles);
    }
};
inline void Retain(Life* l) {
    if (l) ++l->refs;
}
// Out of line: inlined into every handle's destructor, the delete misleads the compiler's
// use-after-free check.
void Release(Life* l);
}  // namespace detail

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Objects, their components and handles' shared state come from the small-object pool:
    // those made together (a scene, a prefab) lie together, so a pass over them (an unload's)
    // streams through memory, and freeing them costs no heap consolidation.
    static void* operator new(std::size_t size) {
        return detail::PoolAllocate(size, detail::PoolArena::World);
    }
    static void operator delete(void* p, std::size_t size) {
        detail::PoolFree(p, size, detail::PoolArena::World);
    }

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& name() const = 0;
    detail::Life* life() const { return life_; }

    // Every live object by id (used to keep references that point outside a cloned tree).
    static Object* FindByInstanceID(int id);

private:
    detail::Life* life_;
    int instanceId_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->life() : nullptr), ptr_(p) { detail::Retain(life_); }
    Ref(const Ref& o) : life_(o.life_), ptr_(o.ptr_) { detail::Retain(life_); }
    Ref(Ref&& o) noexcept : life_(o.life_), ptr_(o.ptr_) { o.life_ = nullptr, o.ptr_ = nullptr; }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    ~Ref() { detail::Release(life_); }

    Ref& operator=(Ref o) noexcept {
        std::swap(life_, o.life_);
        std::swap(ptr_, o.ptr_);
        return *this;
    }

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    detail::Life* life_ = nullptr;
    T* ptr_ = nullptr;
};

// Dynamic cast through a handle; none when the target is gone or of another type.
template <class T, class U>
T* As(const Ref<U>& r) {
    return dynamic_cast<T*>(r.get());
}
