// The support panel against the sandbox: the ticket list, raising a ticket and the screenshot preview.
#include "engine/text/culture.h"
#include "tests/lobby/forms_fixture.h"

namespace {

using namespace testsupport::lobby_names;
using testsupport::FormsTest;

TEST(TicketTexts, CategoriesStatusesAndDates) {
    EXPECT_EQ(TicketManager::GetCategoryNumber("Withdraw"), "1");
    EXPECT_EQ(TicketManager::GetCategoryNumber("Deposit"), "2");
    EXPECT_EQ(TicketManager::GetCategoryNumber("Others"), "3");
    // The match is exact: another case or a trailing space gives an empty number, which
    // GenerateTicket later refuses as an invalid category.
    EXPECT_EQ(TicketManager::GetCategoryNumber("deposit"), "");
    EXPECT_EQ(TicketManager::GetCategoryNumber("Deposit "), "");
    EXPECT_EQ(TicketManager::GetCategoryName("3"), "Others");
    EXPECT_EQ(TicketManager::GetCategoryName("4"), "Unknown");
    EXPECT_EQ(TicketManager::GetCategoryName(""), "Unknown");
    // Codes are compared as text, not as numbers, so "02" is unknown although "2" is Resolved.
    const std::pair<const char*, const char*> statuses[] = {
        {"0", "Pending"}, {"1", "Processing"}, {"2", "Resolved"}, {"5", "Unknown"}, {"", "Unknown"}, {"02", "Unknown"}};
    for (const auto& [code, text] : statuses) EXPECT_EQ(TicketManager::GetTicketStatus(code), text) << code;

    // The hour goes to the 12-hour clock: 14 becomes 02 PM, 00 becomes 12 AM and 12 stays 12 PM.
    // The refused stamps are a 29 February in a year that is not a leap year, a 'T' separator,
    // missing seconds and an empty string.
    const std::pair<const char*, const char*> dates[] = {
        {"2024-03-05 14:07:00", "05-Mar-24\n02:07 PM"},
        {"2024-12-31 00:15:59", "31-Dec-24\n12:15 AM"},
        {"2024-07-01 12:00:00", "01-Jul-24\n12:00 PM"},
        {"2023-02-29 10:00:00", "Invalid Date"},
        {"2024-03-05T14:07:00", "Invalid Date"},
        {"2024-03-05 14:07", "Invalid Date"},
        {"", "Invalid Date"},
    };
    for (const auto& [stamp, text] : dates) EXPECT_EQ(TicketManager::FormatDate(stamp), text) << stamp;
}

TEST(TicketTexts, TheDateFollowsTheCurrentCulture) {
    engine::Culture german = engine::Culture::invariant();
    german.name = "de-DE";
    // Month names are indexed from zero, so 2 is March.
    german.abbreviatedMonthNames[2] = "Mrz";
    german.amDesignator = "vorm.";
    german.pmDesignator = "nachm.";
    engine::setCurrentCulture(german);
    const std::string text = TicketManager::FormatDate("2024-03-05 14:07:00");
    // The culture is global state. It is put back before the check so that later tests format with
    // the invariant names again.
    engine::setCurrentCulture(engine::Culture::invariant());
    EXPECT_EQ(text, "05-Mrz-24\n02:07 nachm.");
}

// Drives the support panel the way a player does: openPanel() shows it and waits for the list,
// raise() fills in the form and submits it, and rows() reads back what the list displays.
class TicketTest : public FormsTest {
protected:
    TicketManager* tickets = nullptr;
    void SetUp() override {
        FormsTest::SetUp();
        openForms();
        tickets = forms->tickets;
    }
    // Enables the panel and waits for its list.
    void openPanel() {
        // Counting first makes the wait below look for a new request; on a second opening the
        // earlier one would satisfy it at once.
        const std::size_t before = sandbox.requests("/api/User/getTickets").size();
        forms->ticketPanel->setActive(true);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(requestsMade("/api/User/getTickets", before + 1));
        settle();
    }
    // Gives one list of labels per row in child order: number, description, status, category,
    // date. Every child must carry a Text, since the component is used without a null check.
    std::vector<std::vector<std::string>> rows() {
        std::vector<std::vector<std::string>> out;
        for (engine::Transform* row : tickets->content->children()) {
            std::vector<std::string> labels;
            for (const auto& child : row->gameObject()->childObjects())
                labels.push_back(child->getComponent<engine::Text>()->text());
            out.push_back(labels);
        }
        return out;
    }
    // Only starts the request. The caller has to wait for a toast, a log line or a request count
    // before checking the outcome.
    void raise(const std::string& caption, const std::string& description) {
        tickets->categoryLabel->setText(caption);
        tickets->descriptionField->setText(description);
        tickets->GenerateTicket();
    }
};

TEST_F(TicketTest, TheListShowsOneNumberedRowPerTicketWithItsTexts) {
    // Scripted before the panel opens, because enabling it is what fetches the list. The second
    // ticket has an unknown status, an unknown category and an unreadable date; it must still get
    // its row, with fallback texts.
    sandbox.script("/api/User/getTickets",
                   {{"json", {{"message", "ok"},
                              {"tickets", json::array({{{"description", "Late deposit"}, {"status", "2"},
                                                        {"category", "3"}, {"added_date", "2024-03-05 14:07:00"}},
                                                       {{"description", "Odd"}, {"status", "5"}, {"category", "9"},
                                                        {"added_date", "yesterday"}}})},
                              {"code", 500}}}});  // the code is not looked at
    openPanel();
    EXPECT_THAT(rows(), ElementsAre(std::vector<std::string>{"1", "Late deposit", "Resolved", "Others",
                                                             "05-Mar-24\n02:07 PM"},
                                    std::vector<std::string>{"2", "Odd", "Unknown", "Unknown", "Invalid Date"}));
    EXPECT_THAT(sent("/api/User/getTickets"), ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}));
    EXPECT_EQ(tickets->ticketRows.size(), 2u);

    // Rebuilt on every show; a reply without tickets empties the list.
    sandbox.script("/api/User/getTickets", {{"json", {{"message", "none"}, {"code", 200}}}});
    // The fetch happens on enabling, so the panel has to go off before it can be shown again.
    forms->ticketPanel->setActive(false);
    openPanel();
    EXPECT_TRUE(rows().empty());
}

