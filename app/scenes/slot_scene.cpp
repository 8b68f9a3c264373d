#include <cstdint>
#include <string>
#include <vector>

#include "app/scenes/slot_scene.h"
#include "app/scenes/slot_effects.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/widget_builders.h"
#include "foundation/configuration.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_player.h"
#include "slot/engine/symbol_deformer.h"

namespace app {
namespace {

namespace w = engine::widgets;
using namespace Spinwell;

// Writes the machine as the player sees it into the labels the console prints: the symbol grid,
// the balance, the bet, the last win, free spins and the jackpots.
class SlotSceneView : public engine::Component {
public:
    engine::Handle<SlotController> slot;
    std::vector<engine::Handle<engine::Text>> rows;
    engine::Handle<engine::Text> balance, bet, lastBet, lineBet, lines, lastWin, freeSpins, autoState, status, message;
    engine::Handle<engine::Text> mini, maxi, mega;
    engine::Handle<engine::Button> spin;
    std::vector<engine::Handle<engine::Button>> controlButtons;

    SlotSceneView() = default;
    SlotSceneView(const SlotSceneView&) = default;

    void Tell(const std::string& text) {
        if (auto* m = message.get()) m->setText(text);
    }

protected:
    void start() override {
        if (auto* s = slot.get()) {
            engine::Handle<SlotSceneView> self(this);
            s->showMessage = [self](const std::string& text, float) {
                if (auto* v = self.get()) v->Tell(text);
            };
            s->SpinRefusedEvent.Add([self](const std::string& text) {
                if (auto* v = self.get()) v->Tell(text);
            });
        }
    }

    void update() override { Refresh(); }

private:
    std::vector<std::uint64_t> shownChanges_;  // the reels' change counts when the rows were read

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
        std::vector<std::uint64_t> changes;
        for (const auto& h : s->slotGroupsBeh)
            if (const auto* reel = h.get()) {
                turning = turning || reel->IsTurning();
                changes.push_back(reel->ChangeCount());
            }
        if (!turning && changes != shownChanges_) {
            shownChanges_ = std::move(changes);
            const auto grid = s->WindowRows();
            for (std::size_t i = 0; i < rows.size() && i < grid.size(); ++i) put(rows[i], grid[i]);
        }
        if (p) put(balance, std::to_string(p->Coins()));
        put(lastWin, std::to_string(s->LastWin()));
        put(lastBet, std::to_string(s->LastBet()));
        if (c) {
            put(bet, std::to_string(c->TotalBet()));
            put(lineBet, std::to_string(c->LineBet()));
            put(lines, std::to_string(c->SelectedLinesCount()));
            put(freeSpins, c->HasFreeSpin() ? "Free " + std::to_string(c->FreeSpins()) : "");
            put(autoState, c->Auto() ? "AUTO " + std::to_string(c->AutoSpinsCounter()) + "/" + std::to_string(c->AutoSpinCount())
                                     : "Auto " + std::to_string(c->AutoSpinCount()));
            put(mini, std::to_string(c->MiniJackPot()));
            put(maxi, std::to_string(c->MaxiJackPot()));
            put(mega, std::to_string(c->MegaJackPot()));
        }
        const bool busy = s->SlotsRunned() || s->PlayFreeSpins() || (c && c->Auto());
        put(status, busy ? "Spinning" : (s->SpinCount() == 0 ? "Ready" : "Spin " + std::to_string(s->SpinCount()) + " done"));
        if (auto* b = spin.get()) b->setInteractable(s->InputActive() || (c && c->Auto()));
        for (const auto& h : controlButtons)
            if (auto* b = h.get()) b->setInteractable(s->InputActive());
    }
};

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

