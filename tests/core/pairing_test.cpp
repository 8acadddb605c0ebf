// Pairing over real sockets: a QR code's pairing code traded once for a key,
// the key recognized on every route, the limits against guessing keys and
// codes, a forgotten key, a renamed phone, and a key and its name kept
// across a restart in the history.

#include "http_client.hpp"
#include "running_service.hpp"

#include "messages/link_opening.hpp"
#include "net/sha256.hpp"
#include "pairing/pairing.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace pelnor::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Posts a pairing request as JSON with the code and the name. The default name lets tests that
// only care about the code send a request that is otherwise valid.
HttpReply pair(std::uint16_t port, const std::string& code, const std::string& name = "Pixel") {
    return httpRequest(port, "POST", "/pair", json{{"code", code}, {"name", name}}.dump());
}

// The X-Pelnor-Key header is added only when a key is given, so std::nullopt sends as a sender
// without a key. from picks the source address, and empty is the default.
HttpReply sendText(std::uint16_t port, const std::string& text, const std::optional<std::string>& key,
                   const std::string& from = {}) {
    Headers headers;
    if (key) headers.emplace_back("X-Pelnor-Key", *key);
    return httpRequestFrom(from, port, "POST", "/message", text, headers);
}

// Answers every link with Opened and no detail, so each open the service asks for succeeds.
UriOpenResult opens(const std::string&) { return {UriOpenResult::Outcome::Opened, {}}; }

// Time moves only through clock.advance. clock is declared before running, so it already exists
// when running is built from options() holding its address.
class PairingOverSockets : public ::testing::Test {
protected:
    RunningService::Options options() {
        RunningService::Options o;
        o.clock = &clock;
        o.attached = true;
        return o;
    }
    void SetUp() override { running.frontend.uriOpener = opens; }

    ManualClock clock;
    RunningService running{options()};
};

