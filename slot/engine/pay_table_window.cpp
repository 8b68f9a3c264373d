/*
 * Fills the pay-table window and the symbol pay panel by copying templates. On refresh,
 * PayTableController has a PayLineHelper draw each pay line found in the scene as a grid of
 * coloured cells, then shows one tab and hides the others. Separately, CreatePaytableSymbs looks
 * up what 5, 4 and 3 of each sprite's symbol pay and has the PaytableSymb template produce one
 * entry per sprite. Both paths depend on a SlotController for their reels or pay table.
 */
#include "slot/engine/pay_table_window.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "slot/engine/pay_lines.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_reel.h"
#include "slot/toolkit/kit_ext.h"

namespace Spinwell {

namespace {
// Returns null when there is no template or no copy, so callers must check. The copy gets unit
// scale and is switched on whatever the state of its template.
engine::GameObject* copyUnder(const engine::GameObject* templ, engine::Transform* parent) {
    if (!templ) return nullptr;
    engine::GameObject* copy = engine::instantiate(templ, parent, false);
    if (!copy) return nullptr;
    copy->transform()->setLocalScale(engine::Vector3::one());
    copy->setActive(true);
    return copy;
}
}  // namespace

// ---- one line's picture ----

void PayLineHelper::remapReferences(const engine::Remap& remap) {
    remap(imagePanel);
    remap(Line);
}

// The grid is as high as the tallest reel window and as wide as the line's probe list: five probes
// over windows of 3 give 3 rows of 5 cells.
void PayLineHelper::Create(const LineBehavior* line, const std::vector<engine::Handle<SlotGroupBehavior>>& reels) {
    if (!line || line->rayCasters.empty() || reels.empty()) return;
    int rows = 0;
    for (const auto& r : reels)
        if (const auto* reel = r.get()) rows = std::max(rows, reel->WindowSize());
    if (rows < 1) return;
    for (int row = 0; row < rows; ++row) {
        std::vector<engine::Color> colors;
        for (std::size_t c = 0; c < line->rayCasters.size(); ++c) {
            const LineProbe& p = line->rayCasters[c];
            const SlotGroupBehavior* reel = c < reels.size() ? reels[c].get() : nullptr;
            // A cell is lit only if the probe in this column belongs to this column's reel and
            // sits on this row. Cells below a shorter reel's window, or in a column without a
            // reel, take the background colour.
            const bool on = reel && row < reel->WindowSize() && !p.Empty() && p.reel == reels[c] && p.row == row;
            colors.push_back(on ? line->lineInfoColor : line->lineInfoBGColor);
        }
        CreateRow(colors);
    }
}

// Hangs the row under this helper and the cells under the row, in colour order. Without a cell
// template the row stays empty.
void PayLineHelper::CreateRow(const std::vector<engine::Color>& colors) {
    const engine::RectTransform* rowTemplate = Line.get();
    engine::GameObject* row = copyUnder(rowTemplate ? rowTemplate->gameObject() : nullptr, transform());
    if (!row) return;
    const engine::Image* cellTemplate = imagePanel.get();
    for (const engine::Color& c : colors) {
        engine::GameObject* cell = copyUnder(cellTemplate ? cellTemplate->gameObject() : nullptr, row->transform());
        if (auto* image = cell ? cell->getComponent<engine::Image>() : nullptr) image->setColor(c);
    }
}

// ---- the window ----

void PayTableController::remapReferences(const engine::Remap& remap) {
    PopUpsController::remapReferences(remap);
    remap(tabs);
    remap(payLineHelperTemplate);
    remap(payLinesGridParent);
}

// The pictures are made before the tab is chosen, and the base class refreshes last, once the
// content is in place.
void PayTableController::RefreshWindow() {
    if (createPayLinesAuto) CreatePayLinesInfo();
    SetActiveTab(currTabIndex);
    PopUpsController::RefreshWindow();
}

void PayTableController::CreatePayLinesInfo() {
    slot = SlotController::CurrentSlot();
    const SlotController* s = slot.get();
    std::vector<LineBehavior*> lines = engine::findObjectsOfType<LineBehavior>(true);
    // Names are compared as text, so Line10 comes before Line2; lines with equal names keep the
    // order in which they were found.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LineBehavior* a, const LineBehavior* b) { return a->name() < b->name(); });
    const PayLineHelper* templ = payLineHelperTemplate.get();
    engine::RectTransform* grid = payLinesGridParent.get();
    if (!s || !templ || !grid) return;
    for (const LineBehavior* line : lines) {
        auto* picture = engine::instantiate(templ, grid, false);
        if (!picture) continue;
        picture->transform()->setLocalScale(engine::Vector3::one());
        picture->gameObject()->setActive(true);
        picture->Create(line, s->slotGroupsBeh);
    }
}

void PayTableController::stepTab(int delta) {
    const int n = static_cast<int>(tabs.size());
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder. With 4 tabs, stepping back from 0 gives -1, then 3, the last tab.
    if (n > 0) currTabIndex = ((currTabIndex + delta) % n + n) % n;
    SetActiveTab(currTabIndex);
}

void PayTableController::NextTab_Click() { stepTab(1); }
void PayTableController::PrevTab_Click() { stepTab(-1); }

void PayTableController::SetActiveTab(int index) {
    const int n = static_cast<int>(tabs.size());
    // std::clamp needs its lower bound not above the upper one, which an empty tab list would
    // break.
    if (n == 0) return;
    const int shown = std::clamp(index, 0, n - 1);
    for (int i = 0; i < n; ++i)
        if (auto* tab = tabs[static_cast<std::size_t>(i)].get()) tab->setActive(i == shown);
}

// Appends to the list without clearing it and leaves out the object itself; a null object adds
// nothing.
void PayTableController::GetChilds(const engine::GameObject* object, std::vector<engine::GameObject*>& list) {
    if (!object) return;
    const engine::Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->getChild(i)->gameObject();
        list.push_back(child);
        GetChilds(child, list);
    }
}

