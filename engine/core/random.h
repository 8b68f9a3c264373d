#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Source of uniform 32-bit values behind Random; replace it in tests to script outcomes.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t next() = 0;
    virtual void seed(std::uint32_t seed) = 0;
};

// The engine's uniform generator (main thread): simulated bets, reel timing, sampled statistics.
class Random {
public:
    // Uniform float in [min, max], both ends included (bounds may come in either order).
    static float range(float min, float max);
    // Uniform integer in [min, max); min when both are equal; (max, min] when max < min.
    static int range(int min, int max);
    // Uniform float in [0, 1].
    static float value();
    static void initState(std::uint32_t seed);
    // Replaces the source; returns the previous one. nullptr restores a fresh default source.
    static std::unique_ptr<RandomSource> setSource(std::unique_ptr<RandomSource> source);
};

// Installs a source for one scope (tests) and puts the previous one back.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(std::unique_ptr<RandomSource> source)
        : previous_(Random::setSource(std::move(source))) {}
    ~ScopedRandomSource() { Random::setSource(std::move(previous_)); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    std::unique_ptr<RandomSource> previous_;
};

// Returns the given raw values in turn, cycling (tests).
class SequenceRandomSource : public RandomSource {
public:
    explicit SequenceRandomSource(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t next() override {
        if (values_.empty()) return 0;
        std::uint32_t v = values_[index_ % values_.size()];
        ++index_;
        return v;
    }
    void seed(std::uint32_t) override { index_ = 0; }

private:
    std::vector<std::uint32_t> values_;
    std::size_t index_ = 0;
};

// Cryptographic randomness for ids and nonces (OpenSSL). Throws std::runtime_error if the
// system source fails, rather than handing out predictable bytes.
class SecureRandom {
public:
    static std::vector<std::uint8_t> bytes(std::size_t count);
    // Lower-case hex of `count` random bytes.
    static std::string hex(std::size_t count);
    // Random (version 4) UUID text.
    static std::string uuid();
};

}  // namespace engine
