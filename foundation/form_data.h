#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Quillnet {

// The form fields of a backend request: names to texts, sent in the order they were added.
// Setting a name again replaces its value in place (a name appears once on the wire).
class FormData {
public:
    using Entry = std::pair<std::string, std::string>;

    FormData() = default;
    FormData(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) set(e.first, e.second);
    }

    void set(std::string name, std::string value) {
        for (Entry& e : entries_)
            if (e.first == name) {
                e.second = std::move(value);
                return;
            }
        entries_.emplace_back(std::move(name), std::move(value));
    }
    const std::string* find(const std::string& name) const {
        for (const Entry& e : entries_)
            if (e.first == name) return &e.second;
        return nullptr;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace Quillnet
