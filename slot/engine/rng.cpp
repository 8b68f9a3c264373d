#include "slot/engine/rng.h"

#include <exception>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace Spinwell {

namespace {

// A fresh seed for every slot start, so two sessions never replay the same spins.
std::uint32_t freshSeed() {
    try {
        const auto bytes = engine::SecureRandom::bytes(4);
        return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
               (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("slot generator seed from the system source failed: ") + e.what());
        return std::random_device{}();
    }
}

}  // namespace

RNG::RNG(RNGType rngType, std::vector<ReelData> reelsData) : RNG(rngType, std::move(reelsData), freshSeed()) {}

RNG::RNG(RNGType rngType, std::vector<ReelData> reelsData, std::uint32_t mtSeed)
    : rngType_(rngType), reelsData_(std::move(reelsData)), randSymb_(reelsData_.size(), 0) {
    if (rngType_ == RNGType::MersenneTwister) {
        randomMT_.emplace(mtSeed);
        updateRNGAction_ = &RNG::MTRNGUpdate;
    } else {
        updateRNGAction_ = &RNG::EngineRNGUpdate;
    }
}

void RNG::setEngineRange(EngineRange range) { engineRange_ = std::move(range); }

void RNG::Update() { (this->*updateRNGAction_)(); }

// One stop per reel from `draw(reel, length)`; a reel without a strip stays at 0.
template <class Draw>
void RNG::drawStops(Draw draw) {
    for (std::size_t i = 0; i < reelsData_.size(); ++i) {
        const int length = reelsData_[i].Length();
        if (length < 1) {
            randSymb_[i] = 0;
            continue;
        }
        rand_ = draw(i, length);
        randSymb_[i] = rand_;
    }
}

void RNG::EngineRNGUpdate() {
    drawStops([this](std::size_t reel, int length) {
        int value = engineRange_ ? engineRange_(0, length) : engine::Random::range(0, length);
        // A replaced source must still land on the strip.
        if (value < 0 || value >= length) {
            engine::Log::error("randSymb out of strip: reel " + std::to_string(reel) + " position " +
                               std::to_string(value) + " length " + std::to_string(length));
            value = ((value % length) + length) % length;
        }
        return value;
    });
}

void RNG::MTRNGUpdate() {
    // Called on a generator of the engine kind, it makes its own twister instead of reading none.
    if (!randomMT_) randomMT_.emplace(freshSeed());
    drawStops([this](std::size_t, int length) { return drawBelowMT(length); });
}

// Uniform in [0, length): rejection over the full 32-bit output so no position is favoured.
int RNG::drawBelowMT(int length) {
    const std::uint64_t range = static_cast<std::uint64_t>(length);
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % range);
    std::uint64_t value;
    do {
        value = randomMT_->RandomInt();
    } while (value >= limit);
    return static_cast<int>(value % range);
}

}  // namespace Spinwell