TEST_F(TicketTest, RaisingChecksTheDescriptionAndTheCategoryThenSendsAndRefreshes) {
    openPanel();
    // A description of spaces alone counts as empty. The next call passes that check but fails on
    // the category, because "deposit" is not "Deposit"; neither may reach the server.
    raise("Deposit", "   ");
    raise("deposit", "Money not credited");
    EXPECT_THAT(toasts(), ElementsAre("Please Enter Description and Screenshot", "Invalid Category"));
    EXPECT_TRUE(sandbox.requests("/api/User/createTicket").empty());

    raise("Deposit", "Money not credited");
    // The count includes the two refusals above, so the third toast is the reply to this ticket.
    ASSERT_TRUE(until([&] { return toasts().size() == 3; }));
    settle();
    EXPECT_EQ(lastToast(), "Ticket created successfully");
    EXPECT_EQ(tickets->categoryNumber, "2");
    EXPECT_THAT(sent("/api/User/createTicket"),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()},
                            Field{"description", "Money not credited"}, Field{"category", "2"}));
    // The spaces around the text must survive: blankness is checked, but the description is listed
    // just as it was typed.
    raise("Withdraw", " Second one ");
    ASSERT_TRUE(until([&] { return toasts().size() == 4; }));
    settle();
    // The sandbox lists the newest first; the numbers start at 1 on every fill.
    auto list = rows();
    ASSERT_EQ(list.size(), 2u);
    // The number is the row's position, not something tied to the ticket: the newer ticket takes 1
    // and the older one moves to 2.
    EXPECT_EQ(list[0][0], "1");
    EXPECT_EQ(list[0][1], " Second one ");
    EXPECT_EQ(list[0][3], "Withdraw");
    EXPECT_EQ(list[1][0], "2");
    EXPECT_EQ(list[1][2], "Pending");
    EXPECT_EQ(tickets->descriptionField->text(), " Second one ");  // the form is not emptied
}

