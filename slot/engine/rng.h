#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "slot/engine/random_mt.h"

namespace Spinwell {

enum class RNGType { EngineDefault, MersenneTwister };

// One reel's strip: symbol ids from top to bottom.
struct ReelData {
    std::vector<int> symbOrder;

    ReelData() = default;
    explicit ReelData(std::vector<int> order) : symbOrder(std::move(order)) {}
    int Length() const { return static_cast<int>(symbOrder.size()); }
};

// Stop positions, one per reel, redrawn by every update step from the configured generator.
class RNG {
public:
    // Uniform integer in [lo, hiExclusive); the engine's own generator (engine::Random) unless replaced.
    using EngineRange = std::function<int(int lo, int hiExclusive)>;

    RNG(RNGType rngType, std::vector<ReelData> reelsData);
    // The Mersenne Twister kind starts from `mtSeed` instead of a fresh seed (tests, replays).
    RNG(RNGType rngType, std::vector<ReelData> reelsData, std::uint32_t mtSeed);

    using UpdateAction = void (RNG::*)();

    const std::vector<int>& GetRandSymbols() const { return randSymb_; }
    void Update();  // the per-frame step: runs UpdateRNGAction, which redraws every reel's stop
    // The update method of the configured kind (EngineRNGUpdate or MTRNGUpdate).
    UpdateAction UpdateRNGAction() const { return updateRNGAction_; }

    RNGType rngType() const { return rngType_; }
    const std::vector<ReelData>& reelsData() const { return reelsData_; }
    int rand() const { return rand_; }  // the last drawn value
    const std::optional<RandomMT>& randomMT() const { return randomMT_; }

    // Replaces the engine-default source (tests). An empty function restores the engine's.
    void setEngineRange(EngineRange range);

    void EngineRNGUpdate();
    void MTRNGUpdate();

private:
    template <class Draw>
    void drawStops(Draw draw);
    int drawBelowMT(int length);

    RNGType rngType_;
    std::vector<ReelData> reelsData_;
    std::vector<int> randSymb_;
    std::optional<RandomMT> randomMT_;
    UpdateAction updateRNGAction_ = nullptr;
    EngineRange engineRange_;
    int rand_ = 0;
};

}  // namespace Spinwell
