#pragma once

#include <deque>
#include <optional>
#include <queue>
#include <utility>

namespace Quillnet {

// Operations a first-in-first-out queue lacks.
class QueueUtil {
public:
    // Removes and returns the item queued last, keeping the order of the others; nothing when empty.
    template <class T, class C>
    static std::optional<T> DequeueLast(std::queue<T, C>& queue) {
        if (queue.empty()) return std::nullopt;
        std::queue<T, C> rest;
        while (queue.size() > 1) {
            rest.push(std::move(queue.front()));
            queue.pop();
        }
        std::optional<T> last(std::move(queue.front()));
        queue.pop();
        queue.swap(rest);
        return last;
    }

    // Puts the item at the head, keeping the order of the others.
    template <class T, class C>
    static void EnqueueFront(std::queue<T, C>& queue, T item) {
        std::queue<T, C> out;
        out.push(std::move(item));
        while (!queue.empty()) {
            out.push(std::move(queue.front()));
            queue.pop();
        }
        queue.swap(out);
    }
};

}  // namespace Quillnet
