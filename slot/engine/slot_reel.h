#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/statistics.h"
#include "slot/toolkit/ease_anim.h"
#include "slot/toolkit/tween_seq.h"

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

// The slot's symbol list, shared by the controller, its reels and their tiles, so a tile never
// points into a list its controller has rebuilt or taken away.
using SlotIconList = std::shared_ptr<const std::vector<SlotIcon>>;

// One tile of a drum. Shows one symbol; win effects are kept as its child object.
class SlotSymbol : public engine::Component {
public:
    static constexpr int defaultSortingOrder = 10;
    static constexpr int defaultSortingLayerID = 0;

    SlotSymbol() = default;
    SlotSymbol(const SlotSymbol&) = default;

    // Entry `IconID` of the list given last, or nothing.
    const SlotIcon* Icon() const {
        return icons_ && iconId_ >= 0 && iconId_ < static_cast<int>(icons_->size()) ? &(*icons_)[static_cast<std::size_t>(iconId_)]
                                                                                     : nullptr;
    }
    int IconID() const { return iconId_; }
    void SetIcon(const SlotIconList& icons, int id);
    void SetIcon(bool blur);
    engine::Vector3 pos, oldPos;  // world positions of this and the last frame
    engine::Handle<SlotController> Slot;  // found among the parents at start
    float speed = 0.0f;           // world units per second, measured every frame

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
    engine::Renderer* symbolRenderer() const;

    SlotIconList icons_;
    int iconId_ = -1;
    engine::Handle<engine::GameObject> wsb_;
    engine::Handle<engine::GameObject> particles_;
};

// One probe in front of a drum, one per visible row; a reel lists its probes top row first.
class RayCaster : public engine::Component {
public:
    int ID = -1;  // written by the statistics tools only

    RayCaster() = default;
    RayCaster(const RayCaster&) = default;

    // The tile whose 2D collider holds this probe's world position (the first hit of the point
    // query, nearest the viewer), or nothing.
    SlotSymbol* GetSymbol() const;
};

// One reel drawn as a drum of tiles turning about its horizontal axis.
//
// Window orientation: the drum turns so that tiles move down past the probes and new strip entries
// come in from above. A reel at strip position p shows strip[p] under its last (bottom) probe and
// strip[p + rows - 1] under its first (top) probe, wrapping — the same window
// SymbolWindow::SetReelFromStrip fills and the statistics tools read.
//
// Tile i of the ring starts at the window's bottom plus i tile steps (tiles 0, 1, 2 show the strip
// from its start); a turn is a tween sequence on the reel's object and the probes find the tiles
// through their colliders.
class SlotGroupBehavior : public engine::Component {
public:
    std::vector<int> symbOrder;
    std::vector<engine::Handle<RayCaster>> rayCasters;  // top row first
    float addRotateTime = 0.0f;
    float spinStartDelay = 0.0f;
    float spinStartRandomize = 0.0f;  // percent, 0..20
    int spinSpeedMultiplier = 1;
    bool randomStartPosition = false;
    float tileSizeY = 3.13f;
    float gapY = 0.35f;
    bool baseLink = false;
    bool simulate = false;
    int simPos = 0;
    bool debugreel = false;
    int maxWindowSize = 5;
    bool useDeformer = false;      // plain tiles bend their pictures to the drum (IconSpriteDeformerMesh)
    std::string orderJsonString;   // SetOrderFromJson's input
    std::vector<Triple> triples;   // CreateTriples

    SlotGroupBehavior() = default;
    SlotGroupBehavior(const SlotGroupBehavior&) = default;

    // Builds the ring of copies of `tileTemplate` (a plain tile with a sprite renderer and a box
    // collider of the tile's size when none is given); tiles 0, 1, 2 … show the strip from its start.
    void CreateSlotCylinder(SlotIconList sprites, int tileCount,
                            const engine::GameObject* tileTemplate = nullptr);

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
    // One turn to `nextOrderPosition` (-1: none yet; the drum turns whole strips until SetNextOrder
    // gives one); `rotCallBack` once settled there.
    void NextRotateCylinderEase(const TurnSettings& turn, int nextOrderPosition, std::function<void()> rotCallBack);
    // One full strip length of turning over `rotTime`, then `completeCallBack`.
    void RecurRotation(float rotTime, std::function<void()> completeCallBack);
    // Cancels the drum's tweens without their completion and breaks the turn's sequence. The drum
    // lands on the nearest whole stop not behind the turn's start, so the probes read that stop.
    void CancelRotation();
    bool IsTurning() const { return turning_; }

