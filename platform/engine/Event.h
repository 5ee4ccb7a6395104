#pragma once
// Multicast events with add/remove by handler identity: a member function bound to an object
// compares equal to the same pair bound again, so `e -= Delegate(this, &T::OnX)` takes off one
// matching entry. Raising works on the list as it was when raising began, so handlers may add
// or remove handlers (their own included) while it runs.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace detail {
struct DelegateKey {
    const void* target = nullptr;
    std::array<char, 16> method{};
    uint64_t unique = 0;
    friend bool operator==(const DelegateKey&, const DelegateKey&) = default;
};
uint64_t NextDelegateId();
}  // namespace detail

template <class... Args>
class Delegate {
public:
    Delegate() = default;
    // A free-standing callable; only a copy of this Delegate removes it.
    template <class F>
    requires std::is_invocable_v<F&, Args...> &&
        (!std::is_same_v<std::decay_t<F>, Delegate>)Delegate(F&& f)
        : fn_(std::forward<F>(f)) {
        key_.unique = detail::NextDelegateId();
    }
    // A method on an object; equal to any other Delegate of the same object and method.
    template <class T, class M>
    Delegate(T* object, M method) {
        static_assert(sizeof(M) <= 16);
        fn_ = [object, method](Args... args) { (object->*method)(args...); };
        key_.target = object;
        std::memcpy(key_.method.data(), &method, sizeof(M));
    }

    void operator()(Args... args) const {
        if (fn_) fn_(args...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const detail::DelegateKey& key() const { return key_; }

private:
    std::function<void(Args...)> fn_;
    detail::DelegateKey key_;
};

template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    Event& operator+=(Handler h) {
        if (!h) return *this;
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back(std::move(h));
        list_ = std::move(next);
        return *this;
    }
    // Removes the last matching entry, as multicast delegates do.
    Event& operator-=(const Handler& h) {
        if (!list_) return *this;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key() == h.key()) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = next->empty() ? nullptr : std::move(next);
                break;
            }
        }
        return *this;
    }
    // Adds a callable and returns the handle that removes it.
    template <class F>
    Handler Add(F&& f) {
        Handler h(std::forward<F>(f));
        *this += h;
        return h;
    }

    void Invoke(Args... args) const {
        auto snapshot = list_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t count() const { return list_ ? list_->size() : 0; }
    bool empty() const { return count() == 0; }
    void Clear() { list_ = nullptr; }

private:
    using List = std::vector<Handler>;
    std::shared_ptr<const List> list_;
};
