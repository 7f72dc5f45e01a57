// Web requests: form encoding, the address rule, and a routine awaiting a transfer through the
// test double (answers, failures, error statuses, time-outs, an owner that goes away) and the
// real curl transport (a refused connection on loopback).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "platform/guid.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/web.h"
#include "platform/web_curl.h"
#include "platform/world.h"

namespace {

using plat::FakeWeb;
using plat::WebRequest;

// An empty component, there only to own the routines that the tests start.
class WebHost : public plat::Component {
    GW_COMPONENT(WebHost, plat::Component)
};

struct WebFixture : ::testing::Test {
    plat::TestServices services;
    plat::World world;
    plat::HeadlessRunner runner{world};
    WebHost* host = nullptr;

    // The component type is registered before the first one is added to an object.
    void SetUp() override {
        plat::registerComponent<WebHost>();
        host = world.create("Host")->addComponent<WebHost>();
    }
};

// Sends and notes the frame in which the routine went on.
plat::Routine sendAndNote(std::shared_ptr<WebRequest> r, long long* resumedAt) {
    // Suspends until the request has ended, whether by answer or failure. The frame number is then
    // written through the caller's pointer, so that variable must outlive the routine. Callers
    // preset it to -1, which therefore means "never went on".
    co_await plat::send(r);
    *resumedAt = plat::world().frameCount();
}

// A space becomes "+", so a real plus sign has to become %2B or the two could not be told apart.
// Escaping works on UTF-8 bytes: "ë" is two bytes and gives %C3%AB.
TEST(WebForm, EncodesFieldsInOrderAndEscapesEverythingButUnreserved) {
    plat::WebForm form;
    form.addField("email", "a+b@example.org");
    form.addField("password", "p&ss=w rd%");
    form.addField("all_glyphwright_data", R"({"a":[1]})");
    form.addField("name", "Zoë-_.~");
    EXPECT_EQ(
        form.encoded(),
        "email=a%2Bb%40example.org&password=p%26ss%3Dw+rd%25&all_glyphwright_data=%7B%22a%22%3A%5B1%5D%7D"
        "&name=Zo%C3%AB-_.~");
    // Lookup gives back the value as it was added, not its encoded form, and null for an unknown
    // name.
    ASSERT_NE(form.find("password"), nullptr);
    EXPECT_EQ(*form.find("password"), "p&ss=w rd%");
    EXPECT_EQ(form.find("missing"), nullptr);
}

TEST(WebAddress, HttpsAnywhereHttpOnlyOnLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The accepted rows show that the scheme ignores case and that loopback covers more than
    // 127.0.0.1. The refused ones include hosts that merely look like loopback: a longer name
    // starting with those digits, the digits as user name before "@" with the real host after it,
    // and 256, which is no valid octet. The last row has a good scheme but no host.
    const Case cases[] = {
        {"https://games.example.org/api", true},
        {"HTTPS://games.example.org/api", true},
        {"http://127.0.0.1:8080/api", true},
        {"http://127.10.0.3/api", true},
        {"http://localhost:9/api", true},
        {"http://[::1]:8080/api", true},
        {"http://games.example.org/api", false},
        {"http://127.0.0.1.example.org/api", false},
        {"http://127.0.0.1@example.org/api", false},
        {"http://127.0.0.256/api", false},
        {"http://10.0.0.1/api", false},
        {"ftp://127.0.0.1/api", false},
        {"127.0.0.1/api", false},
        {"https:///api", false},
    };
    for (const auto& c : cases) {
        // An empty refusal text means the address is allowed.
        EXPECT_EQ(plat::addressRefusal(c.url).empty(), c.allowed) << c.url;
    }
}

TEST_F(WebFixture, AnAnswerArrivesInTheNextFrameWithItsBody) {
    // The handler runs for the request and can inspect it, so the method is checked here rather
    // than after the answer.
    services.fakeWeb().setHandler([](const WebRequest& r) {
        EXPECT_EQ(r.method(), plat::WebMethod::Put);
        return FakeWeb::Answer::text("saved");
    });
    plat::WebForm form;
    form.addField("account_id", "7");
    auto r = WebRequest::put("https://games.example.org/api/account-data/7", form);
    long long resumedAt = -1;
    host->startRoutine(sendAndNote(r, &resumedAt));
    EXPECT_TRUE(r->isStarted());
    // Starting the routine sends the request, but even an immediate answer is not delivered within
    // the same frame. The step below brings it, and the routine goes on in frame 1.
    EXPECT_FALSE(r->isDone());
    runner.step();
    EXPECT_EQ(resumedAt, 1);
    EXPECT_FALSE(r->transportFailure());
    EXPECT_FALSE(r->errorStatus());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "saved");
    ASSERT_EQ(services.fakeWeb().sent().size(), 1u);
    EXPECT_EQ(services.fakeWeb().sent()[0].body, "account_id=7");
}