TEST_F(PairingOverSockets, ACodeIsTradedOnceForAKeyThatOpensLinks) {
    const std::string code = running.pairingCode();
    const HttpReply paired = pair(running.port(), code, "Chrome on Android");
    // ASSERT here, because every later step needs the key from this reply.
    ASSERT_EQ(paired.status, 200) << paired.body;
    EXPECT_EQ(paired.header("content-type"), "application/json");
    EXPECT_EQ(paired.header("cache-control"), "no-store");
    const json answer = json::parse(paired.body);
    const std::string key = answer["key"];
    // 64 lowercase hex digits (gtest's regular expressions on Windows have no classes).
    EXPECT_EQ(key.size(), 64u);
    EXPECT_TRUE(std::ranges::all_of(key, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        << key;
    EXPECT_EQ(answer["name"], "Chrome on Android");

    // The code was good once.
    clock.advance(GuessLimits::pauseMicros);
    EXPECT_EQ(pair(running.port(), code).status, 403);
    clock.advance(GuessLimits::pauseMicros);  // a used code is a wrong try too

    // The key is kept only as its hash, with the name and where it was seen.
    const auto phones = running.onServiceThread([&] { return running.service().pairing().phones.list(); });
    ASSERT_EQ(phones.size(), 1u);
    EXPECT_EQ(phones[0].keyHash, sha256Hex(key));
    EXPECT_EQ(phones[0].name, "Chrome on Android");
    EXPECT_EQ(phones[0].lastAddress, "127.0.0.1");

    // A paired phone's link opens; the same link from a sender without a key
    // is listed and forwarded, never opened.
    EXPECT_EQ(sendText(running.port(), "https://example.com/paired", key).body, "Message received");
    // The clock moves past the link-opening pause, so that pause cannot be why the second link
    // stays unopened; it stays unopened because it came without a key.
    clock.advance(LinkOpening::pauseMicros);
    EXPECT_EQ(sendText(running.port(), "https://example.com/anyone", std::nullopt).body, "Message received");
    EXPECT_THAT(running.frontend.openedUris(), ElementsAre("https://example.com/paired"));
    // The screen lists both texts in the order they arrived, keyed or not.
    EXPECT_THAT(running.frontend.screen().messages,
                ElementsAre("https://example.com/paired", "https://example.com/anyone"));
}

// Both codes are issued at one instant. After exactly codeLifetime the first still pairs, and one
// microsecond later the second is refused as too old. A code is therefore good through its whole
// lifetime and expires just past it; codeLifetime is turned into the microsecond count the clock
// advances by.
TEST_F(PairingOverSockets, ACodeLivesTenMinutes) {
    const std::string lasting = running.pairingCode();
    const std::string expiring = running.pairingCode();
    clock.advance(std::chrono::microseconds(pelnor::Pairing::codeLifetime).count());
    EXPECT_EQ(pair(running.port(), lasting).status, 200);
    clock.advance(1);
    const HttpReply late = pair(running.port(), expiring);
    EXPECT_EQ(late.status, 403);
    EXPECT_THAT(json::parse(late.body)["error"].get<std::string>(), ::testing::HasSubstr("too old"));
}

TEST_F(PairingOverSockets, TheLastEightCodesAreGood) {
    std::vector<std::string> codes;
    // heldCodes + 1 codes are issued, so issuing the newest pushes out the first.
    for (std::size_t i = 0; i < pelnor::Pairing::heldCodes + 1; ++i) codes.push_back(running.pairingCode());
    EXPECT_EQ(pair(running.port(), codes[0]).status, 403);  // the oldest went
    for (std::size_t i = 1; i < codes.size(); ++i) {
        // The 403 for codes[0] counts as a wrong try, so each later try first waits out the pause.
        clock.advance(GuessLimits::pauseMicros);
        EXPECT_EQ(pair(running.port(), codes[i]).status, 200) << i;
    }
}

// Each malformed body gets 400, or 413 once the body passes 4 KiB (the name alone is 5000 bytes),
// and every reply carries a JSON error.
TEST_F(PairingOverSockets, RefusesBodiesThatAreNoPairRequest) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"not JSON", "code=abc", 400},
        {"no object", R"(["code"])", 400},
        {"no code", R"({"name":"x"})", 400},
        {"a code that is no text", R"({"code":12})", 400},
        {"a name that is no text", R"({"code":"ab","name":{}})", 400},
        {"over 4 KiB", json{{"code", "ab"}, {"name", std::string(5000, 'x')}}.dump(), 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = httpRequest(running.port(), "POST", "/pair", c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(json::parse(reply.body).contains("error"));
    }
    // None of them was a wrong guess: the next try is looked at at once.
    EXPECT_EQ(pair(running.port(), running.pairingCode()).status, 200);
}

TEST_F(PairingOverSockets, ANameIsKeptWithoutControlsAndCut) {
    // The newline and the escape byte are dropped while the printable rest stays, which leaves
    // "Pixel[31m".
    EXPECT_EQ(json::parse(pair(running.port(), running.pairingCode(), "Pixel\n\x1b[31m").body)["name"], "Pixel[31m");
    clock.advance(GuessLimits::pauseMicros);
    // An empty name is stored as "Phone".
    EXPECT_EQ(json::parse(pair(running.port(), running.pairingCode(), "").body)["name"], "Phone");
    clock.advance(GuessLimits::pauseMicros);
    const std::string name = json::parse(
        pair(running.port(), running.pairingCode(), std::string(40, 'x') + "\xc3\xa9" + std::string(40, 'y'))
            .body)["name"];
    // The proposed name is 82 bytes; what is stored is cut to exactly nameBytes.
    EXPECT_EQ(name.size(), PairedPhones::nameBytes);
}

// A rename takes the rule of a proposed name; what leaves nothing keeps the
// old name. Every face hears of a change, and of nothing else.
TEST_F(PairingOverSockets, ARenameTakesTheNameRule) {
    const std::string hash = sha256Hex(running.pairPhone("Pixel"));
    // cut is one byte short of nameBytes, so a two-byte character added to it cannot fit whole and
    // is dropped instead of split. The cases run in order on one phone, and each expects what the
    // case before left: the repeated name tells no face, and the last two keep cut.
    const std::string cut(PairedPhones::nameBytes - 1, 'x');
    struct Case {
        const char* name;
        std::string given;
        std::string kept;
        bool told;
    } cases[] = {
        {"a plain name", "Work phone", "Work phone", true},
        {"the same name again", "Work phone", "Work phone", false},
        {"controls dropped, spaces at the ends too", "  Tab\n\x1b[1m \t", "Tab[1m", true},
        {"cut on a character boundary", cut + "\xc3\xa9", cut, true},
        {"nothing left keeps the old name", " \t\r\n ", cut, false},
        {"empty keeps it too", "", cut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = running.frontend.updates().size();
        running.service().renamePhone(hash, c.given);
        const auto phones = running.onServiceThread([&] { return running.service().pairing().phones.list(); });
        ASSERT_EQ(phones.size(), 1u);
        EXPECT_EQ(phones[0].name, c.kept);
        const auto updates = running.frontend.updates();
        // Only updates arriving after this case's starting count are searched for one that carries
        // the phone with the kept name.
        const bool told =
            std::any_of(updates.begin() + static_cast<std::ptrdiff_t>(before), updates.end(),
                        [&](const StateUpdate& u) { return u.pairedPhone && u.pairedPhone->name == c.kept; });
        EXPECT_EQ(told, c.told);
    }
    // Renaming a hash that no phone has returns false.
    EXPECT_FALSE(
        running.onServiceThread([&] { return running.service().pairing().phones.rename(sha256Hex("x"), "A"); }));
}

// Wrong keys and codes from one address: each costs a second, ten in a
// minute block the address for ten minutes; a paired phone elsewhere is
// served meanwhile.
TEST_F(PairingOverSockets, WrongTriesAreSlowedThenBlocked) {
    const std::string key = running.pairPhone();
    const std::string guess(64, 'a');
    const auto status = [&](const std::optional<std::string>& k, const std::string& from = {}) {
        return sendText(running.port(), "hello", k, from).status;
    };
    const std::string other = "127.0.0.2";  // the guesser is 127.0.0.1
    // The first wrong key is looked at and refused. Until the pause ends, every keyed request or
    // pair from this address gets 429 unchecked, even with the right key. A request without a key
    // still passes, and so does the right key from another address.
    EXPECT_EQ(status(guess), 403);
    EXPECT_EQ(status(guess), 429);  // within the second: not looked at
    EXPECT_EQ(status(key), 429);    // not even the right key
    EXPECT_EQ(pair(running.port(), running.pairingCode()).status, 429);
    EXPECT_EQ(status(std::nullopt), 200);  // a request without a key is no try
    EXPECT_EQ(status(key, other), 200);

    // Odd tries send the wrong key and even tries a wrong pairing code, so both kinds feed one
    // count. With the guess before the loop, triesInWindow wrong tries are made, each after a
    // pause so that it is looked at.
    for (int tries = 1; tries < GuessLimits::triesInWindow; ++tries) {
        clock.advance(GuessLimits::pauseMicros);
        EXPECT_EQ(tries % 2 ? status(guess) : pair(running.port(), "0123456789abcdef0123456789abcdef").status, 403);
    }
    clock.advance(GuessLimits::pauseMicros);
    // The address is now blocked: the right key gets 429 and a retry-after of 1, while the other
    // address is still served.
    const HttpReply blocked = sendText(running.port(), "hello", key);
    EXPECT_EQ(blocked.status, 429);
    EXPECT_EQ(blocked.header("retry-after"), "1");
    EXPECT_EQ(status(key, other), 200);

    // The clock has already moved one pause since the last wrong try, so this leaves the block one
    // microsecond short of blockMicros; the block counts from that last try, and one more
    // microsecond lifts it.
    clock.advance(GuessLimits::blockMicros - GuessLimits::pauseMicros - 1);
    EXPECT_EQ(status(key), 429);
    clock.advance(1);
    EXPECT_EQ(status(key), 200);
    // The minute starts again: one wrong try costs a second only.
    EXPECT_EQ(status(guess), 403);
    clock.advance(GuessLimits::pauseMicros);
    EXPECT_EQ(status(key), 200);
    // Neither the wrong tries nor the block wrote any report to the log.
    EXPECT_THAT(running.log.reports(), IsEmpty());
}

TEST_F(PairingOverSockets, AForgottenKeyStopsWorking) {
    const std::string kept = running.pairPhone("Kept");
    clock.advance(GuessLimits::pauseMicros);
    const std::string forgotten = running.pairPhone("Forgotten");
    EXPECT_EQ(sendText(running.port(), "before", forgotten).status, 200);
    // forget returns true when a phone with that hash was known.
    EXPECT_TRUE(
        running.onServiceThread([&] { return running.service().pairing().phones.forget(sha256Hex(forgotten)); }));
    const HttpReply refused = sendText(running.port(), "after", forgotten);
    EXPECT_EQ(refused.status, 403);
    EXPECT_THAT(json::parse(refused.body)["error"].get<std::string>(), ::testing::HasSubstr("not paired"));
    // The refused key counted as a wrong try, so a pause comes before the kept phone is used.
    clock.advance(GuessLimits::pauseMicros);
    EXPECT_EQ(sendText(running.port(), "still", kept).status, 200);
    const auto phones = running.onServiceThread([&] { return running.service().pairing().phones.list(); });
    ASSERT_EQ(phones.size(), 1u);
    EXPECT_EQ(phones[0].name, "Kept");
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("before", "still"));
}

// The first scope pairs Pixel and renames it, then pairs Old and forgets it. It advances the clock
// by seenStepMs (milliseconds, hence the factor 1000) before a keyed message from 127.0.0.3.
// Leaving the scope destroys the service before the store; a second store on the same file then
// holds only what was persisted.
TEST(PairingKept, AKeySurvivesARestartThroughTheHistory) {
    TempDir home;
    CapturingLog storeLog;
    const auto file = home.path() / "history.sqlite3";
    ManualClock clock;
    RunningService::Options options;
    options.clock = &clock;
    options.attached = true;
    std::string key, forgottenKey;
    {
        HistoryStore store(file, storeLog.log());
        options.history = &store;
        RunningService running(options);
        running.frontend.uriOpener = opens;
        key = running.pairPhone("Pixel");
        running.service().renamePhone(sha256Hex(key), "Work phone");
        clock.advance(GuessLimits::pauseMicros);
        forgottenKey = running.pairPhone("Old");
        running.onServiceThread([&] { return running.service().pairing().phones.forget(sha256Hex(forgottenKey)); });
        clock.advance(PairedPhones::seenStepMs * 1000);
        ASSERT_EQ(
            httpRequestFrom("127.0.0.3", running.port(), "POST", "/message", "seen", {{"X-Pelnor-Key", key}}).status,
            200);
    }
    HistoryStore store(file, storeLog.log());
    // The faces list what the history restores.
    const History restored = store.takeRestored();
    ASSERT_EQ(restored.pairedPhones.size(), 1u);
    EXPECT_EQ(restored.pairedPhones[0].name, "Work phone");
    EXPECT_EQ(restored.pairedPhones[0].lastAddress, "127.0.0.3");
    options.history = &store;
    RunningService running(options);
    running.frontend.uriOpener = opens;
    const auto phones = running.onServiceThread([&] { return running.service().pairing().phones.list(); });
    ASSERT_EQ(phones.size(), 1u);
    EXPECT_EQ(phones[0].name, "Work phone");
    EXPECT_EQ(phones[0].lastAddress, "127.0.0.3");
    // The clock has not moved since the visit, so the restored last-seen time equals now in
    // milliseconds.
    EXPECT_EQ(phones[0].lastSeenMs, clock.nowMicros() / 1000);
    EXPECT_EQ(sendText(running.port(), "https://example.com/after", key).status, 200);
    EXPECT_THAT(running.frontend.openedUris(), ElementsAre("https://example.com/after"));
    // The forgotten key stays refused after the restart.
    EXPECT_EQ(sendText(running.port(), "old", forgottenKey).status, 403);
}

// Three times GuessLimits::addresses distinct addresses are each driven to a block. The table of
// remembered addresses never grows past GuessLimits::addresses at any point.
TEST(GuessLimitsBound, ManyAddressesTakeABoundedTable) {
    ManualClock clock;
    GuessLimits limits(clock);
    for (std::size_t i = 0; i < 3 * GuessLimits::addresses; ++i) {
        const std::string address =
            "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
        for (int tries = 0; tries < GuessLimits::triesInWindow; ++tries) limits.wrong(address);
        ASSERT_LE(limits.remembered(), GuessLimits::addresses);
    }
    // The latest are blocked; an address that never tried wrong is not.
    EXPECT_FALSE(limits.mayTry("10.0.47.255"));
    EXPECT_TRUE(limits.mayTry("192.168.1.9"));
}

// The empty input pads within a single block. The 56-byte input leaves too little room for the
// padding byte and the length, so it needs a second block. The million-byte input runs through
// many blocks.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(std::string(1'000'000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace pelnor::test
