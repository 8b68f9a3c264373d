#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/core/transform.h"

namespace Quillnet {

// The lobby's notifications panel: fetches the list each time it is shown and rebuilds its rows;
// tapping a row shows the notification's picture.
class NotificationManager : public engine::Component {
public:
    // One row: a button on its root, text labels on children 1 (number), 2 (message), 3 (date).
    engine::Handle<engine::GameObject> notificationrow;
    engine::Handle<engine::Transform> parent;
    // The rows of the last fill, in order.
    std::vector<engine::Handle<engine::GameObject>> notificationrows;
    engine::Handle<engine::GameObject> NOdata;
    // The picture popup; the picture's image is on the first child of its first child.
    engine::Handle<engine::GameObject> notificationbannerimg;

    // Fetches the list and rebuilds the rows; ends when the rows are filled or the fill ended.
    engine::Task<void> ShowNotifications();
    // Downloads one notification picture and shows it in the popup.
    engine::Task<void> GetImage(std::string image);

    // A server timestamp ("yyyy-MM-dd HH:mm:ss") as "dd-Mon-yy", a line break and "hh:mm AM|PM";
    // "Invalid Date" (and a log line) when it does not read.
    static std::string FormatDateTime(std::string_view timestamp);
    // "Jan" to "Dec" for 1 to 12, else empty.
    static std::string GetMonthAbbreviation(int month);

    static constexpr std::string_view kInvalidDate = "Invalid Date";

protected:
    void onEnable() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    void ClearRows();
};

}  // namespace Quillnet
