#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "slot/toolkit/coin_proc_anim.h"

namespace Spinwell {

// The jackpot display's pieces that a celebration uses; it does nothing by itself.
class JackPotController : public engine::Component {
public:
    engine::Handle<engine::TextMesh> jackPotTitle, jackPotAmount;
    std::vector<engine::Handle<CoinProcAnim>> coinsFountains;
    std::vector<engine::Handle<engine::SpriteRenderer>> winRenderers;  // shown only during a win

    JackPotController() = default;
    JackPotController(const JackPotController&) = default;

    engine::TextMesh* JackPotTitle() const { return jackPotTitle.get(); }
    engine::TextMesh* JackPotAmount() const { return jackPotAmount.get(); }
    const std::vector<engine::Handle<CoinProcAnim>>& CoinsFoutains() const { return coinsFountains; }
    const std::vector<engine::Handle<engine::SpriteRenderer>>& WinRenderers() const { return winRenderers; }
};

// The celebration placed on the jackpot display while a jackpot win is shown: the win renderers on,
// the won amount held in a copy of the amount text, coin bursts in turn, and the texts flashing.
// Destroying it puts the display back as it was.
class JackPotWin : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> coinsClip;
    // The won amount, as the panel writes coins, that the copy of the amount text shows (the jackpot
    // itself is back at its start by then); empty keeps the display's text.
    std::string winText;
    // The title the display shows while this celebration runs (one display serves the three
    // jackpots); empty keeps the display's own.
    std::string title;

    JackPotWin() = default;
    JackPotWin(const JackPotWin&) = default;

    JackPotController* Controller() const { return jpController_.get(); }
    engine::TextMesh* AmountCopy() const { return jackPotAmountTemp_.get(); }
    bool Flashing() const { return flashing_; }

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine CoinsRoutine();
    void FlashingOn();
    void FlashingOff();

    engine::Handle<JackPotController> jpController_;
    engine::Handle<engine::TextMesh> jackPotTitle_, jackPotAmount_, jackPotAmountTemp_;
    std::vector<engine::Handle<CoinProcAnim>> coinsFountains_;
    std::vector<engine::Handle<engine::TextMesh>> rend_;
    std::vector<engine::Color> colors_;
    engine::Handle<engine::TextMesh> mR_;
    std::string shownTitle_;  // the display's title before this celebration set its own
    bool titleSet_ = false;
    bool flashing_ = false;
};

}  // namespace Spinwell