    auto* root = engine::GameObject::create("SlotMachine");
    root->addComponent<SlotPlayer>();
    auto* controls = root->addComponent<SlotControls>();
    controls->useHold = true;
    // Free spins are played by the player's presses, one spin per press.
    controls->autoPlayFreeSpins = false;
    auto* wc = root->addComponent<WinController>();
    auto* slot = root->addComponent<SlotController>();
    slot->machine = *machine;
    slot->controls = controls;
    slot->winController = wc;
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

    auto* view = canvas->addComponent<SlotSceneView>();
    view->slot = slot;
    auto* header = w::panel("Header", canvas);
    view->balance = w::label("Balance", header);
    w::button("Lobby", header, "Lobby")->onClick.addListener([] { (void)engine::SceneManager::loadSceneAsync("HomePage"); });
    auto* reels = w::panel("Reels", canvas);
    for (int row = 0; row < machine->rows; ++row) view->rows.emplace_back(w::label("Row" + std::to_string(row + 1), reels));
    auto* info = w::panel("Info", canvas);
    view->bet = w::label("Bet", info);
    view->lineBet = w::label("LineBet", info);
    view->lines = w::label("Lines", info);
    view->lastBet = w::label("LastBet", info);
    view->lastWin = w::label("LastWin", info);
    view->freeSpins = w::label("FreeSpins", info);
    view->autoState = w::label("Auto", info);
    view->status = w::label("Status", canvas, "Ready");
    view->message = w::label("Message", canvas);
    auto* jackpots = w::panel("Jackpots", canvas);
    view->mini = w::label("Mini", jackpots);
    view->maxi = w::label("Maxi", jackpots);
    view->mega = w::label("Mega", jackpots);

    auto* panel = w::panel("Controls", canvas);
    engine::Handle<SlotController> s(slot);
    engine::Handle<SlotControls> c(controls);
    auto* spin = w::button("Spin", panel, "Spin");
    spin->onClick.addListener([s, c] {
        auto* slotNow = s.get();
        auto* controlsNow = c.get();
        if (!slotNow || !controlsNow) return;
        // A press during an auto run ends the run; the spin in progress finishes.
        if (controlsNow->Auto()) controlsNow->ResetAutoSpinsMode();
        else slotNow->SpinPress();
    });
    view->spin = spin;
    const auto control = [&](const std::string& name, const std::string& caption, void (*action)(SlotController&, SlotControls&)) {
        auto* b = w::button(name, panel, caption);
        b->onClick.addListener([s, c, action] {
            if (s && c) action(*s.get(), *c.get());
        });
        view->controlButtons.emplace_back(b);
    };
    control("Auto", "Auto", [](SlotController& sl, SlotControls&) { sl.AutoSpin_Click(); });
    control("AutoPlus", "Auto +", [](SlotController&, SlotControls& co) { co.SetAutoSpinsCount(co.AutoSpinCount() + 1); });
    control("AutoMinus", "Auto -", [](SlotController&, SlotControls& co) { co.SetAutoSpinsCount(co.AutoSpinCount() - 1); });
    control("LineBetPlus", "Bet +", [](SlotController&, SlotControls& co) { co.LineBetPlus_Click(); });
    control("LineBetMinus", "Bet -", [](SlotController&, SlotControls& co) { co.LineBetMinus_Click(); });
    control("LinesPlus", "Lines +", [](SlotController&, SlotControls& co) { co.LinesPlus_Click(); });
    control("LinesMinus", "Lines -", [](SlotController&, SlotControls& co) { co.LinesMinus_Click(); });
    control("MaxBet", "Max bet", [](SlotController&, SlotControls& co) { co.MaxBet_Click(); });
    auto* holds = w::panel("Hold", panel);
    for (int r = 0; r < machine->ReelsCount(); ++r) {
        auto* b = w::button("Hold" + std::to_string(r + 1), holds, "Hold");
        b->onClick.addListener([c, r] {
            if (auto* co = c.get()) co->HoldClick(r);
        });
        view->controlButtons.emplace_back(b);
    }
}

}  // namespace app