TEST_F(WebFixture, FailuresAndErrorStatusesAreTold) {
    struct Case {
        const char* name;
        FakeWeb::Answer answer;
        // The two kinds of failure exclude each other. Without an answer, transport is set and the
        // code is 0; with a 404, only status is set, the body stays readable as text and the error
        // holds the status line.
        bool transport, status;
        long code;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"transport", FakeWeb::Answer::failure("Cannot connect to destination host"), true, false, 0, "",
         "Cannot connect to destination host"},
        {"not found", FakeWeb::Answer::text(R"({"error":"gone"})", 404), false, true, 404,
         R"({"error":"gone"})", "HTTP/1.1 404 Not Found"},
        {"forbidden", FakeWeb::Answer::text("Refused.", 403), false, true, 403, "Refused.",
         "HTTP/1.1 403 Forbidden"},
        {"success", FakeWeb::Answer::text("[]"), false, false, 200, "[]", ""},
    };
    for (const auto& c : cases) {
        // One answer is queued for each request, so every case uses up its own before the next
        // begins.
        services.fakeWeb().queue(c.answer);
        auto r = WebRequest::get("https://games.example.org/api/x");
        long long resumedAt = -1;
        host->startRoutine(sendAndNote(r, &resumedAt));
        runner.step();
        ASSERT_TRUE(r->isDone()) << c.name;
        EXPECT_EQ(r->transportFailure(), c.transport) << c.name;
        EXPECT_EQ(r->errorStatus(), c.status) << c.name;
        EXPECT_EQ(r->responseCode(), c.code) << c.name;
        EXPECT_EQ(r->text(), c.text) << c.name;
        EXPECT_EQ(r->error(), c.error) << c.name;
    }
}

TEST_F(WebFixture, ARequestWithoutAnswerTimesOutOnTheVirtualClock) {
    services.fakeWeb().queue(FakeWeb::Answer::never());
    auto r = WebRequest::get("https://games.example.org/api/slow");
    // Two virtual seconds: the request is still open after 1.5 and has ended after 2.5, without
    // the test waiting in real time.
    r->timeoutSeconds = 2;
    long long resumedAt = -1;
    host->startRoutine(sendAndNote(r, &resumedAt));
    runner.runFor(1.5);
    EXPECT_FALSE(r->isDone());
    runner.runFor(1.0);
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->transportFailure());
    EXPECT_EQ(r->error(), "Timeout was reached");
    // The routine goes on after a time-out too, so a caller has to look at the result and not take
    // resumption for success.
    EXPECT_GT(resumedAt, 0);
}

TEST_F(WebFixture, AnInsecureAddressIsRefusedWithoutSending) {
    auto r = WebRequest::post("http://games.example.org/api/login", {});
    long long resumedAt = -1;
    host->startRoutine(sendAndNote(r, &resumedAt));
    // Ends at once, inside the start: nothing reached the transport.
    EXPECT_TRUE(r->transportFailure());
    EXPECT_NE(r->error().find("https://"), std::string::npos);
    // Frame 0, not -1: the routine ran to its end inside startRoutine(), before any step.
    EXPECT_EQ(resumedAt, 0);
    EXPECT_TRUE(services.fakeWeb().sent().empty());
}

TEST_F(WebFixture, TheTransferEndsEvenWhenItsRoutineOwnerIsGone) {
    FakeWeb::Answer later = FakeWeb::Answer::text("ok");
    // The delay keeps the transfer open past the destruction of the owner, and the 0.2 s run below
    // is long enough for it to finish.
    later.delaySeconds = 0.1;
    services.fakeWeb().queue(later);
    auto r = WebRequest::get("https://games.example.org/api/x");
    long long resumedAt = -1;
    host->startRoutine(sendAndNote(r, &resumedAt));
    world.destroy(&host->gameObject());
    runner.runFor(0.2);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(resumedAt, -1);  // the routine ended with its owner
    EXPECT_EQ(services.fakeWeb().inFlight(), 0u);
}

TEST(Guid, VersionFourTextFromACryptographicSource) {
    // 8-4-4-4-12 lower-case hex digits, version 4, variant 10xx.
    auto wellFormed = [](const std::string& g) {
        // 32 hex digits and four dashes. The dashes follow groups of 8, 4, 4 and 4, which puts
        // them at 8, 13, 18 and 23.
        if (g.size() != 36) return false;
        for (std::size_t i = 0; i < g.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            const bool hex = (g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f');
            if (dash ? g[i] != '-' : !hex) return false;
        }
        // Index 14 opens the third group and holds the version. Index 19 opens the fourth; its top
        // bits 10 leave only 8, 9, a or b.
        return g[14] == '4' && std::string("89ab").find(g[19]) != std::string::npos;
    };
    // A set drops duplicates, so its size falls below 200 if any value repeats.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string g = plat::newGuid();
        EXPECT_TRUE(wellFormed(g)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Not the game's seeded streams: two test services with one seed still give two GUIDs.
    std::string first, second;
    {
        plat::TestServices a(7);
        first = plat::newGuid();
    }
    {
        plat::TestServices b(7);
        second = plat::newGuid();
    }
    EXPECT_NE(first, second);
}

TEST(CurlWeb, ARefusedConnectionIsATransportFailure) {
    plat::CurlWeb web;
    // Port 1 on loopback: nothing listens there on a test machine.
    auto r = WebRequest::get("http://127.0.0.1:1/api/game-data/1");
    r->timeoutSeconds = 5;
    // The transport is driven directly here, without send() or a runner, so the test marks the
    // request as started itself.
    r->markStarted();
    web.start(r);
    // A real-time limit, longer than the request's own five seconds, so that a transfer that never
    // ends fails the test and does not hang it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!r->isDone() && std::chrono::steady_clock::now() < until) {
        web.waitForActivity(50);
        web.poll(0);
    }
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->transportFailure());
    EXPECT_FALSE(r->error().empty());
    // A failed transfer must also leave the transport's list of open ones.
    EXPECT_EQ(web.inFlight(), 0u);
}

}  // namespace
