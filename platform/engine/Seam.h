#pragma once
// A seam: a call a lower library makes into a higher one, which the assembled app attaches.
// Left unattached it is a silent no-op, so every seam enters itself in one list under its name
// and the app can check that it attached them all. Main thread only.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class SeamSlot {
public:
    explicit SeamSlot(std::string_view name) : name_(name) { All().push_back(this); }
    SeamSlot(const SeamSlot&) = delete;
    SeamSlot& operator=(const SeamSlot&) = delete;

    std::string_view name() const { return name_; }
    virtual bool attached() const = 0;
    // Back to nothing attached (tests start from there).
    virtual void Detach() = 0;

    // Every seam of the program, in the order they came into being.
    static std::vector<SeamSlot*>& All() {
        static std::vector<SeamSlot*> all;
        return all;
    }

protected:
    ~SeamSlot() { std::erase(All(), this); }

private:
    std::string_view name_;
};

template <class Signature>
class Seam;

template <class R, class... Args>
class Seam<R(Args...)> final : public SeamSlot {
public:
    using SeamSlot::SeamSlot;

    Seam& operator=(std::function<R(Args...)> fn) {
        fn_ = std::move(fn);
        return *this;
    }
    Seam& operator=(std::nullptr_t) {
        fn_ = nullptr;
        return *this;
    }

    bool attached() const override { return static_cast<bool>(fn_); }
    void Detach() override { fn_ = nullptr; }
    explicit operator bool() const { return attached(); }
    R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }

private:
    std::function<R(Args...)> fn_;
};
