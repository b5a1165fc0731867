#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners. addListener returns an id for removeListener, since std::function
// cannot be compared. invoke runs over a snapshot: listeners added during an invoke run
// from the next invoke on; a listener removed during an invoke does not run afterwards.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener fn) {
        m_items.push_back({++m_lastId, std::make_shared<Listener>(std::move(fn))});
        return m_lastId;
    }
    void removeListener(int id) {
        std::erase_if(m_items, [id](const Item& i) { return i.id == id; });
    }
    void removeAllListeners() { m_items.clear(); }
    [[nodiscard]] std::size_t listenerCount() const { return m_items.size(); }

    void invoke(Args... args) {
        const std::vector<Item> snapshot = m_items;
        for (const Item& item : snapshot) {
            const bool stillThere =
                std::any_of(m_items.begin(), m_items.end(), [&](const Item& i) { return i.id == item.id; });
            if (stillThere)
                (*item.fn)(args...);
        }
    }

private:
    struct Item {
        int id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Item> m_items;
    int m_lastId = 0;
};

} // namespace engine
