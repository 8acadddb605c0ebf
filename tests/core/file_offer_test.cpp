// POST /send_file_accept_notification: a phone offers files; the request is
// answered once the window's offer dialog has closed.

#include "http_client.hpp"
#include "running_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* offerPath = "/send_file_accept_notification";
const std::string success = R"({"status": "success"})";

// Blocks the calling thread until the reply arrives, so if the frontend keeps the dialog open,
// this call does not return until the dialog is closed.
HttpReply offer(RunningService& running, const std::string& body, const Headers& headers = {}) {
    return httpRequest(running.port(), "POST", offerPath, body, headers);
}

// Runs the offer on its own thread so the test can act while the request waits on the dialog. The
// body is moved into the lambda so it outlives the caller's string. The service is captured by
// reference and must outlive the future. A std::async future waits for its task when destroyed, so
// a dropped pending offer blocks its scope's end.
std::future<HttpReply> offerLater(RunningService& running, std::string body) {
    return std::async(std::launch::async, [&running, body = std::move(body)] { return offer(running, body); });
}

// Only polls, and leaves the reply in the future for get(). False means the request is still
// pending after `within`, not that it will never be answered.
bool answered(std::future<HttpReply>& reply, std::chrono::milliseconds within = 100ms) {
    return reply.wait_for(within) == std::future_status::ready;
}

// With false, a well-formed offer gets a 200 "Widget not mounted" reply and opens no dialog, as
// DetachedScreenAnswersWidgetNotMounted checks.
RunningService::Options attached(bool isAttached = true) {
    RunningService::Options options;
    options.attached = isAttached;
    return options;
}

// Keeps the window's callbacks so the test answers them when it chooses.
// Declared after the service, so they are dropped before it stops.
struct OpenDialogs {
    // Replaces the frontend's handler with one that stores the close callback instead of
    // answering. The handler captures `this`, so every server call into it must come while this
    // object lives.
    explicit OpenDialogs(RecordingFrontend& frontend) {
        frontend.offerHandler = [this](const FileOffer&, std::function<void(OfferResult)> done) {
            {
                std::lock_guard lock(mutex);
                callbacks.push_back(std::move(done));
            }
            // Notified after the lock is released, so a woken waiter can take the mutex at once.
            opened.notify_all();
        };
    }
    // Waits until `count` dialogs have opened.
    bool waitForOpen(std::size_t count) {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wakeups and dialogs that opened before the wait began. It
        // gives false after 5s with fewer than `count` open, so callers ASSERT on it instead of
        // hanging.
        return opened.wait_for(lock, 5s, [&] { return callbacks.size() >= count; });
    }
    std::function<void(OfferResult)> take(std::size_t index) {
        std::lock_guard lock(mutex);
        // Leaves nullptr behind, so each callback is handed out once. at() throws
        // std::out_of_range for a dialog not yet opened. The callback is returned and called
        // outside the lock, so the server work it triggers cannot deadlock with the handler.
        return std::exchange(callbacks.at(index), nullptr);
    }
    std::mutex mutex;
    std::condition_variable opened;
    std::vector<std::function<void(OfferResult)>> callbacks;
};

TEST(FileOffer, MalformedOffersAreAnsweredWithTheServiceErrorAndOpenNoDialog) {
    struct Case {
        const char* name;
        std::string body;
        Headers headers;
        const char* reported;
    } cases[] = {
        {"not JSON", "files please", {}, "parse error"},
        {"empty body", "", {}, "unexpected end of input"},
        {"array", R"([{"name":"a"}])", {}, "not a JSON object but an array"},
        {"no file list", R"({"android_name":"Pixel"})", {}, "no \"file_list_for_accept\" array"},
        {"file list not an array",
         R"({"file_list_for_accept":{"name":"a"},"android_name":"Pixel"})",
         {},
         "no \"file_list_for_accept\" array"},
        {"no android name", R"({"file_list_for_accept":[{"name":"a.jpg"}]})", {}, "no \"android_name\" string"},
        {"android name not a string",
         R"({"file_list_for_accept":[],"android_name":7})",
         {},
         "no \"android_name\" string"},
        {"android name null", R"({"file_list_for_accept":[],"android_name":null})", {}, "no \"android_name\" string"},
        {"element not an object",
         R"({"file_list_for_accept":[{"name":"a"},"b.txt"],"android_name":"Pixel"})",
         {},
         "element 1"},
        {"element without name", R"({"file_list_for_accept":[{"size":1}],"android_name":"Pixel"})", {}, "element 0"},
        {"name not a string", R"({"file_list_for_accept":[{"name":12}],"android_name":"Pixel"})", {}, "element 0"},
        {"malformed UTF-8", "{\"file_list_for_accept\":[],\"android_name\":\"\xc0\xaf\"}", {}, "UTF-8"},
        {"not a media type",
         R"({"file_list_for_accept":[],"android_name":"Pixel"})",
         {{"Content-Type", "a b"}},
         "media type"},
    };
    // The same malformed bodies are sent to an attached and a detached service. Both must give
    // 500, so the body is checked before the attached state decides the reply.
    for (const bool isAttached : {true, false}) {
        RunningService running(attached(isAttached));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (isAttached ? " (attached)" : " (detached)"));
            // Counted per case, so each malformed request must add exactly one report; a case that
            // logs none, or two, stops at the ASSERT.
            const std::size_t reportsBefore = running.log.reports().size();
            const HttpReply reply = offer(running, c.body, c.headers);
            EXPECT_EQ(reply.status, 500);
            EXPECT_EQ(reply.body, "Internal Server Error");
            EXPECT_EQ(reply.header("content-type"), "text/plain");
            const auto reports = running.log.reports();
            ASSERT_EQ(reports.size(), reportsBefore + 1);
            EXPECT_THAT(reports.back(), HasSubstr(offerPath));
            // `reported` is only a substring of the report. For example, "element 1" comes from
            // the case where index 0 is a valid object and index 1 is the string "b.txt".
            EXPECT_THAT(reports.back(), HasSubstr(c.reported));
        }
        EXPECT_THAT(running.frontend.offers(), IsEmpty());
        // Shows that malformed offers go only to the reports, never to the ordinary log lines.
        EXPECT_EQ(running.log.lines().size(), 1u);  // only "HTTP Server running on ..."
    }
}

