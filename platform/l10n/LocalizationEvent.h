#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A multicast list of handlers. `Add` gives back an id that `Remove` takes. Handlers may add or
// remove handlers while the event is raised: removed ones are not called any more, added ones
// are called from the next raise on. Main thread only.
template <typename... Args>
class LocalizationEvent {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        const int id = nextId_++;
        entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    bool Remove(int id) {
        auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [id](const Entry& entry) { return entry.id == id; });
        if (found == entries_.end()) return false;
        entries_.erase(found);
        return true;
    }

    bool HasHandlers() const { return !entries_.empty(); }

    void Raise(Args... args) {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (!Contains(entry.id)) continue;
            (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;  // shared so a handler removing itself stays alive
    };

    bool Contains(int id) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [id](const Entry& entry) { return entry.id == id; });
    }

    int nextId_ = 1;
    std::vector<Entry> entries_;
};
