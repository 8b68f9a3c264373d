#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace Spinwell {

// What a pay row or a scatter row may do when it wins. A closed list: tables read from outside
// can only name these, so no text ever selects code to run.
enum class SlotEventAction {
    AddLevelProgress_100,
    AddLevelProgress_50,
    ShowChestMiniGame,
    ShowFortuneWheel,
};

std::string_view SlotEventActionName(SlotEventAction action);
std::optional<SlotEventAction> SlotEventActionFromName(std::string_view name);

// Receives the actions of a winning row (the slot scene's event hooks).
class RowEventTarget {
public:
    virtual ~RowEventTarget() = default;
    virtual void OnRowAction(SlotEventAction action) = 0;
};

// The event of a pay row or scatter row: its actions, run in order.
struct RowEvent {
    std::vector<SlotEventAction> actions;

    bool Empty() const { return actions.empty(); }
    void Invoke(RowEventTarget* target) const;
    bool operator==(const RowEvent&) const = default;
};

}  // namespace Spinwell
