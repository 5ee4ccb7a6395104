#pragma once
// Multicast events with add/remove by handler identity: a member function bound to an object
// compares equal to the same pair bound again, so `e -= Delegate(this, &T::OnX)` takes off one
// matching entry. Raising works on the list as it was when raising began, so handlers may add
// or remove handlers (their own included) while it runs.
//
// A component subscribes with `Connect`, which returns a `Connection` that takes its handler off
// when it is destroyed or disconnected; the component keeps it as a member, so no removal has to
// be written by hand in each teardown path. The event holds its list in a shared state that the
// connection sees only weakly, so either side may go first.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace detail {
struct DelegateKey {
    const void* target = nullptr;
    std::array<char, 16> method{};
    uint64_t unique = 0;
    friend bool operator==(const DelegateKey&, const DelegateKey&) = default;
};
uint64_t NextDelegateId();

// The part of an event a connection reaches, whatever the event's arguments.
class EventState {
public:
    virtual ~EventState() = default;
    virtual void Disconnect(uint64_t id) = 0;
    virtual bool Holds(uint64_t id) const = 0;
};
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

// Owns one subscription: destroying, disconnecting or assigning over it takes the handler off
// its event. Move-only; harmless once the event is gone.
class Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept
        : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            event_ = std::move(other.event_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto event = event_.lock()) event->Disconnect(id_);
        event_.reset();
        id_ = 0;
    }
    bool connected() const {
        auto event = event_.lock();
        return event && event->Holds(id_);
    }

private:
    template <class...>
    friend class Event;
    Connection(std::weak_ptr<detail::EventState> event, uint64_t id)
        : event_(std::move(event)), id_(id) {}

    std::weak_ptr<detail::EventState> event_;
    uint64_t id_ = 0;
};

template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    Event() = default;
    // Connections follow a moved event; copying would leave handlers no connection can remove.
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Event& operator+=(Handler h) {
        if (h) State().Add(std::move(h), 0);
        return *this;
    }
    // Removes the last matching entry, as multicast delegates do.
    Event& operator-=(const Handler& h) {
        if (state_) state_->RemoveLast(h.key());
        return *this;
    }
    // Adds a callable and returns the handle that removes it.
    template <class F>
    Handler Add(F&& f) {
        Handler h(std::forward<F>(f));
        *this += h;
        return h;
    }
    // Adds a handler that stays until the returned connection ends. Unlike `-=`, disconnecting
    // while the event is being raised also skips the handler in that raise: its owner may be
    // gone by then.
    [[nodiscard]] Connection Connect(Handler h) {
        if (!h) return {};
        const uint64_t id = detail::NextDelegateId();
        State().Add(std::move(h), id);
        return Connection(state_, id);
    }

    void Invoke(Args... args) const {
        if (!state_) return;
        // Held locally: a handler may destroy the event's owner while the raise goes on.
        std::shared_ptr<const Shared> state = state_;
        std::shared_ptr<const List> snapshot = state->list;
        if (!snapshot) return;
        const uint64_t disconnects = state->disconnects;
        for (const Entry& e : *snapshot) {
            if (state->disconnects != disconnects && e.id != 0 && !state->Holds(e.id)) continue;
            e.handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t count() const { return state_ && state_->list ? state_->list->size() : 0; }
    bool empty() const { return count() == 0; }
    void Clear() {
        if (state_) state_->list = nullptr;
    }

private:
    struct Entry {
        Handler handler;
        uint64_t id = 0;  // nonzero for a handler owned by a Connection
    };
    using List = std::vector<Entry>;

    struct Shared final : detail::EventState {
        std::shared_ptr<const List> list;
        uint64_t disconnects = 0;  // lets a raise notice that a connection ended mid-way

        void Add(Handler h, uint64_t id) {
            auto next = list ? std::make_shared<List>(*list) : std::make_shared<List>();
            next->push_back({std::move(h), id});
            list = std::move(next);
        }
        void EraseAt(size_t i) {
            auto next = std::make_shared<List>(*list);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            list = next->empty() ? nullptr : std::move(next);
        }
        void RemoveLast(const detail::DelegateKey& key) {
            if (!list) return;
            for (size_t i = list->size(); i-- > 0;) {
                if ((*list)[i].handler.key() == key) return EraseAt(i);
            }
        }
        void Disconnect(uint64_t id) override {
            if (!list) return;
            for (size_t i = 0; i < list->size(); ++i) {
                if ((*list)[i].id == id) {
                    EraseAt(i);
                    ++disconnects;
                    return;
                }
            }
        }
        bool Holds(uint64_t id) const override {
            if (!list || id == 0) return false;
            for (const Entry& e : *list)
                if (e.id == id) return true;
            return false;
        }
    };

    Shared& State() {
        if (!state_) state_ = std::make_shared<Shared>();
        return *state_;
    }

    std::shared_ptr<Shared> state_;
};