TEST_F(TicketTest, ARefusalIsShownAndTheListIsFetchedAllTheSame) {
    openPanel();
    // This refusal is a readable reply with its own message and code, so it ends in a toast and a
    // refresh, unlike the failed request in the next test.
    sandbox.script("/api/User/createTicket", {{"json", {{"message", "Too many tickets"}, {"code", 429}}}});
    const std::size_t lists = sandbox.requests("/api/User/getTickets").size();
    raise("Others", "Help");
    ASSERT_TRUE(requestsMade("/api/User/getTickets", lists + 1));
    settle();
    EXPECT_THAT(toasts(), ElementsAre("Too many tickets"));
}

TEST_F(TicketTest, FailedRequestsAreLoggedAndChangeNothing) {
    openPanel();
    raise("Others", "First");
    ASSERT_TRUE(until([&] { return toasts().size() == 1; }));
    settle();
    // The baseline for the rest of the test: one listed ticket that neither failure may remove.
    ASSERT_EQ(rows().size(), 1u);

    const std::size_t lists = sandbox.requests("/api/User/getTickets").size();
    sandbox.script("/api/User/createTicket", {{"status", 500}});
    raise("Others", "Second");
    ASSERT_TRUE(until([&] { return log.contains("RES_Check Failed to create ticket: "); }));
    settle();
    // Still only the toast from the first ticket; a failed request goes to the log, not to the
    // player.
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/User/getTickets").size(), lists);  // no refresh

    // A reply that cannot be read leaves the list alone, whereas a readable one without tickets
    // empties it. Old rows must therefore not be cleared before the reply has been parsed.
    sandbox.script("/api/User/getTickets", {{"malformed", true}});
    forms->ticketPanel->setActive(false);
    forms->ticketPanel->setActive(true);
    ASSERT_TRUE(until([&] { return log.contains("RES_Check Failed to fetch tickets: "); }));
    settle();
    EXPECT_EQ(rows().size(), 1u);  // the old rows stay
}

TEST_F(TicketTest, TheScreenshotIsPreviewedOnlyAndEnablingResetsTheForm) {
    openPanel();
    // The sides differ, so the width check below would notice width and height being swapped.
    const std::string base64 = writePng("shot.png", 7, 3);
    pick("shot.png", [&] { tickets->OnUpdateTicketImageButtonClick("ticket"); });
    // The preview's parent and the logo trade places: picking a picture shows the one and hides
    // the other.
    EXPECT_TRUE(tickets->ticketImage->gameObject()->parent()->activeSelf());
    EXPECT_FALSE(tickets->ticketlogoImage->activeSelf());
    ASSERT_TRUE(tickets->ticketImage->sprite());
    EXPECT_EQ(tickets->ticketImage->sprite()->texture()->width(), 7);
    EXPECT_EQ(cache().base64forimgticket, base64);
    EXPECT_EQ(cache().base64forimgrofile, "");  // the profile picture is left alone

    raise("Others", "See the picture");
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    settle();
    // The four fields are the user id, the token, the description and the category.
    EXPECT_EQ(sent("/api/User/createTicket").size(), 4u);  // the picture is not sent
    EXPECT_EQ(cache().base64forimgticket, "");

    forms->ticketPanel->setActive(false);
    // Picked while the panel is off, so there is a preview and a stored picture for the next
    // opening to clear.
    pick("shot.png", [&] { tickets->OnUpdateTicketImageButtonClick("ticket"); });
    openPanel();
    EXPECT_EQ(tickets->descriptionField->text(), "");
    EXPECT_EQ(tickets->ticketImage->sprite(), tickets->defaultImage);
    EXPECT_TRUE(tickets->ticketlogoImage->activeSelf());
    EXPECT_FALSE(tickets->ticketImage->gameObject()->parent()->activeSelf());
    EXPECT_EQ(cache().base64forimgticket, "");
}

}  // namespace
