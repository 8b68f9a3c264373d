#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Spinwell {

// A multicast callback list. Raising it with no subscriber does nothing. Handlers may subscribe or
// unsubscribe while it is being raised; the change applies from the next raise.
template <class... Args>
class Multicast {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::size_t;

    Token Add(Handler handler) {
        const Token token = ++lastToken_;
        handlers_.emplace_back(token, std::move(handler));
        return token;
    }

    void Remove(Token token) {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }

    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& entry : snapshot) {
            if (entry.second) entry.second(args...);
        }
    }

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace Spinwell