TEST(FileOffer, DetachedScreenAnswersWidgetNotMounted) {
    RunningService running(attached(false));
    const HttpReply reply = offer(running, R"({"file_list_for_accept":[{"name":"a.jpg"}],"android_name":"Pixel"})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"status": "error", "message": "Widget not mounted"})");
    // The service labels this JSON body text/plain with a utf-8 charset, as on success. Malformed
    // offers get text/plain with no charset.
    EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
    EXPECT_THAT(running.frontend.offers(), IsEmpty());
}

TEST(FileOffer, ShowsTheOfferWithTheTextFormsOfSizeAndType) {
    RunningService running(attached());
    const HttpReply reply = offer(running, R"({
        "android_name": "Pixel 8",
        "extra": true,
        "file_list_for_accept": [
            {"name": "photo.jpg", "size": "2.4 MB", "type": "image/jpeg"},
            {"name": "clip.mp4", "size": 1048576, "type": null},
            {"name": "notes.txt"},
            {"name": "photo.jpg", "size": 18446744073709551616123, "type": 1.50, "more": []},
            {"name": "odd", "size": true, "type": {"mime": "x/y", "n": [1, 2]}},
            {"name": "", "size": -0, "type": [], "name": "renamed"}
        ]})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, success);
    EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");

    const auto offers = running.frontend.offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].androidName, "Pixel 8");
    // Fields that are not strings appear as JSON text. A missing or null field is "null", 1.50
    // becomes 1.5, -0 becomes 0, and the oversized integer keeps its digits. Objects are compact,
    // and the later duplicate "name" ("renamed") wins over "". Unknown keys such as "extra" and
    // "more" are ignored.
    const auto row = [](const OfferedFile& f) { return f.name + " | " + f.size + " | " + f.type; };
    std::vector<std::string> rows;
    for (const auto& file : offers[0].files) rows.push_back(row(file));
    EXPECT_THAT(rows, ElementsAre("photo.jpg | 2.4 MB | image/jpeg", "clip.mp4 | 1048576 | null",
                                  "notes.txt | null | null", "photo.jpg | 18446744073709551616123 | 1.5",
                                  R"(odd | true | {"mime":"x/y","n":[1,2]})", "renamed | 0 | []"));
}

TEST(FileOffer, EmptyFileListStillOpensTheDialog) {
    RunningService running(attached());
    // Even with no files, the handler is called once and the request waits for it like any offer.
    EXPECT_EQ(offer(running, R"({"file_list_for_accept":[],"android_name":"Pixel"})").body, success);
    ASSERT_EQ(running.frontend.offers().size(), 1u);
    EXPECT_THAT(running.frontend.offers()[0].files, IsEmpty());
}

TEST(FileOffer, DecodesTheBodyByItsCharset) {
    RunningService running(attached());
    // The \xe9 bytes are Latin-1 é, and as UTF-8 this body would be invalid. The charset parameter
    // makes the service decode them, and the frontend receives UTF-8 "André" and "résumé.pdf".
    const std::string body =
        "{\"file_list_for_accept\":[{\"name\":\"r\xe9sum\xe9.pdf\"}],\"android_name\":\"Andr\xe9\"}";
    const HttpReply reply = offer(running, body, {{"Content-Type", "application/json; charset=iso-8859-1"}});
    EXPECT_EQ(reply.body, success);
    ASSERT_EQ(running.frontend.offers().size(), 1u);
    EXPECT_EQ(running.frontend.offers()[0].androidName, "André");
    EXPECT_EQ(running.frontend.offers()[0].files.at(0).name, "résumé.pdf");
}

