/*
 * Builds the notifications panel with its row template, empty notice and picture popup, and gives
 * them to the NotificationManager that sits on the panel. The header button shows the panel and
 * the Close buttons hide the panel or the popup; the popup gets no opening button here.
 */
#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "engine/ui/scroll_rect.h"
#include "lobby/notification_manager.h"

namespace app {
namespace {

namespace w = engine::widgets;

// The value of show is fixed when the button is wired, so a button opens or closes and does not
// toggle. A panel that is gone by the time of the click is skipped.
void shows(engine::Button* button, engine::Component* owner, engine::GameObject* panel, bool show) {
    engine::Handle<engine::GameObject> target(panel);
    button->onClick.addListener(owner, [target, show] {
        if (auto* g = target.get()) g->setActive(show);
    });
}

}  // namespace

void buildHomeNotifications(engine::GameObject* canvas, engine::GameObject* header) {
    auto* panel = w::panel("NotificationsPanel", canvas, false);
    auto* notifications = panel->addComponent<Quillnet::NotificationManager>();
    auto* list = w::panel("List", panel);
    list->addComponent<engine::ScrollRect>();
    auto* rows = w::panel("Rows", list);
    notifications->parent = rows->transform();

    // The row's labels are its children 1 to 3.
    auto* row = w::panel("Row", panel, false);
    row->addComponent<engine::Button>();
    // Takes child 0, which puts Number, Message and Date at 1, 2 and 3; the Button above is a
    // component and uses no child slot.
    w::image("Background", row);
    w::label("Number", row);
    w::label("Message", row);
    w::label("Date", row);
    notifications->notificationrow = row;

    notifications->NOdata = w::panel("NoData", panel, false);
    w::label("Text", notifications->NOdata.get(), "No notifications yet");

    auto* popup = w::panel("Picture", panel, false);
    auto* frame = w::panel("Frame", popup);
    w::image("Image", frame);
    notifications->notificationbannerimg = popup;
    shows(w::button("Close", popup, "Close"), notifications, popup, false);

    shows(w::button("Close", panel, "Close"), notifications, panel, false);
    shows(w::button("Notifications", header, "Notifications"), notifications, panel, true);
}

}  // namespace app
