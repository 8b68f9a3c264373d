#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/core/transform.h"
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace Quillnet {

// The support panel: raises a ticket (a category and a description) and lists the tickets
// raised so far. Its screenshot picker only previews the picture; the ticket is sent without it.
class TicketManager : public engine::Component {
public:
    engine::Handle<engine::Transform> content;
    // One row; its children 0 to 4 carry the serial number, description, status, category and date.
    engine::Handle<engine::GameObject> ticketrow;
    std::vector<engine::Handle<engine::GameObject>> ticketRows;
    engine::Handle<engine::InputField> descriptionField;
    // The chosen category's caption ("Withdraw", "Deposit", "Others"), set by the scene's chooser.
    engine::Handle<engine::Text> categoryLabel;
    engine::Handle<engine::Image> ticketImage;
    engine::Handle<engine::GameObject> ticketlogoImage;
    engine::SpriteRef defaultImage;
    // The category code of the last send ("" when the caption was not one of the three).
    std::string categoryNumber;
    // The creation form's panel (the flows leave it alone).
    engine::Handle<engine::GameObject> createPanel;

    // Empties the form: description, preview, placeholder on, preview frame off.
    void ResetTicketImage();
    void OnUpdateTicketImageButtonClick(std::string target);
    // The send button: description and category checks, then the creation.
    void GenerateTicket();
    engine::Task<void> GenerateTicketAsync();
    engine::Task<void> DisplayTicketsAsync();

    static std::string GetCategoryNumber(std::string_view caption);
    static std::string GetCategoryName(std::string_view code);
    static std::string GetTicketStatus(std::string_view status);
    // "dd-MMM-yy", a line break, "hh:mm tt" in the current culture; "Invalid Date" when the
    // server's "yyyy-MM-dd HH:mm:ss" text does not read.
    static std::string FormatDate(std::string_view timestamp);

protected:
    void onEnable() override;
};

}  // namespace Quillnet
