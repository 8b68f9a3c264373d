#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/scenes/slot_scene.h"
#include "app/scenes/slot_effects.h"
#include "app/scenes/slot_lines.h"
#include "app/scenes/window_layer.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_builders.h"
#include "foundation/configuration.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_events.h"
#include "slot/engine/slot_player.h"
#include "slot/engine/spin_button.h"
#include "slot/engine/symbol_deformer.h"
#include "slot/toolkit/sound_master.h"

namespace app {
namespace {

namespace w = engine::widgets;
using namespace Spinwell;

// Writes what the panel's own labels do not show into the labels the console prints: the symbol
// grid, the balance, what the last spin cost and won, the auto state, the status and the open message.
class SlotSceneView : public engine::Component {
public:
    engine::Handle<SlotController> slot;
    std::vector<engine::Handle<engine::Text>> rows;
    engine::Handle<engine::Text> balance, lastBet, lastWin, autoState, status, message;

    SlotSceneView() = default;
    SlotSceneView(const SlotSceneView&) = default;

protected:
    void update() override { Refresh(); }

private:
    // What the labels show now, so a frame where nothing moved formats nothing.
    std::vector<std::uint64_t> shownChanges_, changes_;  // the reels' change counts when the rows were read
    std::optional<std::int64_t> shownCoins_, shownWin_, shownBet_;
    std::optional<std::tuple<bool, int, int>> shownAuto_;
    std::optional<std::pair<bool, std::uint32_t>> shownStatus_;

    template <class T>
    static bool changed(std::optional<T>& shown, const T& now) {
        if (shown == now) return false;
        shown = now;
        return true;
    }

    static void put(const engine::Handle<engine::Text>& label, const std::string& text) {
        if (auto* l = label.get(); l && l->text() != text) l->setText(text);
    }

    void Refresh() {
        auto* s = slot.get();
        if (!s) return;
        auto* c = s->controls.get();
        auto* p = SlotPlayer::Instance();
        // Reading the probes runs point queries over every tile: the rows are read once the reels rest
        // after a change.
        bool turning = false;
        changes_.clear();
        for (const auto& h : s->slotGroupsBeh)
            if (const auto* reel = h.get()) {
                turning = turning || reel->IsTurning();
                changes_.push_back(reel->ChangeCount());
            }
        if (!turning && changes_ != shownChanges_) {
            shownChanges_ = changes_;
            const auto grid = s->WindowRows();
            for (std::size_t i = 0; i < rows.size() && i < grid.size(); ++i) put(rows[i], grid[i]);
        }
        if (c) {
            // Coin amounts as the panel writes them: grouped in its coins format from 10 up.
            if (p && changed(shownCoins_, p->Coins())) put(balance, c->BetText(*shownCoins_));
            if (changed(shownWin_, s->LastWin())) put(lastWin, c->BetText(*shownWin_));
            if (changed(shownBet_, s->LastBet())) put(lastBet, c->BetText(*shownBet_));
            if (changed(shownAuto_, std::tuple{c->Auto(), c->AutoSpinsCounter(), c->AutoSpinCount()}))
                put(autoState, c->Auto() ? "AUTO " + std::to_string(c->AutoSpinsCounter()) + "/" + std::to_string(c->AutoSpinCount())
                                         : "");
        }
        const bool busy = s->SlotsRunned() || s->PlayFreeSpins() || (c && c->Auto());
        if (changed(shownStatus_, std::pair{busy, s->SpinCount()}))
            put(status, busy ? "Spinning" : (s->SpinCount() == 0 ? "Ready" : "Spin " + std::to_string(s->SpinCount()) + " done"));
        put(message, openMessage());
    }

