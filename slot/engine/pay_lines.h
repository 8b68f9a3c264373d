#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/media/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "slot/engine/win_search.h"
#include "slot/toolkit/selection_source.h"
#include "slot/toolkit/touch_pad.h"

namespace Spinwell {

class SlotController;
class SlotControls;
class SlotGroupBehavior;
class SlotLineRenderer;
class SlotPlayer;
class SlotSymbol;
class LinesController;

// One probe a line passes through: a reel and the index of its probe (row 0 = top); empty where the
// line skips the reel.
struct LineProbe {
    engine::Handle<SlotGroupBehavior> reel;
    int row = -1;
    bool Empty() const;
};

// Where probe `row` of a reel sits in the world (the reel's own place without that probe).
engine::Vector3 ProbeWorldPosition(const SlotGroupBehavior& reel, int row);

// A line's button: a world sprite pressed through the touch pad.
class LineButtonBehavior : public TouchPadMessageTarget {
public:
    engine::SpriteRef normalSprite, pressedSprite;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    bool interactable = true;

    LineButtonBehavior() = default;
    LineButtonBehavior(const LineButtonBehavior&) = default;

    void Refresh(bool lineSelected);
    void SetSprites(engine::SpriteRef normal, engine::SpriteRef pressed);

protected:
    void start() override;
};

// Path handles of a line: when enabled with at least 2 handles the renderers draw through them.
class LineCreator : public engine::Component {
public:
    bool curveCreated = false;
    std::vector<engine::Vector3> handlesPositions;  // local to the line's object
    bool useLineInfoColor = true;
    bool extendLine = false;

    LineCreator() = default;
    LineCreator(const LineCreator&) = default;

    int HandlesCount() const { return static_cast<int>(handlesPositions.size()); }
    void CreateInitialHandles();
    void SetInitial();
    void AddPoint(int index);
    void RemovePoint(int index);
    void Display();
    engine::Color GetLineColor() const;
    void OnChangeLine() {}

protected:
    void start() override { CreateInitialHandles(); }
};

// One pay line: its probes, selection, drawing and the playing of its win.
class LineBehavior : public engine::Component, public SelectionSource {
public:
    int number = 0;
    std::vector<LineProbe> rayCasters;  // reel 1 first
    std::optional<WinData> win;
    engine::Color lineInfoColor = engine::Color::white();
    engine::Color lineInfoBGColor{0.0f, 0.0f, 1.0f, 1.0f};
    Multicast<bool> ChangeSelectionEvent;
    std::string getRaycastersString, setRaycastersString;
    engine::Handle<LinesController> linesController;
    engine::Handle<engine::TextMesh> winText;
    engine::Handle<SlotLineRenderer> sLR;
    engine::Handle<SlotController> slot;
    std::optional<WinDataCalc> winCalc;

    LineBehavior() = default;
    // A copy takes the line's settings, not its listeners, its win or its state.
    LineBehavior(const LineBehavior& other);

    LineButtonBehavior* LineButton() const { return button_.get(); }
    bool IsSelected() const override { return selected_; }
    Multicast<bool>& SelectionChanged() override { return ChangeSelectionEvent; }
    bool IsWinTweenComplete() const { return winTweenComplete_; }

    void InitStart(SlotController* slotController, LinesController* display, const SlotLineRenderer* rendererTemplate,
                   bool createAllPossibleLines);
    void Select(bool burn, float burnDelay);
    void DeSelect();
    void LineBurn(bool burn, float burnDelay, std::function<void()> completeCallBack);
    void SetLineVisible(bool visible);
    void LineFlashing(bool flashing);
    // Every symbol of the win shows its effect for `tag` for playTime seconds; then the effects go and
    // the callback gets the win (none, at once, without one).
    void LineWinPlay(const std::string& tag, float playTime, std::function<void(const WinData*)> comleteCallBack);
    void LineWinCancel();
    void ShowWinSymbolsParticles(bool activate);
    void ButtonClickHandler(TouchPadEventArgs& e);

    // The probe rows per reel as the search reads them (-1 where the line skips a reel).
    LinePath Path() const;
    // The tiles under the win's cells that still exist.
    std::vector<SlotSymbol*> WinSymbols() const;
    // The label's place: the middle probe, or halfway between the two middle ones.
    std::optional<engine::Vector3> WinTextPosition() const;

    std::string RaycastersIndexesToString() const;
    void SetRaycastersFromString();

protected:
    void onDestroy() override;

private:
    bool selected_ = false;
    bool winTweenComplete_ = false;
    engine::Handle<LineButtonBehavior> button_;
    std::size_t pressToken_ = 0, refreshToken_ = 0;
    std::uint64_t playGeneration_ = 0;
    std::vector<std::int32_t> playTweens_;
};

// The slot's pay lines: builds them (or every possible one), keeps the selection in step with the
// control panel's count and hands the lines to the win presentation.
class LinesController : public engine::Component {
public:
    engine::Handle<SlotController> slot;
    engine::Handle<SlotControls> controls;
    bool createAllPossibleLines = false;
    bool selectAllLines = true;  // read by nothing
    engine::Handle<SlotLineRenderer> slotLineRendererTemplate;
    bool burnLinesAtStart = true;  // read by nothing
    engine::Handle<engine::GameObject> winTextTemplate;  // a world text label
    bool showWinText = false;
    std::vector<engine::Handle<LineBehavior>> Lines;
    float burnDelay = 0.0f;

    LinesController() = default;
    LinesController(const LinesController&) = default;

    int LinesCount() const { return static_cast<int>(Lines.size()); }
    SlotPlayer* SPlayer() const;
    LineBehavior* Line(int index) const;

    void SetControlActivity(bool activity);
    void SelectFirstLine(bool burn);
    void SelectAllLines(bool burn);
    void LineButton_Click(LineBehavior* line);
    void ChangeSelectedLinesHandler(int count, bool burn);

    // The start of the display: listens to the panel, makes the lines and starts each. Runs once; the
    // slot controller runs it as it starts (its reels have their probes then), the display itself at
    // its first frame otherwise.
    void Build();
    bool Built() const { return built_; }
    std::vector<LinePath> LinePaths() const;

protected:
    void start() override;
    void onDestroy() override;

private:
    bool built_ = false;
    std::size_t changeToken_ = 0;
    engine::Handle<SlotControls> subscribed_;
};

}  // namespace Spinwell
