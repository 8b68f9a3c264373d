#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "slot/engine/pay_table.h"
#include "slot/toolkit/gui_controller.h"

namespace Spinwell {

class LineBehavior;
class SlotController;
class SlotGroupBehavior;

// One pay line's picture: rows x reels cells, the cells of the line's path in the line's colour.
class PayLineHelper : public engine::Component {
public:
    engine::Handle<engine::Image> imagePanel;       // template of one cell
    engine::Handle<engine::RectTransform> Line;     // template of one row of cells

    PayLineHelper() = default;
    PayLineHelper(const PayLineHelper&) = default;

    void Create(const LineBehavior* line, const std::vector<engine::Handle<SlotGroupBehavior>>& reels);
    void CreateRow(const std::vector<engine::Color>& colors);

protected:
    void remapReferences(const engine::Remap& remap) override;
};

// The pay-table window: pages stepped through with next and previous, and a picture of every pay line.
class PayTableController : public PopUpsController {
public:
    std::vector<engine::Handle<engine::GameObject>> tabs;
    engine::Handle<PayLineHelper> payLineHelperTemplate;
    engine::Handle<engine::RectTransform> payLinesGridParent;
    bool createPayLinesAuto = true;
    int currTabIndex = 0;
    engine::Handle<SlotController> slot;

    PayTableController() = default;
    PayTableController(const PayTableController&) = default;

    void RefreshWindow() override;
    void CreatePayLinesInfo();
    void NextTab_Click();
    void PrevTab_Click();
    // Shows the page at `index` kept within the pages; currTabIndex stays as it is.
    void SetActiveTab(int index);
    // Every descendant, depth first, parents before their children.
    static void GetChilds(const engine::GameObject* object, std::vector<engine::GameObject*>& list);

protected:
    void remapReferences(const engine::Remap& remap) override;

private:
    void stepTab(int delta);
};

// One entry of the symbol pay panel.
class PaytableSymb : public engine::Component {
public:
    engine::Handle<engine::Text> pay5x, pay4x, pay3x;
    engine::Handle<engine::Image> image;

    PaytableSymb() = default;
    PaytableSymb(const PaytableSymb&) = default;

    // Fills this template and makes a copy of it under `parent`, named after the template and the sprite.
    PaytableSymb* Create(engine::Transform* parent, const std::string& pay5xS, const std::string& pay4xS,
                         const std::string& pay3xS, const std::string& prefix, const engine::SpriteRef& symbSprite,
                         bool setNativeSize);

protected:
    void remapReferences(const engine::Remap& remap) override;
};

// A passive entry whose values come from the scene.
class PayTableIcon : public engine::Component {
public:
    engine::Handle<engine::Image> iconImage;
    engine::Handle<engine::Text> iconText_3, iconText_4, iconText_5;
    int iconId = 0;
};

// Builds the panel of symbol pays (what 5, 4 and 3 in a row pay) from the slot's pay table; run while
// the scene is set up.
class CreatePaytableSymbs : public engine::Component {
public:
    engine::Handle<PaytableSymb> symbolTemplate;
    std::vector<engine::SpriteRef> sprites;
    engine::Handle<SlotController> slotController;
    engine::Handle<engine::RectTransform> parent;
    bool setNativeSize = false;

    CreatePaytableSymbs() = default;
    CreatePaytableSymbs(const CreatePaytableSymbs&) = default;

    void Create();
    static int GetIndexBySprite(std::span<const engine::SpriteRef> icons, const engine::SpriteRef& sprite);
    // The first row of exactly `length` entries whose first `count` are `index` and whose later ones differ.
    static std::optional<PayLine> GetPayLineForIndex(std::span<const PayLine> payLines, int index, int count, int length);
    static bool IsArrayWithIndexes(std::span<const int> indexes, int index, int count);
};

}  // namespace Spinwell