    // The text of the newest message box of the window layer that is open.
    static std::string openMessage() {
        const auto* gui = GuiController::Instance.get();
        if (!gui || gui->HasNoPopUp()) return {};
        const auto open = gui->GetAllPopUps();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (const auto* box = dynamic_cast<const WarningMessController*>(*it)) return box->Message();
        return {};
    }
};

SoundMaster::Clip clip(const char* fileName) {
    std::string error;
    auto c = engine::loadAudioClip(Quillnet::Configuration::FilesDir() + "/Audio", fileName, &error);
    if (!c) engine::Log::warning("Slot: no sound " + std::string(fileName) + ": " + error);
    return c;
}

}  // namespace

void buildSlotScene(engine::Scene&) {
    std::string error;
    auto machine = LoadMachineFile(Quillnet::Configuration::FilesDir() + "/Slot/default_machine.json", &error);
    auto* canvas = w::canvas();
    if (!machine) {
        engine::Log::error("Slot: the machine file was refused: " + error);
        w::label("Message", canvas, "The slot machine could not be loaded");
        w::button("Lobby", canvas, "Lobby")->onClick.addListener([] { (void)engine::SceneManager::loadSceneAsync("HomePage"); });
        return;
    }

    GuiController* gui = addWindowLayer();
    gui->MessageWindowTemplate = addMessageBoxTemplate(gui, "MessageBox");
    WarningMessController* bigWin = addMessageBoxTemplate(gui, "BigWinBox", "BIG WIN");

    // No kit music: the platform's own background music goes on playing under the slot.
    engine::GameObject::create("SoundMaster")->addComponent<SoundMaster>();

    auto* root = engine::GameObject::create("SlotMachine");
    root->addComponent<SlotPlayer>();
    auto* controls = root->addComponent<SlotControls>();
    controls->useHold = true;
    // The jackpots build over visits: each is kept in the device store under this scene's keys.
    controls->saveData = true;
    // Free spins are played by the player's presses, one spin per press.
    controls->autoPlayFreeSpins = false;
    auto* wc = root->addComponent<WinController>();
    auto* slot = root->addComponent<SlotController>();
    slot->machine = *machine;
    slot->controls = controls;
    slot->winController = wc;
    slot->BigWinTemplate = bigWin;
    slot->spinSound = clip("spin-sound-slot.wav");
    slot->looseSound = clip("lost.mp3");
    slot->winCoinsSound = clip("win.mp3");
    slot->winFreeSpinSound = clip("highlight-win.wav");
    auto* events = root->addComponent<SlotEvents>();
    events->winCoinsSound = clip("coin-drop-sound.mp3");
    events->bonusSound = clip("spin-wheel.mp3");
    // One reel tile: its picture bent to the drum, and the collider the probes find it by.
    auto* tile = engine::GameObject::create("TileTemplate", root);
    tile->addComponent<engine::SpriteRenderer>();
    tile->addComponent<engine::BoxCollider2D>()->setSize({3.13f, 3.13f});
    tile->addComponent<SlotSymbol>();
    tile->addComponent<IconSpriteDeformerMesh>();
    tile->setActive(false);
    slot->tileTemplate = tile;
    for (int r = 0; r < machine->ReelsCount(); ++r) {
        auto* reel = engine::GameObject::create("Reel" + std::to_string(r + 1), root);
        reel->transform()->setLocalPosition({(static_cast<float>(r) - 2.0f) * 3.6f, 0.0f, 0.0f});
        auto* beh = reel->addComponent<SlotGroupBehavior>();
        beh->spinStartDelay = 0.1f * static_cast<float>(r);
        slot->slotGroupsBeh.emplace_back(beh);
    }
    addSlotWinEffects(*slot, root);
    addSlotJackpotWin(*controls, root);

    auto* view = canvas->addComponent<SlotSceneView>();
    view->slot = slot;
    auto* header = w::panel("Header", canvas);
    slot->menuController = header->addComponent<SlotMenuController>();
    view->balance = w::label("Balance", header);
    controls->InfoText = w::label("WinInfo", header);
    // Named "Menu": the menu controller never switches it off, so the player can always leave.
    w::button("Menu", header, "Lobby")->onClick.addListener([] { (void)engine::SceneManager::loadSceneAsync("HomePage"); });
    auto* reels = w::panel("Reels", canvas);
    for (int row = 0; row < machine->rows; ++row) view->rows.emplace_back(w::label("Row" + std::to_string(row + 1), reels));
    auto* info = w::panel("Info", canvas);
    controls->TotalBetSumText = w::label("Bet", info);
    controls->LineBetSumText = w::label("LineBet", info);
    controls->LinesCountText = w::label("Lines", info);
    view->lastBet = w::label("LastBet", info);
    view->lastWin = w::label("LastWin", info);
    controls->WinAmountText = w::label("Win", info);
    controls->FreeSpinText = w::label("FreeSpins", info);
    controls->FreeSpinCountText = w::label("FreeSpinCount", info);
    controls->AutoSpinsCountText = w::label("AutoSpins", info);
    view->autoState = w::label("Auto", info);
    view->status = w::label("Status", canvas, "Ready");
    view->message = w::label("Message", canvas);
    auto* jackpots = w::panel("Jackpots", canvas);
    controls->MiniJackpotAmountText = w::label("Mini", jackpots);
    controls->MaxiJackpotAmountText = w::label("Maxi", jackpots);
    controls->MegaJackpotAmountText = w::label("Mega", jackpots);

    auto* panel = w::panel("Controls", canvas);
    engine::Handle<SlotControls> c(controls);
    auto* spin = w::button("Spin", panel, "Spin");
    // Apart from the other widgets, so a finger held on it (`press`) finds it.
    if (auto* r = dynamic_cast<engine::RectTransform*>(spin->transform())) {
        r->setAnchoredPosition({1700.0f, 100.0f});
        r->setSizeDelta({240.0f, 120.0f});
    }
    auto* spinBehavior = spin->gameObject()->addComponent<SpinButtonBehavior>();
    spinBehavior->slotControls = controls;
    spinBehavior->holdForAuto = true;
    spinBehavior->autoText = w::label("AutoText", spin->gameObject());
    // A tap spins; a press during an auto run ends the run and the spin in progress finishes.
    spinBehavior->ClickEvent.Add([c] {
        if (auto* co = c.get()) co->Spin_Click();
    });
    controls->spinButton = spin;
    const auto control = [&](const std::string& name, const std::string& caption, void (*action)(SlotControls&)) {
        auto* b = w::button(name, panel, caption);
        b->onClick.addListener([c, action] {
            if (auto* co = c.get()) action(*co);
        });
        return b;
    };
    controls->autoSpinButton = control("Auto", "Auto", [](SlotControls& co) { co.AutoSpin_Click(); });
    control("AutoPlus", "Auto +", [](SlotControls& co) { co.AddAutoSpins(1); });
    control("AutoMinus", "Auto -", [](SlotControls& co) { co.AddAutoSpins(-1); });
    control("LineBetPlus", "Bet +", [](SlotControls& co) { co.LineBetPlus_Click(); });
    control("LineBetMinus", "Bet -", [](SlotControls& co) { co.LineBetMinus_Click(); });
    control("LinesPlus", "Lines +", [](SlotControls& co) { co.LinesPlus_Click(); });
    control("LinesMinus", "Lines -", [](SlotControls& co) { co.LinesMinus_Click(); });
    control("MaxBet", "Max bet", [](SlotControls& co) { co.MaxBet_Click(); });
    auto* holds = w::panel("Hold", panel);
    for (int r = 0; r < machine->ReelsCount(); ++r) {
        auto* b = w::button("Hold" + std::to_string(r + 1), holds, "Hold");
        b->onClick.addListener([c, r] {
            if (auto* co = c.get()) co->HoldClick(r);
        });
        controls->hold.holdButtons.emplace_back(b);
    }
    controls->hold.multiplierText.emplace_back(w::label("Multiplier", holds));
    addSlotPayLines(*slot, *controls, root, panel);
    for (auto* b : panel->getComponentsInChildren<engine::Button>(true)) controls->buttons.emplace_back(b);
}

}  // namespace app