TEST(FileOffer, TheRequestWaitsForTheDialogWhileTheServiceGoesOnServing) {
    RunningService running(attached());
    OpenDialogs dialogs(running.frontend);

    auto pending = offerLater(running, R"({"file_list_for_accept":[{"name":"a"}],"android_name":"Pixel"})");
    ASSERT_TRUE(dialogs.waitForOpen(1));
    // 300ms with the dialog open and no reply: the request is held, not answered early.
    EXPECT_FALSE(answered(pending, 300ms));

    // Other requests are served meanwhile, another offer's malformed body included.
    EXPECT_EQ(httpRequest(running.port(), "GET", "/elsewhere").status, 404);
    // "[]" is an array, so it is refused at once with 500 while the first offer is still waiting.
    EXPECT_EQ(offer(running, "[]").status, 500);
    EXPECT_FALSE(answered(pending));

    // Calling the stored callback closes the dialog. The reply body is the same success text
    // whatever the result holds, as the tests passing {} show.
    dialogs.take(0)({{"a"}});
    ASSERT_TRUE(answered(pending, 5s));
    const HttpReply reply = pending.get();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, success);
}

TEST(FileOffer, AnOpenDialogOutlastsTheBodyInactivityTimeout) {
    RunningService::Options options = attached();
    // The body is sent whole before the dialog opens. The 800ms wait, four times this timeout,
    // shows that waiting on the dialog does not count as body inactivity.
    options.config.bodyInactivityTimeout = 200ms;
    RunningService running(options);
    OpenDialogs dialogs(running.frontend);

    auto pending = offerLater(running, R"({"file_list_for_accept":[{"name":"a"}],"android_name":"Pixel"})");
    ASSERT_TRUE(dialogs.waitForOpen(1));
    EXPECT_FALSE(answered(pending, 800ms));
    dialogs.take(0)({});
    ASSERT_TRUE(answered(pending, 5s));
    EXPECT_EQ(pending.get().body, success);
}

TEST(FileOffer, StackedOffersAreAnsweredInTheOrderTheirDialogsClose) {
    RunningService running(attached());
    OpenDialogs dialogs(running.frontend);

    auto first = offerLater(running, R"({"file_list_for_accept":[{"name":"one"}],"android_name":"First"})");
    ASSERT_TRUE(dialogs.waitForOpen(1));
    auto second = offerLater(running, R"({"file_list_for_accept":[{"name":"two"}],"android_name":"Second"})");
    ASSERT_TRUE(dialogs.waitForOpen(2));
    // offers() records the dialogs in opening order, so index 1 is the later offer.
    EXPECT_EQ(running.frontend.offers()[1].androidName, "Second");

    // The dialog on top (the later offer) closes first.
    dialogs.take(1)({});
    ASSERT_TRUE(answered(second, 5s));
    EXPECT_EQ(second.get().body, success);
    // Answers follow the order the dialogs close, not the order the requests arrived, so the first
    // offer is still waiting here.
    EXPECT_FALSE(answered(first, 300ms));

    dialogs.take(0)({{"one"}});
    ASSERT_TRUE(answered(first, 5s));
    EXPECT_EQ(first.get().body, success);
}

TEST(FileOffer, OnlyTheFirstAnswerOfTheWindowCounts) {
    RunningService running(attached());
    OpenDialogs dialogs(running.frontend);
    auto pending = offerLater(running, R"({"file_list_for_accept":[],"android_name":"Pixel"})");
    ASSERT_TRUE(dialogs.waitForOpen(1));

    auto done = dialogs.take(0);
    // The same callback is called from two threads at once with different results. The request
    // must still be answered exactly once, with the success body.
    std::thread other([done] { done({}); });
    done({{"late"}});
    other.join();
    ASSERT_TRUE(answered(pending, 5s));
    EXPECT_EQ(pending.get().body, success);

    // The connection is still good for the next offer.
    running.frontend.offerHandler = nullptr;
    EXPECT_EQ(offer(running, R"({"file_list_for_accept":[],"android_name":"Pixel"})").body, success);
}

TEST(FileOffer, AnswersOnlyPostToItsOwnPath) {
    RunningService running(attached());
    const std::string body = R"({"file_list_for_accept":[],"android_name":"Pixel"})";
    // A trailing slash, a different letter case in the path, or any method but POST all miss the
    // route.
    for (const auto& [method, target] :
         std::vector<std::pair<std::string, std::string>>{{"GET", offerPath},
                                                          {"PUT", offerPath},
                                                          {"POST", "/send_file_accept_notification/"},
                                                          {"POST", "/Send_file_accept_notification"}}) {
        SCOPED_TRACE(method + " " + target);
        const HttpReply reply = httpRequest(running.port(), method, target, body);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body, "Route not found");
    }
    EXPECT_THAT(running.frontend.offers(), IsEmpty());
    // The method is matched without regard to case, and the query string is dropped before
    // routing, so this still reaches the offer handler.
    EXPECT_EQ(httpRequest(running.port(), "post", std::string(offerPath) + "?x=1", body).body, success);
}

}  // namespace
}  // namespace pelnor::test
