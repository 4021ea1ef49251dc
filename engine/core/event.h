#pragma once
// A typed event that code subscribes to and unsubscribes from, as a
// component's public event (a look area's drag delta, a value changed):
//
//   engine::Event<Vector2> onDrag;
//   int id = onDrag.Subscribe([this](Vector2 d) { Turn(d); });
//   onDrag.Invoke(delta);
//   onDrag.Unsubscribe(id);
//
// Handlers run in the order they subscribed, each inside an error boundary;
// handlers added or removed while it runs take effect from the next Invoke
// (a removed one is not called any more in the current one).

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/log.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Unsubscribe; an empty handler is not added (0).
    int Subscribe(Handler handler) {
        if (!handler) return 0;
        int id = nextId_++;
        handlers_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), true}));
        return id;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const std::shared_ptr<Entry>& e) {
            if (e->id != id) return false;
            e->live = false;
            return true;
        });
    }
    void Clear() {
        for (auto& e : handlers_) e->live = false;
        handlers_.clear();
    }
    int count() const { return static_cast<int>(handlers_.size()); }
    explicit operator bool() const { return !handlers_.empty(); }

    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Entry>> now = handlers_;
        for (const auto& e : now) {
            if (!e->live) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                Log::Exception(ex, "event handler");
            } catch (...) {
                Log::Exception("unknown exception", "event handler");
            }
        }
    }

private:
    struct Entry {
        int id;
        Handler fn;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> handlers_;
    int nextId_ = 1;
};

}  // namespace engine
