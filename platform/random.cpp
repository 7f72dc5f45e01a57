/*
 * Turns one base seed and a stream name into a per-stream seed, and turns a generator's raw 64-bit
 * output into bounded numbers. The service looks a name up in its map and, on a miss, builds a
 * seeded stream from that derived seed. A scripted stream sits in the same map behind the same
 * interface, and hands a draw to its own seeded fallback when the matching queue is empty.
 * Changing the hash, the mixing or the mapping changes the numbers a fixed seed yields.
 */
#include "platform/random.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "platform/text.h"

namespace plat {

namespace {

// Shifts, xors and odd multipliers are each reversible modulo 2^64, so different inputs never
// collide, and close inputs such as seeds 1 and 2 come out far apart.
std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t fnv1a64(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // Reading bytes as unsigned char keeps those above 127 from being sign-extended, which would
    // make the hash depend on whether the platform's char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::string describeRange(int minInclusive, int maxExclusive) {
    return fmt::format("[{}, {})", minInclusive, maxExclusive);
}

}  // namespace

// ---- SeededRandomStream ----

SeededRandomStream::SeededRandomStream(std::uint64_t seed) : engine_(seed) {}

void SeededRandomStream::reseed(std::uint64_t seed) {
    engine_.seed(seed);
}

int SeededRandomStream::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting because the full int range spans 4294967295, which would overflow
    // int.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Reject the top 2^64 mod span values so every result is equally likely.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // 2^64 itself does not fit the type, hence max % span + 1. For span 10 that is 5 + 1 = 6, so
    // the top 6 values are redrawn; for span 8 it is 7 + 1 = 8, which the outer % turns into 0, so
    // none are.
    const std::uint64_t excess = (max % span + 1) % span;  // 2^64 mod span
    std::uint64_t x = engine_();
    while (x > max - excess) x = engine_();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(x % span));
}

float SeededRandomStream::rangeFloat(float minInclusive, float maxInclusive) {
    // 24 random bits give u in [0, 1] with both ends reachable.
    const double u = static_cast<double>(engine_() >> 40) / 16777215.0;
    const double lo = minInclusive, hi = maxInclusive;
    float r = static_cast<float>(lo + (hi - lo) * u);
    const float a = std::min(minInclusive, maxInclusive), b = std::max(minInclusive, maxInclusive);
    // Rounding the double to float can land just outside the bounds. They are sorted first because
    // std::clamp requires low <= high and callers may pass them reversed.
    return std::clamp(r, a, b);
}

// ---- ScriptedRandomStream ----

ScriptedRandomStream::ScriptedRandomStream(std::uint64_t fallbackSeed) : fallback_(fallbackSeed) {}

void ScriptedRandomStream::fail(std::string message) {
    errors_.push_back(message);
    throw std::logic_error(message);
}

int ScriptedRandomStream::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    if (ints_.empty()) {
        ++fallbackDraws_;
        return fallback_.range(minInclusive, maxExclusive);
    }
    const int v = ints_.front();
    // Popped before the check, so a rejected value is used up and the next draw sees the one after
    // it.
    ints_.pop_front();
    if (v < minInclusive || v >= maxExclusive) {
        fail(fmt::format("ScriptedRandomStream: scripted whole number {} is outside the range {}", v,
                         describeRange(minInclusive, maxExclusive)));
    }
    return v;
}

float ScriptedRandomStream::rangeFloat(float minInclusive, float maxInclusive) {
    if (floats_.empty()) {
        ++fallbackDraws_;
        return fallback_.rangeFloat(minInclusive, maxInclusive);
    }
    const float v = floats_.front();
    floats_.pop_front();
    const float a = std::min(minInclusive, maxInclusive), b = std::max(minInclusive, maxInclusive);
    // Written as a negated test so that a scripted NaN, for which both comparisons are false, is
    // rejected too.
    if (!(v >= a && v <= b)) {
        fail(fmt::format("ScriptedRandomStream: scripted float {} is outside the range [{}, {}]",
                         formatFloat(v), formatFloat(minInclusive), formatFloat(maxInclusive)));
    }
    return v;
}

// ---- RandomService ----

std::unique_ptr<RandomService> RandomService::makeTimeSeeded() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<RandomService>(new RandomService(false, ns));
}

std::unique_ptr<RandomService> RandomService::makeFixed(std::uint64_t seed) {
    return std::unique_ptr<RandomService>(new RandomService(true, seed));
}

std::uint64_t RandomService::streamSeed(std::uint64_t seed, std::string_view name) {
    return splitmix64(seed ^ splitmix64(fnv1a64(name)));
}

std::uint64_t RandomService::seedFor(std::string_view name) {
    // Depends on nothing but base seed and name, so the order in which streams are first used does
    // not matter.
    if (fixed_) return streamSeed(seed_, name);
    // Clock at service creation, the current clock and a counter: distinct even within one tick.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ns =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    return streamSeed(seed_ ^ splitmix64(ns + ++created_), name);
}

RandomStream& RandomService::stream(std::string_view name) {
    auto it = streams_.find(name);
    if (it == streams_.end()) {
        it = streams_.emplace(std::string(name), std::make_unique<SeededRandomStream>(seedFor(name))).first;
    }
    return *it->second;
}

void RandomService::setStream(std::string name, std::unique_ptr<RandomStream> stream) {
    if (!stream) {
        // The next stream() call for this name builds a new one; under a fixed service it starts
        // the same sequence over.
        streams_.erase(name);
        return;
    }
    streams_[std::move(name)] = std::move(stream);
}

ScriptedRandomStream& RandomService::script(std::string name) {
    // Asking twice gives the same script, so a test that pushes values and later checks what is
    // left reads one stream, not a fresh empty one.
    if (auto it = streams_.find(name); it != streams_.end()) {
        // A stream of another kind under this name fails the cast and is replaced below, which
        // ends references to it.
        if (auto* existing = dynamic_cast<ScriptedRandomStream*>(it->second.get())) return *existing;
    }
    auto s = std::make_unique<ScriptedRandomStream>(seedFor(name));
    // Taken before the pointer is moved; the move transfers ownership but leaves the object where
    // it is.
    ScriptedRandomStream& ref = *s;
    setStream(std::move(name), std::move(s));
    return ref;
}

void RandomService::reseed(std::uint64_t seed) {
    streams_.clear();
    fixed_ = true;
    seed_ = seed;
}

}  // namespace plat