    int CurrOrderPosition() const { return currOrder_; }
    int NextOrderPosition() const { return nextOrder_; }
    void SetNextOrder(int r) {
        if (nextOrder_ == -1) nextOrder_ = r;
    }
    // The strip index at the cursor (wrapping); the cursor then moves on.
    int GetNextSymb();
    float GetAngleToNextSymb(int position) const;
    float AnglePerTileDeg() const { return anglePerTileDeg_; }
    float AnglePerTileRad() const { return anglePerTileRad_; }
    float Radius() const { return radius_; }
    int TileCount() const { return static_cast<int>(tiles_.size()); }
    int WindowSize() const { return static_cast<int>(rayCasters.size()); }
    int TopSector() const { return topSector_; }
    const engine::GameObject* TilesGroup() const { return drum_.get(); }
    // The drum's turn about its horizontal axis, degrees in [0, 360); positive turns tiles up.
    double DrumAngle() const { return drumAngle_; }
    // Counts every move of the drum and every symbol given to a tile: the same count, the same window.
    std::uint64_t ChangeCount() const { return changes_; }
    // Where probe `row` (0 = top) belongs on a drum of `tileCount` tiles with `windowSize` probes,
    // in the reel's own space (scene data for probes made by code).
    engine::Vector3 DefaultRaycasterPosition(int row, int windowSize, int tileCount) const;
    // Probes "RayCaster1".."RayCasterN" under the reel at those places, top row first.
    void MakeDefaultRaycasters(int rows, int tileCount);

    // The tile under probe `row` (0 = top), or nothing.
    SlotSymbol* GetSymbol(int row) const;
    // The symbol id under probe `row`, -1 when no tile is there.
    int ProbeSymbolId(int row) const;
    bool HasSymbolInAnyRayCaster(int symbID, std::vector<SlotSymbol*>& list) const;
    std::vector<float> GetReelSymbHitPropabilities(int iconsCount) const;
    const std::vector<float>& SymbProbabilities() const { return probabilities_; }
    const std::vector<engine::Handle<SlotSymbol>>& Tiles() const { return tiles_; }
    const std::vector<engine::Handle<RayCaster>>& RayCasters() const { return rayCasters; }

    // Validation of the settings.
    void Validate();

    // Setup aids (the reel's settings view).
    bool CheckRaycasters() const;
    void SetDefaultChildRaycasters();
    int GetRaycasterIndex(const RayCaster* probe) const;
    void SetReelGrid(const std::vector<std::string>& names, const std::vector<SlotIcon>* icons = nullptr);
    std::string OrderToJsonString() const;
    bool SetOrderFromJson(int iconsCount);
    std::string OrderTostring() const;
    void CreateTriples();
    Triple GetRandomTriple() const;
    // The refill with a log line per refilled tile.
    void WrapSymbolTape1(float dA);

private:
    float startAngleRad(int windowSize, float stepRad, float radius) const;
    engine::GameObject* makeTile(const engine::GameObject* tileTemplate, const std::string& label);
    void setTile(int sector, int stripIndex);
    void WrapSymbolTape(float dA, bool log = false);
    // After a main or recurring turn of `dA` degrees: refills for it and moves the top sector on.
    int advance(float dA);
    void TurnDrum(float dDeg);
    static std::function<void(float)> drumTurner(engine::Handle<SlotGroupBehavior> reel, float refillUpTo = 0.0f);
    void placeDrum();
    void restDrum();
    void SignTopSymbol() const;
    void finishTurn();
    void recurUntilTarget(float rotTime, std::function<void()> next);

    SlotIconList sprites_;
    std::vector<engine::Handle<SlotSymbol>> tiles_;
    engine::Handle<engine::GameObject> drum_;
    std::vector<float> probabilities_;
    float anglePerTileDeg_ = 12.0f;
    float anglePerTileRad_ = 0.0f;
    float radius_ = 0.0f;
    double drumAngle_ = 0.0;  // kept in double so long play does not drift the drum off its stops
    int windowSize_ = 0;
    int topSector_ = 0;
    int tempSectors_ = 0;
    int lastChanged_ = -1;
    int filled_ = 0;  // how many sectors above the top sector lastChanged is, in this turn's walk
    int next_ = 0;
    int currOrder_ = 0;
    int nextOrder_ = -1;
    int stripPos_ = 0;      // the strip position the top sector stands for
    double turned_ = 0.0;   // degrees turned down since the top sector last moved on
    bool turning_ = false;
    std::uint64_t changes_ = 0;
    TweenSeq tS;
};

}  // namespace Spinwell
