/*
 * Builds the support panel, hidden at first, with a form for a new ticket and a list of earlier
 * ones. TicketManager sits on the panel and is handed the widgets it reads and fills, while
 * Profile opens and closes the panel through the header button and the Close button.
 */
#include <string>

#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "lobby/profile.h"
#include "lobby/ticket_manager.h"

namespace app {

using Quillnet::Profile;
using Quillnet::TicketManager;
namespace w = engine::widgets;

void buildSupportPanel(Profile* profile, engine::GameObject* canvas, engine::GameObject* header) {
    auto* panel = w::panel("SupportPanel", canvas, false);
    auto* tickets = panel->addComponent<TicketManager>();

    auto* form = w::panel("NewTicket", panel);
    tickets->createPanel = form;
    // The label itself holds the chosen category, and "Others" stands until a chooser button
    // replaces it.
    auto* category = w::label("Category", form, "Others");
    tickets->categoryLabel = category;
    // The category chooser: each caption is one of the panel's three categories.
    for (const char* caption : {"Withdraw", "Deposit", "Others"}) {
        // The listener keeps a handle and its own copy of the caption, so it doesn't depend on the
        // loop's variables and does nothing once the label is gone.
        engine::Handle<engine::Text> label(category);
        const std::string text = caption;
        w::button(caption, form, caption)->onClick.addListener(tickets, [label, text] {
            if (auto* l = label.get()) l->setText(text);
        });
    }
    tickets->descriptionField = w::input("Description", form, "Describe the problem");
    auto* frame = w::panel("PreviewFrame", form, false);
    tickets->ticketImage = w::image("Preview", frame);
    tickets->ticketlogoImage = w::label("ScreenshotPlaceholder", form, "Add a screenshot")->gameObject();
    w::button("PickScreenshot", form, "Pick a screenshot")
        ->onClick.addSceneListener(tickets, &TicketManager::OnUpdateTicketImageButtonClick, std::string("ticket"));
    w::button("Send", form, "Raise ticket")->onClick.addSceneListener(tickets, &TicketManager::GenerateTicket);

    auto* list = w::panel("Tickets", panel);
    // The row is a hidden template, kept beside `content` rather than in it, so it isn't mixed up
    // with the listed tickets.
    auto* row = w::panel("TicketRow", list, false);
    for (const char* part : {"No", "Description", "Status", "Category", "Date"}) w::label(part, row);
    tickets->ticketrow = row;
    tickets->content = w::object("Content", list)->transform();

    w::button("Close", panel, "Close")->onClick.addSceneListener(profile, &Profile::PopUpPanelClose, panel);
    w::button("Support", header, "Support")->onClick.addSceneListener(profile, &Profile::PopUpPanelOpen, panel);
}

}  // namespace app
