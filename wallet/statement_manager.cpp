/*
 * Fetches the user's statement each time the component is enabled and turns the reply into rows
 * cloned from rowTemplate under parent. onEnable resets the state and starts a task, which posts
 * the user form, checks each entry and then fills the row's labels by position. statementobj keeps
 * a handle to each row, so ClearRows can destroy them on the next enable or disable.
 */
#include "wallet/statement_manager.h"

#include <exception>
#include <stdexcept>

#include "engine/core/log.h"
#include "wallet/wallet_common.h"
#include "wallet/wallet_text.h"

namespace Quillnet {

// Old rows go and the counter returns to zero before the fetch starts, so numbering begins at 1 on
// each showing.
void StatementManager::onEnable() {
    ClearRows();
    itemcount = 0;
    LoadStatements();
}

void StatementManager::onDisable() { ClearRows(); }

// A handle may already be empty, so only rows that still resolve are destroyed; the list is
// emptied either way.
void StatementManager::ClearRows() {
    for (auto& row : statementobj)
        if (auto* g = row.get()) engine::destroy(g);
    statementobj.clear();
}

void StatementManager::LoadStatements() {
    engine::Log::info("Loading statements...");
    startTask(FetchAndDisplayStatements(), "statement");
}

void StatementManager::SetText(engine::GameObject* element, const std::string& text, const engine::Color* color) {
    auto* label = element ? element->getComponent<engine::Text>() : nullptr;
    if (!label) return;
    label->setText(text);
    if (color) label->setColor(*color);
}

std::string StatementManager::FormatBracketAmount(double amount) { return wallet_text::FormatBracketAmount(amount); }

engine::Color StatementManager::GetAmountColor(double amount) { return wallet_text::GetAmountColor(amount); }

// Exceptions from the request or from a bad entry end in the catch below and are logged. Rows
// built before the failure stay on screen: if the third entry has a bad date, rows 1 and 2 remain.
engine::Task<void> StatementManager::FetchAndDisplayStatements() {
    try {
        StatementOutputs reply =
            co_await Backend().Post<StatementOutputs>(Configuration::GameStatement, UserForm());
        if (!reply.statement || reply.statement->empty()) {
            engine::Log::warning("No statements available.");
            co_return;
        }
        engine::GameObject* templ = rowTemplate.get();
        engine::GameObject* rows = parent.get();
        if (!templ || !rows) throw std::runtime_error("the row template or its parent is missing");
        for (const Statement& entry : *reply.statement) {
            // Read before the row is made, so a bad entry leaves no half-filled row.
            auto amount = wallet_text::ReadAmount(entry.amount);
            if (!amount) throw std::runtime_error("the amount of entry " + entry.id + " is not a number");
            auto date = wallet_text::DisplayDate(entry.added_date);
            if (!date) throw std::runtime_error("the date of entry " + entry.id + " does not parse");
            // Counted only after both checks pass, so the number shown matches the rows made.
            ++itemcount;
            engine::GameObject* row = Spawn(templ, rows);
            row->setActive(true);
            statementobj.emplace_back(row);
            const engine::Color colour = GetAmountColor(*amount);
            if (engine::Text* t = ChildText(row, 0)) t->setText(std::to_string(itemcount));
            if (engine::Text* t = ChildText(row, 1)) t->setText(entry.source);
            if (engine::Text* t = ChildText(row, 2)) t->setText(entry.source_id);
            if (engine::Text* t = ChildText(row, 3)) t->setText(entry.current_wallet);
            // The fourth child holds two labels: index 0 is the balance and index 1 the amount. An
            // amount of 250 gives a green "(+250)", -100 a red "(-100)".
            if (engine::Text* t = ChildText(row, 3, 1)) {
                t->setText(FormatBracketAmount(*amount));
                t->setColor(colour);
            }
            if (engine::Text* t = ChildText(row, 4)) t->setText(*date);
        }
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Failed to fetch statements: ") + e.what() +
                           "\nat StatementManager::FetchAndDisplayStatements");
    }
}

}  // namespace Quillnet
