/*
 * Stages a jackpot win on the machine's own jackpot display and puts the display back afterwards.
 * JPWinShow picks the template for the jackpot type, hands the coin text to the new celebration
 * and opens a message box beside it. The celebration's start() then borrows the controller's
 * amount and title texts, pulses them and loops the coin fountains. JPWinCancel closes the boxes
 * and destroys the celebrations, and onDestroy undoes what start() changed, so whatever start()
 * alters needs its old state saved there.
 */
#include "slot/engine/jackpot_win.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "slot/engine/slot_controls.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/simple_tween.h"
#include "slot/toolkit/sound_master.h"

namespace Spinwell {

// ---- celebration ----

void JackPotWin::start() {
    JackPotController* controller = getComponentInParent<JackPotController>(true);
    if (!controller) return;
    jpController_ = controller;
    for (const auto& r : controller->WinRenderers())
        if (auto* renderer = r.get()) renderer->setEnabled(true);
    if (engine::TextMesh* amount = controller->JackPotAmount()) {
        jackPotAmount_ = amount;
        engine::Transform* at = amount->transform();
        // The win amount goes on a copy under this object, so the controller's own amount text
        // keeps its value and is merely hidden.
        engine::GameObject* copy = engine::instantiate(amount->gameObject(), at->position(), at->rotation(), transform());
        if (copy) {
            copy->setActive(true);
            jackPotAmountTemp_ = copy->getComponent<engine::TextMesh>();
            if (auto* text = jackPotAmountTemp_.get(); text && !winText.empty()) text->setText(winText);
        }
        mR_ = amount;
        amount->setEnabled(false);
    }
    jackPotTitle_ = controller->jackPotTitle;
    if (auto* shown = jackPotTitle_.get(); shown && !title.empty()) {
        // The old title is saved before it is overwritten. titleSet_ records that this happened,
        // so an untouched title isn't later replaced by an empty shownTitle_.
        shownTitle_ = shown->text();
        titleSet_ = true;
        shown->setText(title);
    }
    coinsFountains_ = controller->CoinsFoutains();
    for (const auto* h : {&jackPotAmountTemp_, &jackPotTitle_})
        if (engine::TextMesh* text = h->get()) {
            // rend_ and colors_ run in parallel: the same index gives a text and its colour before
            // flashing.
            rend_.emplace_back(text);
            colors_.push_back(text->color());
        }
    startRoutine(CoinsRoutine());
    FlashingOn();
}

// One round takes half a second per fountain plus a 2 second pause, so three fountains repeat
// every 3.5 seconds. A vanished fountain still uses its half second and plays the clip.
engine::Routine JackPotWin::CoinsRoutine() {
    for (;;) {
        for (std::size_t i = 0; i < coinsFountains_.size(); ++i) {
            if (auto* burst = coinsFountains_[i].get()) burst->Jump();
            if (coinsClip)
                if (auto* sound = SoundMaster::Instance.get()) sound->PlayClip(0.2f, coinsClip, SoundMaster::Action{});
            co_await engine::waitSeconds(0.5f);
        }
        co_await engine::waitSeconds(2.0f);
    }
}

void JackPotWin::FlashingOn() {
    // The callback owns copies of both lists, so it doesn't read this object's fields while the
    // tween runs.
    const auto rend = rend_;
    const auto colors = colors_;
    SimpleTween::Value(SceneObject(gameObject()), 0.0f, 2.0f * SimpleTween::PI, 1.0f)
        .SetCycled()
        .SetOnUpdate([rend, colors](float v) {
            // k goes from 1 at v = 0 to 0 at PI and back to 1 at 2 PI, so the cycle restarts
            // without a jump.
            const float k = (std::cos(v) + 1.0f) / 2.0f;
            for (std::size_t i = 0; i < rend.size(); ++i)
                if (auto* text = rend[i].get()) {
                    // Scaling starts from the saved colour; scaling the current one would multiply
                    // the fades together until the text stayed invisible.
                    engine::Color c = colors[i];
                    c.a *= k;
                    text->setColor(c);
                }
        });
    flashing_ = true;
}

void JackPotWin::FlashingOff() {
    // The tween stops before the colours are restored, so no later update fades them again.
    SimpleTween::Cancel(SceneObject(gameObject()), false);
    for (std::size_t i = 0; i < rend_.size(); ++i)
        if (auto* text = rend_[i].get()) text->setColor(colors_[i]);
    flashing_ = false;
}

void JackPotWin::onDestroy() {
    if (auto* controller = jpController_.get())
        for (const auto& r : controller->WinRenderers())
            if (auto* renderer = r.get()) renderer->setEnabled(false);
    if (auto* own = mR_.get()) own->setEnabled(true);
    if (auto* shown = jackPotTitle_.get(); shown && titleSet_) shown->setText(shownTitle_);
    if (auto* copy = jackPotAmountTemp_.get()) engine::destroy(copy->gameObject());
    stopAllRoutines();
    // The title belongs to the controller and outlives this object, so it must get its full alpha
    // back.
    FlashingOff();
}

// ---- the controls' jackpot win ----

void SlotControls::JPWinShow(std::int64_t coins, JackPotType type) {
    engine::Handle<engine::GameObject>* winTemplate = nullptr;
    engine::Handle<engine::GameObject>* winGO = nullptr;
    engine::Handle<WarningMessController>* puTemplate = nullptr;
    engine::Handle<WarningMessController>* pu = nullptr;
    switch (type) {
        case JackPotType::Mini:
            winTemplate = &miniJackPotWinTemplate, winGO = &miniJackPotWinGO;
            puTemplate = &miniJackPotWinPuTemplate, pu = &miniJackPotWinPu;
            break;
        case JackPotType::Maxi:
            winTemplate = &maxiJackPotWinTemplate, winGO = &maxiJackPotWinGO;
            puTemplate = &maxiJackPotWinPuTemplate, pu = &maxiJackPotWinPu;
            break;
        case JackPotType::Mega:
            winTemplate = &megaJackPotWinTemplate, winGO = &megaJackPotWinGO;
            puTemplate = &megaJackPotWinPuTemplate, pu = &megaJackPotWinPu;
            break;
        default:
            // Other types have no templates here, so nothing is shown.
            return;
    }
    auto* display = jackPotController.get();
    if (const engine::GameObject* templ = winTemplate->get(); templ && display) {
        if (engine::GameObject* copy = engine::instantiate(templ, display->transform(), false)) {
            // The text is set before activation because start() reads winText just once.
            if (auto* win = copy->getComponent<JackPotWin>()) win->winText = CoinsText(coins);
            copy->setActive(true);
            *winGO = copy;
        }
    }
    // The message doesn't depend on the celebration: it is shown even when the template or display
    // is absent.
    if (WarningMessController* box = puTemplate->get()) {
        GuiController* gui = GuiController::Instance.get();
        if (!gui) {
            engine::Log::warning("Slot: no window layer for the jackpot message");
            return;
        }
        *pu = gui->ShowMessage(box, "", std::to_string(coins), 5.0f, {});
    }
}

void SlotControls::JPWinCancel() {
    for (auto* pu : {&miniJackPotWinPu, &maxiJackPotWinPu, &megaJackPotWinPu}) {
        if (auto* box = pu->get()) box->CloseWindow();
        *pu = nullptr;
    }
    for (auto* go : {&miniJackPotWinGO, &maxiJackPotWinGO, &megaJackPotWinGO}) {
        // Destroying the object is what triggers onDestroy and gives the display back.
        if (auto* celebration = go->get()) engine::destroy(celebration);
        *go = nullptr;
    }
}

}  // namespace Spinwell
