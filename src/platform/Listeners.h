#pragma once
// A list of callbacks of one widget event (click, value changed, end of edit).

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quox {

using ListenerId = int;

template <class... Args>
class Listeners {
public:
    using Callback = std::function<void(Args...)>;

    // Adds a callback, called after the ones added before; returns its id (never 0).
    ListenerId AddListener(Callback callback) {
        const ListenerId id = _nextId++;
        _entries.push_back({id, std::make_shared<Callback>(std::move(callback))});
        return id;
    }
    // Removes one callback; false when the id is unknown.
    bool RemoveListener(ListenerId id) {
        const auto it = std::find_if(_entries.begin(), _entries.end(),
                                     [id](const Entry& e) { return e.id == id; });
        if (it == _entries.end()) {
            return false;
        }
        _entries.erase(it);
        return true;
    }
    void RemoveAllListeners() { _entries.clear(); }
    size_t Count() const { return _entries.size(); }
    // Calls every callback present now, in order; one removed by an earlier callback of
    // the same call is skipped, one added during the call waits for the next call.
    void Invoke(Args... args) const {
        std::vector<ListenerId> ids;
        ids.reserve(_entries.size());
        for (const Entry& e : _entries) {
            ids.push_back(e.id);
        }
        for (const ListenerId id : ids) {
            const auto it = std::find_if(_entries.begin(), _entries.end(),
                                         [id](const Entry& e) { return e.id == id; });
            if (it == _entries.end() || !*it->callback) {
                continue;
            }
            const std::shared_ptr<Callback> keep = it->callback;  // survives its removal
            (*keep)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Callback> callback;
    };
    std::vector<Entry> _entries;
    ListenerId _nextId = 1;
};

}  // namespace quox
