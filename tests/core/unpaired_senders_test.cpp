// Senders that are not paired, over real sockets: who may send on each route
// that receives, under each choice of the setting; the log line where nothing
// can ask; and the choice as the settings file gives it (an earlier Pelnor's
// file receives, a new install asks).

#include "http_client.hpp"
#include "running_service.hpp"
#include "stored_settings.hpp"
#include "test_files.hpp"

#include "net/beast.hpp"
#include "net/sha256.hpp"
#include "pairing/accepted_senders.hpp"
#include "pairing/pairing.hpp"
#include "texts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <fstream>

namespace pelnor::test {
namespace {

using nlohmann::json;
namespace websocket = beast::websocket;

enum class Kind { paired, noKey, forgotten, wrongKey, alwaysAccepted };
enum class Route { file, message, callHistory, offer };

constexpr Kind kinds[] = {Kind::paired, Kind::noKey, Kind::forgotten, Kind::wrongKey, Kind::alwaysAccepted};
constexpr Route routes[] = {Route::file, Route::message, Route::callHistory, Route::offer};

const char* nameOf(Kind kind) {
    constexpr const char* names[] = {"paired key", "no key", "forgotten phone's key", "wrong key", "always accepted"};
    return names[static_cast<int>(kind)];
}

std::size_t callHistories(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(texts::callHistoryFilePrefix);
    return count;
}

// One request of `route` carrying `tag` (a file's name, a text, an offer's
// android_name), and whether what it sent appeared.
struct Sent {
    HttpReply reply;
    bool appeared = false;
};

Sent send(RunningService& running, Route route, const std::string& from, const Headers& key, const std::string& tag) {
    const std::size_t histories = callHistories(running.downloadDirectory());
    switch (route) {
    case Route::file: {
        Headers headers = key;
        headers.emplace_back("Content-Type", "multipart/form-data; boundary=XYZ");
        HttpReply reply =
            httpRequestFrom(from, running.port(), "POST", "/file", partBody(tag + ".txt", "content"), headers);
        return {reply, std::filesystem::exists(running.downloadDirectory() / (tag + ".txt"))};
    }
    case Route::message: {
        HttpReply reply = httpRequestFrom(from, running.port(), "POST", "/message", tag, key);
        return {reply, std::ranges::count(running.frontend.screen().messages, tag) == 1};
    }
    case Route::callHistory: {
        HttpReply reply = httpRequestFrom(from, running.port(), "POST", "/call_history", R"({"calls":[]})", key);
        return {reply, callHistories(running.downloadDirectory()) == histories + 1};
    }
    case Route::offer: {
        const json offer = {{"android_name", tag}, {"file_list_for_accept", {{{"name", "a.jpg"}}}}};
        HttpReply reply =
            httpRequestFrom(from, running.port(), "POST", "/send_file_accept_notification", offer.dump(), key);
        const auto offers = running.frontend.offers();
        return {reply, std::ranges::any_of(offers, [&](const FileOffer& o) { return o.androidName == tag; })};
    }
    }
    return {};
}

struct Expected {
    unsigned status;
    std::string_view refusal;  // the body of a refusal
};

// What a sender of `kind` gets under `choice`, where the user (asked) declines.
Expected expected(Kind kind, UnpairedSenders choice) {
    if (kind == Kind::forgotten || kind == Kind::wrongKey)
        return {403, ""};  // the key check refuses, whatever the choice
    if (kind != Kind::noKey || choice == UnpairedSenders::receive) return {200, ""};
    if (choice == UnpairedSenders::refuse) return {403, texts::onlyPairedSenders};
    return {403, texts::senderDeclined};
}

// Every sender kind on every route under each choice. The window is shown
// and declines every question it gets, so a request that was asked about
// never gets through.
TEST(UnpairedSenders, WhoMaySendOnEachRoute) {
    RunningService running({.attached = true});
    const std::string key = running.pairPhone();
    const std::string forgotten = running.pairPhone("Forgotten");
    running.onServiceThread([&] { running.service().pairing().phones.forget(sha256Hex(forgotten)); });
    running.frontend.offerHandler = [](const FileOffer&, auto done) { done({}); };

    int number = 0;
    for (const UnpairedSenders choice : {UnpairedSenders::ask, UnpairedSenders::receive, UnpairedSenders::refuse}) {
        running.service().unpairedSenders().set(choice);  // taken at once
        for (const Route route : routes) {
            for (const Kind kind : kinds) {
                ++number;
                SCOPED_TRACE(std::string(settingText(choice)) + ", route " + std::to_string(static_cast<int>(route)) +
                             ", " + nameOf(kind));
                // Each case from an address of its own: wrong keys slow their address down.
                const std::string from = "127.0.1." + std::to_string(number);
                Headers headers;
                if (kind == Kind::paired) headers = {{"X-Pelnor-Key", key}};
                if (kind == Kind::forgotten) headers = {{"X-Pelnor-Key", forgotten}};
                if (kind == Kind::wrongKey) headers = {{"X-Pelnor-Key", std::string(64, '0')}};
                if (kind == Kind::alwaysAccepted)
                    running.onServiceThread([&] { running.service().pairing().accepted.accept(from); });
                const std::size_t questions = running.frontend.questions().size();

                const Sent sent = send(running, route, from, headers, "case-" + std::to_string(number));
                const Expected want = expected(kind, choice);
                EXPECT_EQ(sent.reply.status, want.status) << sent.reply.body;
                EXPECT_EQ(sent.appeared, want.status == 200);
                if (!want.refusal.empty()) {
                    EXPECT_EQ(sent.reply.body, want.refusal);
                }
                const bool asked = choice == UnpairedSenders::ask && kind == Kind::noKey;
                EXPECT_EQ(running.frontend.questions().size(), questions + asked);
            }
        }
    }
}

// A text over the WebSocket meets the rule a posted text meets: the greeting
// always, then the echo of a text received, or the refusal and nothing kept.
TEST(UnpairedSenders, AWebSocketTextMeetsTheSameRule) {
    RunningService running({.attached = true});  // its frontend declines every question
    struct Case {
        UnpairedSenders choice;
        std::string answer;
        bool asked;
    };
    const std::vector<Case> cases{
        {UnpairedSenders::receive, "Server received: hi", false},
        {UnpairedSenders::refuse, std::string(texts::onlyPairedSenders), false},
        {UnpairedSenders::ask, std::string(texts::senderDeclined), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(settingText(c.choice));
        running.service().unpairedSenders().set(c.choice);
        const std::size_t questions = running.frontend.questions().size();
        const std::size_t listed = running.frontend.screen().messages.size();
        net::io_context ioc;
        websocket::stream<beast::tcp_stream> ws{ioc};
        beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), running.port()));
        ws.handshake("127.0.0.1:" + std::to_string(running.port()), "/ws");
        beast::flat_buffer buffer;
        ws.read(buffer);
        EXPECT_EQ(beast::buffers_to_string(buffer.data()), texts::webSocketGreeting);
        buffer.clear();
        ws.write(net::buffer(std::string("hi")));
        ws.read(buffer);
        EXPECT_EQ(beast::buffers_to_string(buffer.data()), c.answer);
        EXPECT_EQ(running.frontend.questions().size(), questions + c.asked);
        EXPECT_EQ(running.frontend.screen().messages.size(), listed + c.answer.starts_with("Server received"));
    }
}

