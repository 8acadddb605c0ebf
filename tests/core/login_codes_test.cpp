// One-time login codes for the desktop page: one use, sixty seconds, a
// bound on how many are held; the links that carry them, and the service
// handing out links whose codes it then redeems.

#include "desktop/login_codes.hpp"
#include "net/secure_random.hpp"
#include "running_service.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <vector>

namespace pelnor::test {
namespace {

using namespace std::chrono_literals;

bool isLowerHex(const std::string& text) {
    return std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

TEST(LoginCodes, ACodeRedeemsOnceWhileItLives) {
    using Offer = std::string (*)(const std::string& code);
    const Offer same = [](const std::string& code) { return code; };
    const Offer other = [](const std::string& code) { return std::string(code.rbegin(), code.rend()); };
    struct Try {
        Offer offer;
        bool redeemed;
    };
    struct Case {
        const char* name;
        std::int64_t afterMicros;  // between the issue and the tries
        std::vector<Try> tries;
    } cases[] = {
        {"fresh, then used", 0, {{same, true}, {same, false}}},
        {"still good at 59.999 s", 59'999'000, {{same, true}}},
        {"still good at 60 s", 60'000'000, {{same, true}}},
        {"expired at 60 s + 1 us", 60'000'001, {{same, false}}},
        {"an unknown code, and the real one still good", 0, {{other, false}, {same, true}}},
        {"one digit short", 0, {{[](const std::string& c) { return c.substr(1); }, false}, {same, true}}},
        {"one digit more", 0, {{[](const std::string& c) { return c + "0"; }, false}, {same, true}}},
        {"the code within a longer text", 0, {{[](const std::string& c) { return "code=" + c; }, false}}},
        {"upper case",
         0,
         {{[](const std::string& c) {
               std::string upper = c;
               for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
               return upper;
           },
           false}}},
        {"empty", 0, {{[](const std::string&) { return std::string(); }, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        LoginCodes codes(clock);
        const std::string code = codes.issue();
        clock.advance(c.afterMicros);
        for (const Try& t : c.tries) EXPECT_EQ(codes.redeem(t.offer(code)), t.redeemed);
    }
}

TEST(LoginCodes, CodesAre128RandomBitsInLowerHex) {
    ManualClock clock;
    LoginCodes codes(clock);
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string code = codes.issue();
        ASSERT_EQ(code.size(), 32u);
        ASSERT_TRUE(isLowerHex(code)) << code;
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(LoginCodes, ManyCodesLiveAtOnceUpToTheBoundThenTheOldestGoes) {
    ManualClock clock;
    LoginCodes codes(clock, 60s, 64);
    std::vector<std::string> issued;
    for (int i = 0; i < 64; ++i) {
        issued.push_back(codes.issue());
        clock.advance(1000);
    }
    // Redeemed in the opposite order: each is found among the others.
    for (auto it = issued.rbegin(); it != issued.rend(); ++it) EXPECT_TRUE(codes.redeem(*it));

    issued.clear();
    for (int i = 0; i < 65; ++i) issued.push_back(codes.issue());
    EXPECT_FALSE(codes.redeem(issued.front()));  // dropped for the 65th
    for (std::size_t i = 1; i < issued.size(); ++i) EXPECT_TRUE(codes.redeem(issued[i])) << i;
}

// Each code lives its own sixty seconds.
TEST(LoginCodes, EachCodeExpiresOnItsOwnClock) {
    ManualClock clock;
    LoginCodes codes(clock);
    const std::string first = codes.issue();
    clock.advance(30'000'000);
    const std::string second = codes.issue();
    clock.advance(30'000'001);
    EXPECT_FALSE(codes.redeem(first));
    EXPECT_TRUE(codes.redeem(second));
}

TEST(LoginLinks, OnlyAWellFormedLoopbackLinkGivesItsCode) {
    const std::string code = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"http://127.0.0.1:8081/login?code=" + code, true},
        {"http://127.0.0.1:1/login?code=" + code, true},
        {"http://127.0.0.1:65535/login?code=" + code, true},
        {"http://127.0.0.1:0/login?code=" + code, false},
        {"http://127.0.0.1:65536/login?code=" + code, false},
        {"http://127.0.0.1:08081/login?code=" + code, false},
        {"http://127.0.0.1:/login?code=" + code, false},
        {"http://127.0.0.1:+8081/login?code=" + code, false},
        {"http://localhost:8081/login?code=" + code, false},
        {"https://127.0.0.1:8081/login?code=" + code, false},
        {"http://127.0.0.1:8081@evil.example/login?code=" + code, false},
        {"http://127.0.0.1:8081/login?code=" + code + "&next=x", false},
        {"http://127.0.0.1:8081/login?code=" + code + "\n", false},
        {"http://127.0.0.1:8081/login?code=" + code.substr(1), false},
        {"http://127.0.0.1:8081/login?code=0123456789ABCDEF0123456789abcdef", false},
        {"http://127.0.0.1:8081/login?code=", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = codeOfLoginLink(c.text);
        EXPECT_EQ(found.has_value(), c.valid);
        EXPECT_EQ(found.value_or(""), c.valid ? code : "");
    }
    EXPECT_EQ(loginLinkFor(8081, code), "http://127.0.0.1:8081/login?code=" + code);
}

TEST(SecureRandom, HexOfTheAskedLengthAndEqualityOfSecrets) {
    EXPECT_EQ(randomHex(0), "");
    const std::string a = randomHex(32), b = randomHex(32);
    EXPECT_EQ(a.size(), 64u);
    EXPECT_TRUE(isLowerHex(a));
    EXPECT_NE(a, b);

    struct Case {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        {"", "", true}, {"abc", "abc", true}, {"abc", "abd", false}, {"abc", "ab", false}, {"abc", "xbc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(equalInConstantTime(c.a, c.b), c.equal) << c.a << " " << c.b;
}

// The link the service hands out carries a code its own codes redeem, once.
TEST(ServiceLoginLink, TheLinksCodeIsRedeemedByTheServiceOnce) {
    RunningService running;
    const std::optional<std::string> link = running.service().loginLink();
    ASSERT_TRUE(link);
    const auto code = codeOfLoginLink(*link);
    ASSERT_TRUE(code) << *link;
    EXPECT_EQ(*link, loginLinkFor(running.service().desktopPort(), *code));
    EXPECT_NE(running.service().desktopPort(), 0);
    EXPECT_TRUE(running.service().loginCodes().redeem(*code));
    EXPECT_FALSE(running.service().loginCodes().redeem(*code));

    const std::optional<std::string> second = running.service().loginLink();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *link);
    // On the service thread it never waits, and the listener is bound by now.
    EXPECT_TRUE(running.onServiceThread([&] { return running.service().loginLink().has_value(); }));
}

// Asked during the start, it waits for the listener; asked without patience
// before the listener is bound, it gives nothing.
TEST(ServiceLoginLink, ALinkAskedDuringTheStartWaitsForTheListener) {
    RunningService::Options options;
    options.config.startDelay = 300ms;
    options.waitForHttp = false;
    RunningService running(options);
    EXPECT_FALSE(running.service().loginLink(0ms));
    const std::optional<std::string> link = running.service().loginLink(10s);
    ASSERT_TRUE(link);
    EXPECT_TRUE(codeOfLoginLink(*link));
}

// A caller waiting for a listener that never comes is let go by the stop.
TEST(ServiceLoginLink, TheStopEndsAWait) {
    RunningService::Options options;
    options.config.startDelay = 1h;
    options.waitForHttp = false;
    RunningService running(options);
    auto waiting = std::async(std::launch::async, [&] { return running.service().loginLink(1h); });
    std::this_thread::sleep_for(50ms);  // most likely waiting by now; either way it must end
    running.service().stop();
    ASSERT_EQ(waiting.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

}  // namespace
}  // namespace pelnor::test
