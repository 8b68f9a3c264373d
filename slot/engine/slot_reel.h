#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "slot/toolkit/ease_anim.h"

namespace Spinwell {

class SlotController;

// One entry of the slot's symbol list; its index is the symbol id.
struct SlotIcon {
    std::string name = "null";
    engine::SpriteRef iconSprite;
    engine::SpriteRef iconBlur;
    bool useWildSubstitute = true;
    // Win-effect templates of this symbol only; they come before the slot's.
    std::vector<engine::Handle<engine::GameObject>> privateWinBehaviors;
    const std::string& Name() const { return name; }
    // The first own template whose effect tag contains `tag`, or nothing.
    const engine::GameObject* GetWinTemplate(const std::string& tag) const;
};

// One tile of a drum. Shows one symbol; win effects are kept as its child object.
class SlotSymbol : public engine::Component {
public:
    static constexpr int defaultSortingOrder = 10;
    static constexpr int defaultSortingLayerID = 0;

    SlotSymbol() = default;
    SlotSymbol(const SlotSymbol&) = default;

    const SlotIcon* Icon() const { return icon_; }
    int IconID() const { return iconId_; }
    void SetIcon(const SlotIcon* icon, int id);
    void SetIcon(bool blur);
    float speed = 0.0f;  // world units per second, measured every frame

    // The win effect for `tag`: the symbol's own template, else the slot's.
    void ShowWinTemplate(const std::string& tag);
    void DestroyWinObject();
    bool HasWinObject() const { return static_cast<bool>(wsb_); }
    engine::GameObject* WinObject() const { return wsb_.get(); }
    // On: a copy of the template beside the tile (nothing without one); off: the copy goes.
    void ShowParticles(bool on, const engine::GameObject* particlesTemplate);
    bool HasParticles() const { return static_cast<bool>(particles_); }
    void HideSymbol();
    void ShowSymbol();
    int GetSortingOrder() const;
    int GetSortingLayerID() const;

protected:
    void start() override;
    void update() override;
    void onDisable() override;

private:
    const SlotIcon* icon_ = nullptr;
    int iconId_ = -1;
    engine::Handle<engine::GameObject> wsb_;
    engine::Handle<engine::GameObject> particles_;
    float oldY_ = 0.0f;
    bool hasOld_ = false;
};

// One probe in front of a drum: the row of the window it reads (0 = top).
struct RayCaster {
    int ID = -1;  // written by the statistics tools only
    int row = 0;
};

// One reel drawn as a drum of tiles turning about its horizontal axis.
//
// Window orientation: the drum turns so that tiles move down past the probes and new strip entries
// come in from above. A reel at strip position p shows strip[p] under its last (bottom) probe and
// strip[p + rows - 1] under its first (top) probe, wrapping — the same window
// SymbolWindow::SetReelFromStrip fills and the statistics tools read.
class SlotGroupBehavior : public engine::Component {
public:
    std::vector<int> symbOrder;
    std::vector<RayCaster> rayCasters;
    float addRotateTime = 0.0f;
    float spinStartDelay = 0.0f;
    float spinStartRandomize = 0.0f;  // percent, 0..20
    int spinSpeedMultiplier = 1;
    bool randomStartPosition = false;
    float tileSizeY = 3.13f;
    float gapY = 0.35f;
    bool simulate = false;
    int simPos = 0;
    bool debugreel = false;
    bool useDeformer = false;  // tiles bend their pictures to the drum (IconSpriteDeformerMesh)

    SlotGroupBehavior() = default;
    SlotGroupBehavior(const SlotGroupBehavior&) = default;

    // Builds the ring of tiles; tiles 0, 1, 2 … show the strip from its start.
    void CreateSlotCylinder(const std::vector<SlotIcon>* sprites, int tileCount);

    struct TurnSettings {
        EaseAnim mainRotType = EaseAnim::EaseLinear;
        EaseAnim inRotType = EaseAnim::EaseLinear;
        EaseAnim outRotType = EaseAnim::EaseLinear;
        float mainRotTime = 5.0f;
        float mainRotateTimeRandomize = 0.1f;  // a fraction, 0..0.2
        float inRotTime = 0.3f;
        float outRotTime = 0.3f;
        float inRotAngle = 7.0f;
        float outRotAngle = 7.0f;
    };
    // One turn to `nextOrderPosition`; `rotCallBack` once settled there.
    void NextRotateCylinderEase(const TurnSettings& turn, int nextOrderPosition, std::function<void()> rotCallBack);
    // Stops the turn where it is, without its callback.
    void CancelRotation();
    bool IsTurning() const { return phase_ != Phase::Idle; }

    int CurrOrderPosition() const { return currOrder_; }
    int NextOrderPosition() const { return nextOrder_; }
    void SetNextOrder(int r) {
        if (nextOrder_ == -1) nextOrder_ = r;
    }
    float GetAngleToNextSymb(int position) const;
    float AnglePerTileDeg() const { return anglePerTileDeg_; }
    int TileCount() const { return static_cast<int>(tiles_.size()); }
    int WindowSize() const { return static_cast<int>(rayCasters.size()); }

    // The tile under probe `row` (0 = top), or nothing.
    SlotSymbol* GetSymbol(int row) const;
    // The symbol id under probe `row`, -1 when no tile is there.
    int ProbeSymbolId(int row) const;
    bool HasSymbolInAnyRayCaster(int symbID, std::vector<SlotSymbol*>& list) const;
    std::vector<float> GetReelSymbHitPropabilities(int iconsCount) const;
    const std::vector<float>& SymbProbabilities() const { return probabilities_; }
    const std::vector<engine::Handle<SlotSymbol>>& Tiles() const { return tiles_; }

    // Validation of the settings.
    void Validate();

protected:
    void update() override;

private:
    enum class Phase { Idle, Delay, Back, Main, Settle };
    void placeTiles();
    void refill();  // gives the tiles just above the window their strip entries
    void finishTurn();
    int stripAt(std::int64_t absolute) const;

    const std::vector<SlotIcon>* sprites_ = nullptr;
    std::vector<engine::Handle<SlotSymbol>> tiles_;
    engine::Handle<engine::GameObject> drum_;
    std::vector<float> probabilities_;
    float anglePerTileDeg_ = 12.0f;
    float radius_ = 0.0f;
    double offset_ = 0.0;           // tiles turned since the drum was built (down past the probes)
    std::int64_t base_ = 0;          // whole tiles turned when the current turn started
    std::int64_t lastFilled_ = -1;   // the furthest absolute tile given its strip entry
    int currOrder_ = 0;
    int nextOrder_ = -1;

    Phase phase_ = Phase::Idle;
    float phaseTime_ = 0.0f;
    float delay_ = 0.0f;
    float mainTime_ = 0.0f;
    std::int64_t turnTiles_ = 0;  // whole tiles of the main turn
    TurnSettings turn_;
    std::function<void()> callback_;
};

}  // namespace Spinwell