// What a question names: the file's size before its body is read, a text's
// first line, the offered names.
TEST(UnpairedSenders, AQuestionSaysWhoSendsWhat) {
    ServiceConfig config = testConfig();
    config.unpairedSenders = UnpairedSenders::ask;
    RunningService running({.config = config, .attached = true});
    const std::string longLine(300, 'x');
    struct Case {
        const char* name;
        Route route;
        std::string tag;
        std::string what;
        std::string firstLine;
    } cases[] = {
        {"a file: its size, not yet its name", Route::file, "photo", "a file (134 B)", ""},
        {"a text: its first line", Route::message, "Hello\nsecond line", "a text", "Hello"},
        {"a long first line is cut", Route::message, longLine + "\r\nmore", "a text", std::string(200, 'x') + "\u2026"},
        {"a call history", Route::callHistory, "", "its call history", ""},
        {"an offer: its names", Route::offer, "Pixel", "files: a.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sent sent = send(running, c.route, "127.0.2.1", {}, c.tag);
        EXPECT_EQ(sent.reply.status, 403);
        const SenderQuestion asked = running.frontend.questions().back();
        EXPECT_EQ(asked.address, "127.0.2.1");
        EXPECT_EQ(describeSending(asked), c.what);
        EXPECT_EQ(asked.firstLine, c.firstLine);
    }
}

// The pages and the Windows tray word the question from its kind: a file
// its name where it came first, an offer its first three files and a count.
TEST(UnpairedSenders, TheQuestionAsThePagesWordIt) {
    using Kind = SenderQuestion::Kind;
    struct Case {
        SenderQuestion question;
        std::string words;
    } cases[] = {
        {{.kind = Kind::file}, "a file"},
        {{.kind = Kind::file, .size = 2 * 1024 * 1024}, "a file (2.0 MB)"},
        {{.kind = Kind::file, .size = 2 * 1024 * 1024, .fileNames = {"Album/a.jpg"}}, "Album/a.jpg (2.0 MB)"},
        {{.kind = Kind::text, .firstLine = "Hello"}, "a text"},
        {{.kind = Kind::callHistory}, "its call history"},
        {{.kind = Kind::offer, .fileNames = {"a.jpg", "b.jpg", "c.jpg"}}, "files: a.jpg, b.jpg, c.jpg"},
        {{.kind = Kind::offer, .fileNames = {"a", "b", "c", "d", "e"}}, "files: a, b, c and 2 more"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeSending(c.question), c.words);
}

// A service with no window and no page open cannot ask: it receives, and
// says why once.
TEST(UnpairedSenders, WithNobodyToAskItReceivesAndSaysSoOnce) {
    ServiceConfig config = testConfig();
    config.unpairedSenders = UnpairedSenders::ask;
    RunningService running({.config = config});
    for (const char* text : {"one", "two"})
        EXPECT_EQ(httpRequest(running.port(), "POST", "/message", text).status, 200);
    EXPECT_EQ(running.frontend.screen().messages, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(std::ranges::count(running.log.lines(), std::string(texts::cannotAskSenders)), 1);
    EXPECT_TRUE(running.frontend.questions().empty());
}

// "Always accept from" is kept by address in the history, like a paired
// phone, and can be taken back.
TEST(UnpairedSenders, AlwaysAcceptedAddressesAreKeptAndRemovable) {
    TempDir home;
    const std::filesystem::path file = home.path() / "history.sqlite3";
    ManualClock clock;
    const CapturingLog log;
    {
        HistoryStore store(file, log.log());
        AcceptedSenders accepted(clock);
        accepted.keepIn(store);
        for (const char* address : {"192.168.1.7", "192.168.1.8", "192.168.1.7", "fe80::1"}) accepted.accept(address);
        EXPECT_TRUE(accepted.forget("192.168.1.8"));
        EXPECT_FALSE(accepted.forget("192.168.1.8"));
    }
    HistoryStore reopened(file, log.log());
    AcceptedSenders accepted(clock);
    accepted.keepIn(reopened);
    std::vector<std::string> kept;
    for (const AcceptedSender& sender : accepted.list()) kept.push_back(sender.address);
    EXPECT_EQ(kept, (std::vector<std::string>{"192.168.1.7", "fe80::1"}));
    EXPECT_TRUE(accepted.contains("fe80::1"));
    EXPECT_FALSE(accepted.contains("192.168.1.8"));
}

// "Always accept from" lists the address in every face at once; removed (as
// the window or a page removes it), the address is asked about again.
TEST(UnpairedSenders, AnAlwaysAcceptedAddressIsListedAndOnceRemovedAskedAgain) {
    RunningService running({.attached = true});
    running.service().unpairedSenders().set(UnpairedSenders::ask);
    const std::string from = "127.0.2.7";
    SenderAnswer answer = SenderAnswer::alwaysAccept;
    running.frontend.questionHandler = [&](const SenderQuestion&, auto done) { done(answer); };
    const auto post = [&](const std::string& text) {
        return httpRequestFrom(from, running.port(), "POST", "/message", text).status;
    };
    const auto listed = [&](const StateUpdate& u) { return u.acceptedSender && u.acceptedSender->address == from; };
    const auto removed = [&](const StateUpdate& u) { return u.forgottenSender == from; };

    EXPECT_EQ(post("first"), 200);
    EXPECT_EQ(running.frontend.questions().size(), 1u);
    EXPECT_EQ(std::ranges::count_if(running.frontend.updates(), listed), 1);
    EXPECT_EQ(post("second"), 200);
    EXPECT_EQ(running.frontend.questions().size(), 1u) << "an address always accepted is not asked about";

    running.service().forgetSender(from);
    answer = SenderAnswer::decline;
    EXPECT_EQ(post("third"), 403);
    EXPECT_EQ(running.frontend.questions().size(), 2u);
    EXPECT_EQ(std::ranges::count_if(running.frontend.updates(), removed), 1);
    EXPECT_THAT(running.frontend.screen().messages, ::testing::ElementsAre("first", "second"));
}

// The choice as the programs take it from the settings file.
TEST(UnpairedSenders, TheSettingsFileGivesTheChoice) {
    TempDir home;
    const std::filesystem::path file = home.path() / "pelnor" / "pelnor.conf";
    struct Case {
        const char* name;
        std::optional<std::string> text;  // the file's; none: no file
        UnpairedSenders choice;
    } cases[] = {
        {"a new install asks", std::nullopt, UnpairedSenders::ask},
        {"an earlier Pelnor's file receives", "[General]\nopenLinks=false\n", UnpairedSenders::receive},
        {"an empty file is an earlier one's too", "", UnpairedSenders::receive},
        {"refuse", "[General]\nunpairedSenders=refuse\n", UnpairedSenders::refuse},
        {"receive", "[General]\nunpairedSenders=receive\n", UnpairedSenders::receive},
        {"ask", "[General]\nunpairedSenders=ask\n", UnpairedSenders::ask},
        {"a value not understood asks", "[General]\nunpairedSenders=sometimes\n", UnpairedSenders::ask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file.parent_path());
        if (c.text) {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << *c.text;
        }
        ServiceConfig config;
        applyStoredSettings(file, config);
        EXPECT_EQ(config.unpairedSenders, c.choice);
        // A new install's choice is written down: a key stored later for
        // something else leaves it asking.
        storeIniValue(file, "openLinks", "true");
        ServiceConfig again;
        applyStoredSettings(file, again);
        EXPECT_EQ(again.unpairedSenders, c.choice);
    }
}

}  // namespace
}  // namespace pelnor::test
