/*
 * Translates slot event actions to names and back through one shared table, and hands a row's
 * actions to a target in stored order.
 */
#include "slot/engine/row_event.h"

#include <array>
#include <utility>

namespace Spinwell {

namespace {
// An action needs an entry here to be found in either direction.
constexpr std::array<std::pair<SlotEventAction, std::string_view>, 4> kNames{{
    {SlotEventAction::AddLevelProgress_100, "AddLevelProgress_100"},
    {SlotEventAction::AddLevelProgress_50, "AddLevelProgress_50"},
    {SlotEventAction::ShowChestMiniGame, "ShowChestMiniGame"},
    {SlotEventAction::ShowFortuneWheel, "ShowFortuneWheel"},
}};
}  // namespace

std::string_view SlotEventActionName(SlotEventAction action) {
    for (const auto& [value, name] : kNames) {
        if (value == action) return name;
    }
    return {};
}

// The match is exact, including case; an unknown name gives no action.
std::optional<SlotEventAction> SlotEventActionFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

// Without a target, nothing runs.
void RowEvent::Invoke(RowEventTarget* target) const {
    if (target == nullptr) return;
    for (SlotEventAction action : actions) target->OnRowAction(action);
}

}  // namespace Spinwell
