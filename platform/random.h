// Random numbers: named, seedable streams.
//
// Game code draws through plat::random("combat").range(0, 100) (services.h). Each purpose has its
// own stream ("combat" for hit and crit rolls, "cosmetic" for floating-text offsets and the like,
// "ai" for decision lists, ...), so a test that scripts combat rolls is not disturbed when a
// cosmetic draw is added or removed.
//
//   range(min, max)       a whole number from [min, max); when max <= min it returns min and
//                         consumes nothing (no choice is made), like the engine.
//   rangeFloat(min, max)  a float from [min, max], both ends included; min + (max - min) * u with
//                         u in [0, 1], so reversed bounds give a value between them.
//
// SeededRandomStream runs std::mt19937_64 (its output is fixed by the standard) through our own
// unbiased mapping (rejection sampling; floats from 24 random bits), so a seed gives the same
// numbers with every compiler and standard library.
//
// ScriptedRandomStream is for tests: push the exact numbers the code under test must draw.
//     auto& s = services.randomService().script("combat");   // see services.h
//     s.pushInts({95, 10});     // hit roll 95, crit roll 10
//     s.pushFloat(0.5f);
// Each draw pops the next scripted value of its kind. A scripted whole number outside [min, max)
// (or a float outside [min, max]) is a wrong script: the draw throws std::logic_error naming the
// value and the range, and the message is also kept in errors(), because game code that catches
// everything (a computer turn) would otherwise swallow it; check EXPECT_TRUE(s.errors().empty()).
// When a queue is empty the stream falls back to a seeded stream; fallbackDraws() counts those.
//
// RandomService owns the named streams; a stream is created on first use. The real service seeds
// new streams from the clock; the fixed one from its seed plus a hash of the stream's name (FNV-1a,
// not std::hash), so streams are independent and deterministic. reseed(seed) forgets every stream,
// scripted ones included, and from then on seeds deterministically from `seed`. A reference
// returned by stream() stays valid until that name is replaced by setStream() or reseed() runs.
//
// Tests: tests/platform/test_random.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class RandomStream {
  public:
    virtual ~RandomStream() = default;
    virtual int range(int minInclusive, int maxExclusive) = 0;
    virtual float rangeFloat(float minInclusive, float maxInclusive) = 0;
};

class SeededRandomStream : public RandomStream {
  public:
    explicit SeededRandomStream(std::uint64_t seed);
    int range(int minInclusive, int maxExclusive) override;
    float rangeFloat(float minInclusive, float maxInclusive) override;
    void reseed(std::uint64_t seed);

  private:
    std::mt19937_64 engine_;
};

class ScriptedRandomStream : public RandomStream {
  public:
    explicit ScriptedRandomStream(std::uint64_t fallbackSeed = 0);

    void pushInt(int value) { ints_.push_back(value); }
    void pushInts(std::initializer_list<int> values) { ints_.insert(ints_.end(), values); }
    void pushFloat(float value) { floats_.push_back(value); }
    void pushFloats(std::initializer_list<float> values) { floats_.insert(floats_.end(), values); }

    std::size_t intsLeft() const { return ints_.size(); }
    std::size_t floatsLeft() const { return floats_.size(); }
    int fallbackDraws() const { return fallbackDraws_; }
    const std::vector<std::string>& errors() const { return errors_; }

    int range(int minInclusive, int maxExclusive) override;
    float rangeFloat(float minInclusive, float maxInclusive) override;

  private:
    [[noreturn]] void fail(std::string message);
    std::deque<int> ints_;
    std::deque<float> floats_;
    SeededRandomStream fallback_;
    int fallbackDraws_ = 0;
    std::vector<std::string> errors_;
};

class RandomService {
  public:
    static constexpr std::uint64_t kDefaultTestSeed = 20260101;

    // New streams seeded from the clock (the game).
    static std::unique_ptr<RandomService> makeTimeSeeded();
    // New streams seeded from `seed` and the stream name (tests, headless runs).
    static std::unique_ptr<RandomService> makeFixed(std::uint64_t seed = kDefaultTestSeed);

    RandomStream& stream(std::string_view name);
    // Replaces (or, with nullptr, forgets) the stream of that name.
    void setStream(std::string name, std::unique_ptr<RandomStream> stream);
    // The ScriptedRandomStream of `name`: the one already installed, or a fresh one (its fallback
    // seeded like a new stream).
    ScriptedRandomStream& script(std::string name);
    void reseed(std::uint64_t seed);

    bool isFixed() const { return fixed_; }
    // The seed a new stream of this name gets from a fixed service with base seed `seed`.
    static std::uint64_t streamSeed(std::uint64_t seed, std::string_view name);

  private:
    RandomService(bool fixed, std::uint64_t seed) : fixed_(fixed), seed_(seed) {}
    std::uint64_t seedFor(std::string_view name);

    bool fixed_;
    std::uint64_t seed_;
    std::uint64_t created_ = 0;
    std::map<std::string, std::unique_ptr<RandomStream>, std::less<>> streams_;
};

}  // namespace plat
