#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/math/color.h"
#include "engine/ui/ui.h"
#include "wallet/records/wallet_records.h"

namespace Quillnet {

// The wallet statement: one row per entry with its source, the balance after it and the amount,
// signed in brackets and coloured. Rows live while the panel is shown.
class StatementManager : public engine::Component {
public:
    // A row: five children, each with its text label; the fourth holds a second label (the amount).
    engine::Handle<engine::GameObject> rowTemplate, parent;
    std::vector<engine::Handle<engine::GameObject>> statementobj;
    int itemcount = 0;

    void LoadStatements();
    engine::Task<void> FetchAndDisplayStatements();
    static void SetText(engine::GameObject* element, const std::string& text, const engine::Color* color = nullptr);
    static std::string FormatBracketAmount(double amount);
    static engine::Color GetAmountColor(double amount);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void ClearRows();
};

}  // namespace Quillnet