// ---- symbol pay panel ----

void PaytableSymb::remapReferences(const engine::Remap& remap) {
    remap(pay5x);
    remap(pay4x);
    remap(pay3x);
    remap(image);
}

PaytableSymb* PaytableSymb::Create(engine::Transform* parent, const std::string& pay5xS, const std::string& pay4xS,
                                   const std::string& pay3xS, const std::string& prefix,
                                   const engine::SpriteRef& symbSprite, bool setNativeSize) {
    // The template is filled before it is copied, so the copy starts with these texts and this
    // sprite. The template keeps them until the next call overwrites them.
    TextExtension::SetText(pay5x.get(), prefix + pay5xS);
    TextExtension::SetText(pay4x.get(), prefix + pay4xS);
    TextExtension::SetText(pay3x.get(), prefix + pay3xS);
    ImageExtension::SetImageSprite(image.get(), symbSprite, setNativeSize);
    PaytableSymb* copy = engine::instantiate(this, parent, false);
    if (copy) {
        copy->gameObject()->setName(name() + "(" + (symbSprite ? symbSprite->name : std::string()) + ")");
        copy->gameObject()->setActive(true);
    }
    return copy;
}

// The result serves as the symbol id, with -1 for a sprite not among the icons. Empty icons are
// skipped, so an empty sprite never matches one.
int CreatePaytableSymbs::GetIndexBySprite(std::span<const engine::SpriteRef> icons, const engine::SpriteRef& sprite) {
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (icons[i] && icons[i] == sprite) return static_cast<int>(i);
    return -1;
}

// The run must be exactly `count` long: for index 4 and count 3, {4,4,4,-1,-1} passes, while
// {4,4,4,4,-1} fails at its fourth entry. A later return of the symbol, as in {4,4,4,-1,4}, fails
// too.
bool CreatePaytableSymbs::IsArrayWithIndexes(std::span<const int> indexes, int index, int count) {
    if (count < 0 || indexes.size() < static_cast<std::size_t>(count)) return false;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const bool head = i < static_cast<std::size_t>(count);
        if (head != (indexes[i] == index)) return false;
    }
    return true;
}

// Returns a copy of the match, and the earliest row wins if several fit. An empty table is logged
// and gives no result, as does a table without a match.
std::optional<PayLine> CreatePaytableSymbs::GetPayLineForIndex(std::span<const PayLine> payLines, int index, int count,
                                                               int length) {
    if (payLines.empty()) {
        engine::Log::info("slot controller paylines array is empty");
        return std::nullopt;
    }
    for (const PayLine& row : payLines)
        if (static_cast<int>(row.line.size()) == length && IsArrayWithIndexes(row.line, index, count)) return row;
    return std::nullopt;
}

// Each requirement is checked before old entries are destroyed, so a failed check leaves the
// existing panel untouched.
void CreatePaytableSymbs::Create() {
    engine::Log::info("Create symbols: " + name());
    if (sprites.empty()) return engine::Log::error("sprite array is empty");
    if (!symbolTemplate) return engine::Log::error("template - failed");
    if (!slotController) {
        engine::Log::error("slotController - failed, try to find in hierarchy");
        // The controller found here is kept in the member, so later runs need no search.
        slotController = engine::findObjectOfType<SlotController>(true);
        if (!slotController) return engine::Log::error("slotController - failed");
    }
    if (!parent) return engine::Log::error("parent - failed");
    const SlotController* s = slotController.get();
    const std::vector<PayLine>& table = s->machine.payTable;
    engine::Log::info("Paytable length: " + std::to_string(table.size()));
    for (auto* old : parent->gameObject()->getComponentsInChildren<PaytableSymb>(true)) engine::destroyImmediate(old->gameObject());
    std::vector<engine::SpriteRef> icons;
    // Empty icons are copied as well, because an icon's place in this list must remain its symbol
    // id.
    for (const SlotIcon& icon : s->Icons()) icons.push_back(icon.iconSprite);
    if (icons.empty()) engine::Log::info("slotcontroller sloticons array is empty");
    for (const engine::SpriteRef& sprite : sprites) {
        if (!sprite) continue;
        const int index = GetIndexBySprite(icons, sprite);
        engine::Log::info("Sprite: " + sprite->name + "; ID: " + std::to_string(index));
        std::string pays[3];
        for (int n = 5; n >= 3; --n) {
            const auto row = GetPayLineForIndex(table, index, n, 5);
            // Five in a row goes to slot 0, four to 1 and three to 2, the order in which the
            // template's Create takes them. The text stays "0" when the table has no such row.
            std::string& text = pays[5 - n];
            text = "0";
            if (!row) continue;
            std::string ids;
            for (int id : row->line) ids += std::to_string(id) + " ";
            engine::Log::info("payLine" + std::to_string(n) + "x found: " + std::to_string(index));
            engine::Log::info(ids);
            text = std::to_string(row->pay);
        }
        symbolTemplate->Create(parent.get(), pays[0], pays[1], pays[2], " - ", sprite, setNativeSize);
    }
}

}  // namespace Spinwell
