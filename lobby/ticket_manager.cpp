/*
 * Runs the support form and its ticket list against the backend. Sending goes through
 * GenerateTicket, which checks the input and then starts the creation task; that task ends by
 * awaiting the same list reload that enabling the panel starts. The list is rebuilt from each
 * reply and never patched row by row. Failed requests are only logged and leave what is on screen
 * as it was.
 */
#include "lobby/ticket_manager.h"

#include <exception>
#include <utility>

#include "engine/text/date_time.h"
#include "engine/text/format.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/loader_util.h"
#include "foundation/records/messageprint.h"
#include "foundation/sprite_manager.h"
#include "lobby/form_checks.h"
#include "foundation/api_manager.h"
#include "lobby/records/account_records.h"
#include "lobby/screen_widgets.h"

namespace Quillnet {
namespace {

void Toast(std::string_view message) {
    if (LoaderUtil* loader = LoaderUtil::instance.get())
        loader->ShowToast(message);
    else
        CommonUtil::ShowToast(message);
}

// The picture's text sits in the shared SpriteManager, outside this panel, so emptying the form's
// widgets alone would leave it behind.
void ClearTicketUpload() {
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->base64forimgticket.clear();
}

// A row template with fewer children, or a child without a Text, simply leaves that column
// unwritten.
void SetLabel(engine::GameObject* row, std::size_t child, const std::string& text) {
    if (child >= row->childObjects().size()) return;
    if (auto* label = row->childObjects()[child]->getComponent<engine::Text>()) label->setText(text);
}

}  // namespace

void TicketManager::onEnable() {
    ResetTicketImage();
    startTask(DisplayTicketsAsync(), "ticket list");
}

void TicketManager::ResetTicketImage() {
    screen::SetText(descriptionField, "");
    screen::SetSprite(ticketImage, defaultImage);
    screen::SetActive(ticketlogoImage, true);
    screen::SetParentActive(ticketImage, false);
    ClearTicketUpload();
}

void TicketManager::OnUpdateTicketImageButtonClick(std::string target) {
    if (ImageUtil* images = ImageUtil::Instance())
        images->OpenGallery(std::move(target), ticketImage.get(), ticketlogoImage.get());
    else
        CommonUtil::LogError("No image service: the gallery cannot open");
    screen::SetParentActive(ticketImage, true);
    screen::SetActive(ticketlogoImage, false);
}

void TicketManager::GenerateTicket() {
    if (auto refusal = forms::CheckTicketDescription(screen::TextOf(descriptionField))) {
        Toast(*refusal);
        return;
    }
    const engine::Text* caption = categoryLabel.get();
    // The code goes into the member because GenerateTicketAsync reads it from there. "Deposit"
    // gives "2"; a missing label counts as an empty caption, which has no code and is refused
    // below.
    categoryNumber = GetCategoryNumber(caption ? caption->text() : std::string());
    if (categoryNumber.empty()) {
        Toast("Invalid Category");
        return;
    }
    startTask(GenerateTicketAsync(), "ticket creation");
}

engine::Task<void> TicketManager::GenerateTicketAsync() {
    FormData form{{"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()},
                  {"description", screen::TextOf(descriptionField)},
                  {"category", categoryNumber}};
    messageprint reply;
    try {
        reply = co_await Backend().Post<messageprint>(Configuration::createticket, std::move(form));
    } catch (const std::exception& e) {
        CommonUtil::CheckLog(std::string("Failed to create ticket: ") + e.what());
        co_return;
    }
    Toast(reply.message);
    // Only code 200 drops the stored picture text. The message is shown and the list reloaded
    // whatever the code says.
    if (reply.code == 200) ClearTicketUpload();
    co_await DisplayTicketsAsync();
}

engine::Task<void> TicketManager::DisplayTicketsAsync() {
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    TicketRootObject reply;
    try {
        reply = co_await Backend().Post<TicketRootObject>(Configuration::getticket, std::move(form));
    } catch (const std::exception& e) {
        CommonUtil::CheckLog(std::string("Failed to fetch tickets: ") + e.what());
        co_return;
    }
    // The old rows go only after a reply has arrived, so a failed request keeps the previous list.
    // Nothing below waits again, so overlapping reloads each replace the list as a whole instead
    // of mixing their rows.
    for (const auto& row : ticketRows) engine::destroy(row.get());
    ticketRows.clear();
    if (!reply.tickets) co_return;
    engine::GameObject* rowTemplate = ticketrow.get();
    engine::Transform* parent = content.get();
    if (!rowTemplate || !parent) {
        CommonUtil::LogError("Ticket list: no row template or list parent");
        co_return;
    }
    for (const Ticket& ticket : *reply.tickets) {
        engine::GameObject* row = engine::instantiate(rowTemplate, parent);
        row->setActive(true);
        // The row joins ticketRows only at the end of the pass, so the size is still the number of
        // earlier rows: 0 gives "1" for the first ticket.
        SetLabel(row, 0, std::to_string(ticketRows.size() + 1));
        SetLabel(row, 1, ticket.description);
        SetLabel(row, 2, GetTicketStatus(ticket.status));
        SetLabel(row, 3, GetCategoryName(ticket.category));
        SetLabel(row, 4, FormatDate(ticket.added_date));
        ticketRows.emplace_back(row);
    }
}

// Exact, case-sensitive match. The codes must stay the inverse of GetCategoryName, which turns the
// same numbers back into captions for the list.
std::string TicketManager::GetCategoryNumber(std::string_view caption) {
    if (caption == "Withdraw") return "1";
    if (caption == "Deposit") return "2";
    if (caption == "Others") return "3";
    return {};
}

std::string TicketManager::GetCategoryName(std::string_view code) {
    if (code == "1") return "Withdraw";
    if (code == "2") return "Deposit";
    if (code == "3") return "Others";
    return "Unknown";
}

std::string TicketManager::GetTicketStatus(std::string_view status) {
    if (status == "0") return "Pending";
    if (status == "1") return "Processing";
    if (status == "2") return "Resolved";
    return "Unknown";
}

// The server's text is read with the invariant culture, so the phone's language cannot change how
// it parses. A time of 14:07:00 shows as "02:07 PM" where the culture uses English day halves.
std::string TicketManager::FormatDate(std::string_view timestamp) {
    auto date = engine::DateTime::parseExact(timestamp, "yyyy-MM-dd HH:mm:ss", engine::Culture::invariant());
    if (!date) return "Invalid Date";
    return engine::format("{0:dd-MMM-yy}\n{1:hh:mm tt}", *date, *date);
}

}  // namespace Quillnet
