/*
 * Pins the behaviour of the random number streams: a seeded stream whose output follows from its
 * seed alone, a scripted stream that hands out queued values and then falls back to a seeded one,
 * and a service that keeps one stream per name. Determinism is checked by building two sources
 * from the same seed and comparing their draws. Each draw advances its stream, so both sides must
 * make the same calls in the same order. Golden numbers additionally tie the seeded output and the
 * name-to-seed mapping to exact values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/random.h"

namespace {

// Takes the stream by reference, so a second call on the same stream carries on where the first
// stopped. The upper bound is exclusive, as in range() itself.
std::vector<int> draw(plat::RandomStream& s, int n, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(s.range(lo, hi));
    return out;
}

TEST(SeededRandomStream, SameSeedSameNumbers) {
    plat::SeededRandomStream a(42), b(42), c(43);
    const auto x = draw(a, 50, 0, 100);
    EXPECT_EQ(x, draw(b, 50, 0, 100));
    // The seeds are constants, so this inequality comes out the same in every run and cannot fail
    // by chance.
    EXPECT_NE(x, draw(c, 50, 0, 100));
}

TEST(SeededRandomStream, EngineIsTheStandardOne) {
    // The standard fixes the 10000th output of a default-constructed mt19937_64.
    std::mt19937_64 engine;
    // Skips 9999 outputs so that the call below yields the 10000th.
    engine.discard(9999);
    EXPECT_EQ(engine(), 9981545732273789042ull);
}

TEST(SeededRandomStream, PortableGoldenValues) {
    // mt19937_64 is fixed by the standard and the mapping is ours, so these never change between
    // compilers or standard libraries. If this fails, the mapping changed, and with it every
    // recorded seed and replay.
    plat::SeededRandomStream s(12345);
    EXPECT_EQ(draw(s, 8, 0, 100), (std::vector<int>{46, 21, 85, 54, 96, 45, 8, 36}));
    // A fresh stream with the same seed, because the eight draws above have already advanced the
    // first one.
    plat::SeededRandomStream wide(12345);
    EXPECT_EQ(draw(wide, 4, -1000000000, 1000000000),
              (std::vector<int>{274460346, -181721479, 435052285, -431566046}));
    plat::SeededRandomStream f(12345);
    EXPECT_EQ(f.rangeFloat(0.0f, 1.0f), 0.357629746f);
    EXPECT_EQ(f.rangeFloat(0.0f, 1.0f), 0.40044263f);
    EXPECT_EQ(plat::RandomService::streamSeed(20260101, "combat"), 13489846052592666553ull);
    // These values depend on the default seed, the name-to-seed mapping and the range mapping
    // together, so a change to any of the three shows up here.
    auto service = plat::RandomService::makeFixed();
    EXPECT_EQ(draw(service->stream("combat"), 6, 0, 100), (std::vector<int>{99, 28, 0, 47, 87, 24}));
}

TEST(SeededRandomStream, RangeStaysInBounds) {
    plat::SeededRandomStream s(7);
    struct Case {
        int lo, hi;
    };
    // The width of INT_MIN to INT_MAX is 4294967295, which does not fit in an int, so the mapping
    // has to compute it in a wider or unsigned type. {0, 1} and {INT_MAX - 1, INT_MAX} each allow
    // a single result, their lower bound.
    const Case cases[] = {{0, 100}, {1, 100}, {0, 1}, {-5, 5}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX},
                          {-3, -1}};
    for (const auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = s.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
        }
    }
}

TEST(SeededRandomStream, EmptyRangeReturnsMinAndConsumesNothing) {
    plat::SeededRandomStream a(9), b(9);
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
    // Only a has made the two empty calls, so equal results here show that those calls left its
    // engine untouched.
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    EXPECT_EQ(a.range(3, 4), 3);  // a range of one value still draws
    EXPECT_EQ(b.range(3, 4), 3);
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(SeededRandomStream, CoversWholeRangeEvenly) {
    plat::SeededRandomStream s(1);
    std::map<int, int> counts;
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[s.range(0, 6)];
    // The loop below sees only values that occurred, so a value that was never drawn has to be
    // caught by this count.
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [value, count] : counts) {
        // Each value is expected 10000 times, give or take 1000. The standard deviation is about
        // 91, so the tolerance is wide, and the fixed seed makes the result repeatable.
        EXPECT_NEAR(count, n / 6, n / 60) << "value " << value;
    }
}

TEST(SeededRandomStream, RangeFloatInclusiveAndDeterministic) {
    plat::SeededRandomStream a(3), b(3);
    for (int i = 0; i < 5000; ++i) {
        const float v = a.rangeFloat(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        ASSERT_EQ(v, b.rangeFloat(-1.5f, 2.5f));
    }
    EXPECT_EQ(a.rangeFloat(4.0f, 4.0f), 4.0f);
    const float r = a.rangeFloat(3.0f, 1.0f);  // reversed: between the two
    EXPECT_GE(r, 1.0f);
    EXPECT_LE(r, 3.0f);
}

TEST(ScriptedRandomStream, PopsScriptedValuesInOrder) {
    plat::ScriptedRandomStream s;
    // Whole numbers and floats wait in separate queues: the float draws in between do not disturb
    // the order of 95, 10, 0.
    s.pushInts({95, 10, 0});
    s.pushFloats({0.25f, 1.0f});
    EXPECT_EQ(s.range(0, 100), 95);
    EXPECT_EQ(s.rangeFloat(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(s.range(1, 100), 10);
    EXPECT_EQ(s.intsLeft(), 1u);
    EXPECT_EQ(s.range(0, 3), 0);
    EXPECT_EQ(s.rangeFloat(0.0f, 1.0f), 1.0f);  // the inclusive upper end is allowed
    EXPECT_EQ(s.fallbackDraws(), 0);
    EXPECT_TRUE(s.errors().empty());
}

TEST(ScriptedRandomStream, OutOfRangeScriptIsLoud) {
    struct Case {
        int value, lo, hi;
        const char* message;
    };
    const Case cases[] = {
        {100, 0, 100, "scripted whole number 100 is outside the range [0, 100)"},
        {0, 1, 100, "scripted whole number 0 is outside the range [1, 100)"},
        {-1, 0, 3, "scripted whole number -1 is outside the range [0, 3)"},
    };
    for (const auto& c : cases) {
        plat::ScriptedRandomStream s;
        s.pushInt(c.value);
        try {
            s.range(c.lo, c.hi);
            // Without this, a call that wrongly accepted the value would skip the catch block and
            // its message check.
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The error is recorded as well as thrown, so it can still be found if a caller swallows
        // the exception. The assertion also guards the index below.
        ASSERT_EQ(s.errors().size(), 1u);
        EXPECT_NE(s.errors()[0].find(c.message), std::string::npos);
    }
    plat::ScriptedRandomStream f;
    f.pushFloat(1.5f);
    EXPECT_THROW(f.rangeFloat(0.0f, 1.0f), std::logic_error);
    ASSERT_EQ(f.errors().size(), 1u);
    EXPECT_NE(f.errors()[0].find("scripted float 1.5 is outside the range [0, 1]"), std::string::npos);
}

TEST(ScriptedRandomStream, EmptyRangeDoesNotConsumeScript) {
    plat::ScriptedRandomStream s;
    s.pushInt(7);
    // The queued 7 lies outside this range, yet nothing is thrown because an empty range returns
    // its minimum without looking at the script.
    EXPECT_EQ(s.range(4, 4), 4);
    EXPECT_EQ(s.intsLeft(), 1u);
    EXPECT_EQ(s.range(0, 10), 7);
}

TEST(ScriptedRandomStream, FallsBackToSeededStreamWhenEmpty) {
    plat::ScriptedRandomStream s(99);
    plat::SeededRandomStream reference(99);
    s.pushInt(5);
    EXPECT_EQ(s.range(0, 10), 5);
    // The reference has not drawn yet, so a match means the scripted 5 did not advance the
    // fallback stream.
    EXPECT_EQ(s.range(0, 1000), reference.range(0, 1000));
    EXPECT_EQ(s.rangeFloat(0.0f, 1.0f), reference.rangeFloat(0.0f, 1.0f));
    EXPECT_EQ(s.fallbackDraws(), 2);
}

TEST(RandomService, FixedServiceIsDeterministicPerName) {
    auto a = plat::RandomService::makeFixed(5);
    auto b = plat::RandomService::makeFixed(5);
    // Creation order does not matter: each stream's seed depends on its name only.
    const auto combatA = draw(a->stream("combat"), 20, 0, 100);
    const auto cosmeticB = draw(b->stream("cosmetic"), 20, 0, 100);
    EXPECT_EQ(draw(b->stream("combat"), 20, 0, 100), combatA);
    EXPECT_EQ(draw(a->stream("cosmetic"), 20, 0, 100), cosmeticB);
    EXPECT_NE(combatA, cosmeticB);
    // A named stream can be rebuilt without a service from the service seed and the name.
    plat::SeededRandomStream manual(plat::RandomService::streamSeed(5, "combat"));
    EXPECT_EQ(draw(manual, 20, 0, 100), combatA);
}

TEST(RandomService, StreamsAreIndependent) {
    auto a = plat::RandomService::makeFixed(5);
    auto b = plat::RandomService::makeFixed(5);
    a->stream("cosmetic").range(0, 100);  // an extra cosmetic draw in one run only
    a->stream("cosmetic").rangeFloat(0, 1);
    // If the names shared one engine, the two extra draws above would shift the combat numbers of
    // the first service.
    EXPECT_EQ(draw(a->stream("combat"), 20, 0, 100), draw(b->stream("combat"), 20, 0, 100));
}

TEST(RandomService, SameNameSameStream) {
    auto s = plat::RandomService::makeFixed();
    // Compares addresses: a lookup has to return the existing stream, since a new one would
    // restart its sequence.
    EXPECT_EQ(&s->stream("ai"), &s->stream("ai"));
    EXPECT_NE(&s->stream("ai"), &s->stream("combat"));
}

TEST(RandomService, SetStreamAndScript) {
    auto s = plat::RandomService::makeFixed();
    // The returned reference is the stream now installed under the name, so values pushed
    // afterwards reach later lookups.
    auto& scripted = s->script("combat");
    scripted.pushInts({3, 4});
    EXPECT_EQ(s->stream("combat").range(0, 10), 3);
    EXPECT_EQ(s->stream("combat").range(0, 10), 4);

    auto own = std::make_unique<plat::ScriptedRandomStream>();
    own->pushInt(8);
    s->setStream("ai", std::move(own));
    EXPECT_EQ(s->stream("ai").range(0, 10), 8);

    s->setStream("ai", nullptr);  // forget: next use creates a seeded stream again
    // The replacement must begin at the first draw of the seed derived from the name, with no
    // trace of the scripted stream.
    plat::SeededRandomStream reference(
        plat::RandomService::streamSeed(plat::RandomService::kDefaultTestSeed, "ai"));
    EXPECT_EQ(s->stream("ai").range(0, 1000), reference.range(0, 1000));
}

TEST(RandomService, ReseedForgetsStreamsAndBecomesDeterministic) {
    auto real = plat::RandomService::makeTimeSeeded();
    EXPECT_FALSE(real->isFixed());
    // This value is left unused on purpose: if reseed() kept the scripted stream, the first combat
    // draw below would be 1 instead of the seeded number.
    real->script("combat").pushInt(1);
    real->reseed(77);
    EXPECT_TRUE(real->isFixed());
    auto fixed = plat::RandomService::makeFixed(77);
    EXPECT_EQ(draw(real->stream("combat"), 10, 0, 100), draw(fixed->stream("combat"), 10, 0, 100));
}

TEST(RandomService, TimeSeededStreamsDiffer) {
    auto s = plat::RandomService::makeTimeSeeded();
    // Two names and two services: with 64-bit seeds a collision of 20 draws is practically impossible.
    auto t = plat::RandomService::makeTimeSeeded();
    const auto x = draw(s->stream("ai"), 20, 0, 1000000);
    EXPECT_NE(x, draw(s->stream("combat"), 20, 0, 1000000));
    // The name is the same on both sides, so only the seeds of the two services can make the draws
    // differ.
    EXPECT_NE(x, draw(t->stream("ai"), 20, 0, 1000000));
}

}  // namespace
