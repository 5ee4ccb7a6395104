#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

class GameObject;
class Transform;

// Something attached to a scene object. Plain components have no lifecycle; Behaviour adds it.
class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // A small number naming the component's concrete type (-1 until it is attached).
    int typeId() const { return typeId_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    int typeId_ = -1;
};

namespace detail {
int NextComponentTypeId();
template <class T>
int ComponentTypeId() {
    static const int id = NextComponentTypeId();
    return id;
}

// Per asked-for type: for each concrete type id, whether it is one (1), is not (0) or has not
// been asked yet (-1). The first lookup of a pair pays for the dynamic_cast; later lookups of
// the same pair read a byte, so GetComponent scans compare small numbers, not type names.
template <class T>
inline std::vector<int8_t> isATable;

template <class T>
T* CastComponent(Component* c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        const int id = c->typeId();
        if (id < 0) return dynamic_cast<T*>(c);
        auto& table = isATable<std::remove_cv_t<T>>;
        if (static_cast<size_t>(id) >= table.size()) table.resize(id + 1, -1);
        int8_t& known = table[id];
        if (known < 0) known = dynamic_cast<T*>(c) != nullptr;
        if (!known) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);  // an interface beside Component: a cross cast
    }
}
}  // namespace detail
