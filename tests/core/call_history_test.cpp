// POST /call_history: the phone's call log saved as a JSON file in the
// Downloads directory, over real sockets and real files.

#include "http_client.hpp"
#include "running_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/resource.h>
#endif
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace fs = std::filesystem;

// Local time is two and a half hours ahead of UTC in these tests, so a name
// built from UTC would show.
const bool localZoneSet = [] {
#ifdef _WIN32
    // The TZ offset is what is added to local time to reach UTC, so "-02:30" puts local time two
    // and a half hours ahead of UTC.
    _putenv_s("TZ", "XST-02:30");
    // _tzset makes the C runtime read TZ again; without it, the runtime could keep the zone it had
    // already loaded.
    _tzset();
#else
    // The third argument 1 overwrites any TZ already in the environment, so the file names do not
    // depend on the machine's zone.
    setenv("TZ", "XST-02:30", 1);
    tzset();
#endif
    // Returning a value lets this run as the initialiser of a namespace-scope bool, which happens
    // during static initialisation, before main runs the tests.
    return true;
}();

// 2024-05-01 11:33:22 UTC, 14:03:22 local.
constexpr std::int64_t pushedAt = 1'714'563'202'000'000;

// One running service per instance, with its clock under the test's control and helpers that push
// bodies and inspect Downloads, the window's records and the error log.
struct CallHistoryService {
    // With attached false, the tests below show that no call-history records are made and that the
    // "calls" length check does not fail a push.
    explicit CallHistoryService(bool attached = true, ServiceConfig config = testConfig())
        : running([&] {
              // The options are built in an immediately invoked lambda so running can be
              // initialised in the member list. The lambda captures by reference: it moves config
              // in and takes clock's address.
              RunningService::Options options;
              options.config = std::move(config);
              options.clock = &clock;
              options.attached = attached;
              return options;
          }()) {}

    // Sends the body, with any extra headers, to the service's own port, so each push goes over a
    // real socket.
    HttpReply push(const std::string& body, const Headers& headers = {}) {
        return httpRequest(running.port(), "POST", "/call_history", body, headers);
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(running.downloadDirectory()))
            names.push_back(entry.path().filename().string());
        // Sorted because directory_iterator yields entries in no set order; among names of equal
        // width, the last is the latest.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string content(const std::string& name) const {
        // Binary mode keeps the bytes exact, with no newline translation on Windows.
        std::ifstream in(running.downloadDirectory() / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Only lines starting with "Error processing" are kept, so tests can check that each failure
    // was logged once and that nothing else was.
    std::vector<std::string> errorLines() const { return running.log.linesStartingWith("Error processing"); }

    // Starts at 14:03:22.123456 local time. It is declared before running because members are
    // initialised in declaration order, and running receives this clock's address while it is
    // being constructed.
    ManualClock clock{pushedAt + 123'456};
    RunningService running;
};

std::string acknowledgement(const std::string& fileName) {
    // This is the exact success body; the names passed here hold no quote or backslash.
    return R"({"status":"success","message":"Call history received and saved","filename":")" + fileName + "\"}";
}

TEST(CallHistory, SavesTheDocumentInTheFileLayoutAndNamesTheFile) {
    CallHistoryService service;
    const HttpReply reply =
        service.push(R"({"calls":[{"number":"+49 30 1234","type":"missed","duration":0}],"exported":1.0})");

    // 123456 µs past the second keeps all six fraction digits; the colons of the time become
    // hyphens in the name.
    const std::string name = "call_history_2024-05-01T14-03-22.123456.json";
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, acknowledgement(name));
    EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
    EXPECT_THAT(service.files(), ElementsAre(name));
    // The layout uses two-space indentation and no trailing newline, and 1.0 is kept as written
    // rather than shown as 1.
    EXPECT_EQ(service.content(name),
              "{\n"
              "  \"calls\": [\n"
              "    {\n"
              "      \"number\": \"+49 30 1234\",\n"
              "      \"type\": \"missed\",\n"
              "      \"duration\": 0\n"
              "    }\n"
              "  ],\n"
              "  \"exported\": 1.0\n"
              "}");
    // The window gets one record: the file name and a count of 1 for the single element of
    // "calls".
    EXPECT_THAT(service.running.frontend.savedCallHistories(), ElementsAre(SavedCallHistory{name, 1}));
    EXPECT_THAT(service.errorLines(), IsEmpty());
}

TEST(CallHistory, EmptyObjectIsSavedAsTwoCharacters) {
    CallHistoryService service;
    const HttpReply reply = service.push("{}");
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(service.files().size(), 1u);
    // An empty object is written as "{}" rather than spread over lines.
    EXPECT_EQ(service.content(service.files()[0]), "{}");
    // A document with no "calls" key counts as zero calls.
    EXPECT_EQ(service.running.frontend.savedCallHistories().at(0).calls, 0u);
}

TEST(CallHistory, NamesTheFileByTheLocalTimeWithMicrosecondsOnlyWhenThereAreAny) {
    CallHistoryService service;
    struct Case {
        std::int64_t at;
        const char* name;
    } cases[] = {
        {pushedAt + 123'456, "call_history_2024-05-01T14-03-22.123456.json"},
        {pushedAt + 123'000, "call_history_2024-05-01T14-03-22.123.json"},
        {pushedAt, "call_history_2024-05-01T14-03-22.000.json"},
        {pushedAt + 1, "call_history_2024-05-01T14-03-22.000001.json"},
        {pushedAt + 999'999, "call_history_2024-05-01T14-03-22.999999.json"},
        // 2023-12-31 21:30:00 UTC is already the new year here.
        {1'704'058'200'000'000, "call_history_2024-01-01T00-00-00.000.json"},
        {1'704'058'200'000'000 + 7'000, "call_history_2024-01-01T00-00-00.007.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the clock for each case gives every push its own instant, so no name is reused
        // within this service.
        service.clock.set(c.at);
        const HttpReply reply = service.push(R"({"calls":[]})");
        // Worked: pushedAt + 123000 µs is shown as .123, pushedAt itself as .000, and + 1 µs as
        // .000001. The fraction has three digits when its last three are zero, and six otherwise.
        EXPECT_EQ(reply.body, acknowledgement(c.name));
        EXPECT_TRUE(fs::exists(service.running.downloadDirectory() / c.name));
    }
}

TEST(CallHistory, PushesInTheSameMicrosecondKeepEveryExport) {
    CallHistoryService service;
    // A file of that name from before is not replaced either.
    std::ofstream(service.running.downloadDirectory() / "call_history_2024-05-01T14-03-22.123457.json") << "earlier";

    std::vector<std::string> answered;
    // The clock is not moved, so all three pushes happen at .123456.
    for (int i = 0; i < 3; ++i) answered.push_back(service.push(R"({"n":)" + std::to_string(i) + "}").body);

    // The first push takes .123456. Because .123457 already exists, the second push moves on to
    // .123458 and the third to .123459. A taken name is passed over one microsecond at a time.
    EXPECT_THAT(answered, ElementsAre(acknowledgement("call_history_2024-05-01T14-03-22.123456.json"),
                                      acknowledgement("call_history_2024-05-01T14-03-22.123458.json"),
                                      acknowledgement("call_history_2024-05-01T14-03-22.123459.json")));
    EXPECT_EQ(service.content("call_history_2024-05-01T14-03-22.123456.json"), "{\n  \"n\": 0\n}");
    // The file written before the pushes is left as it was.
    EXPECT_EQ(service.content("call_history_2024-05-01T14-03-22.123457.json"), "earlier");
    EXPECT_EQ(service.content("call_history_2024-05-01T14-03-22.123458.json"), "{\n  \"n\": 1\n}");
    EXPECT_EQ(service.content("call_history_2024-05-01T14-03-22.123459.json"), "{\n  \"n\": 2\n}");
}

TEST(CallHistory, ExportsOfSeveralMegabytesAreSavedWhole) {
    CallHistoryService service;
    std::string body = R"({"device":"Pixel","calls":[)";
    std::string expectedCalls;
    // The body and its expected layout are built side by side: each call object is laid out four
    // spaces in, and its fields six spaces in.
    for (int i = 0; i < 40000; ++i) {
        const std::string number = "+4930" + std::to_string(1000000 + i);
        body += (i ? "," : "") + std::string(R"({"number":")") + number + R"(","name":"Name )" + std::to_string(i) +
                R"(","type":"incoming","date":1714563202000,"duration":)" + std::to_string(i % 600) + "}";
        expectedCalls += std::string(i ? ",\n" : "\n") + "    {\n      \"number\": \"" + number +
                         "\",\n      \"name\": \"Name " + std::to_string(i) + "\",\n      \"type\": \"incoming\",\n" +
                         "      \"date\": 1714563202000,\n" + "      \"duration\": " + std::to_string(i % 600) +
                         "\n    }";
    }
    body += "]}";
    // ASSERT here, so a body that came out too small stops the test instead of passing without
    // reaching several megabytes.
    ASSERT_GT(body.size(), 3'500'000u);

    const HttpReply reply = service.push(body);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(service.content(service.files().at(0)),
              "{\n  \"device\": \"Pixel\",\n  \"calls\": [" + expectedCalls + "\n  ]\n}");
    EXPECT_EQ(service.running.frontend.savedCallHistories().at(0).calls, 40000u);
}

TEST(CallHistory, CountsTheCallsForTheWindow) {
    CallHistoryService service;
    struct Case {
        const char* body;
        std::size_t calls;
    } cases[] = {
        {R"({})", 0},
        {R"({"calls":null})", 0},
        {R"({"calls":[]})", 0},
        {R"({"calls":[{},{},{}]})", 3},
        {R"({"calls":{"a":1,"b":2,"a":3}})", 2},
        {R"({"calls":"ab😀é"})", 5},
        {R"({"calls":[1,2],"other":[],"calls":[1]})", 1},
        {R"({"CALLS":[1,2]})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Advancing one microsecond per case keeps names distinct and six digits wide, so the
        // sorted list ends with this push's file.
        service.clock.advance(1);
        const std::size_t before = service.running.frontend.savedCallHistories().size();
        EXPECT_EQ(service.push(c.body).status, 200);
        const auto saved = service.running.frontend.savedCallHistories();
        ASSERT_EQ(saved.size(), before + 1);
        // Worked: an object counts its distinct keys, so "a", "b", "a" gives 2. "ab😀é" gives 5,
        // its UTF-16 code units, with the emoji counted as two. With "calls" given twice, the
        // later [1] counts. "CALLS" is a different key and gives 0.
        EXPECT_EQ(saved.back().calls, c.calls);
        EXPECT_EQ(saved.back().fileName, service.files().back());
    }
}

TEST(CallHistory, CallsWithoutALengthFailAfterTheFileWasWrittenWhileAttached) {
    struct Case {
        const char* body;
        const char* kind;
    } cases[] = {{R"({"calls":12})", "a number"}, {R"({"calls":1.5})", "a number"}, {R"({"calls":true})", "a boolean"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A fresh service for each case, so its log and Downloads hold only this push.
        CallHistoryService attached;
        const HttpReply reply = attached.push(c.body);
        const std::string answer =
            std::string("Error processing call history: Exception: \"calls\" has no length: it is ") + c.kind;
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(reply.body, answer);
        EXPECT_THAT(attached.errorLines(), ElementsAre(answer));
        EXPECT_THAT(attached.running.frontend.savedCallHistories(), IsEmpty());
        // The file stays although the push was answered 500: the length is checked after writing,
        // and only while attached.
        ASSERT_EQ(attached.files().size(), 1u);
        EXPECT_THAT(attached.content(attached.files()[0]), HasSubstr("\"calls\""));

        CallHistoryService detached(false);
        // Detached, the same body is saved and answered 200, with nothing recorded for the window.
        EXPECT_EQ(detached.push(c.body).status, 200);
        EXPECT_EQ(detached.files().size(), 1u);
        EXPECT_THAT(detached.running.frontend.savedCallHistories(), IsEmpty());
    }
}

TEST(CallHistory, NothingForTheWindowWhileDetached) {
    CallHistoryService service(false);
    // The acknowledgement is the same as when attached; only the window's record is absent.
    EXPECT_EQ(service.push(R"({"calls":[1]})").body, acknowledgement("call_history_2024-05-01T14-03-22.123456.json"));
    EXPECT_THAT(service.running.frontend.savedCallHistories(), IsEmpty());
}

TEST(CallHistory, FailuresAreAnsweredAndLoggedAndWriteNothing) {
    CallHistoryService service;
    struct Case {
        const char* name;
        std::string body;
        Headers headers;
        const char* error;  // the answer after "Error processing call history: ", or a part of it
        bool exact;
    } cases[] = {
        {"array", "[]", {}, "Exception: The call history is not a JSON object but an array", true},
        {"string", R"("calls")", {}, "Exception: The call history is not a JSON object but a string", true},
        {"number", "42", {}, "Exception: The call history is not a JSON object but a number", true},
        {"true", "true", {}, "Exception: The call history is not a JSON object but a boolean", true},
        {"null", "null", {}, "Exception: The call history is not a JSON object but null", true},
        {"not JSON", "calls", {}, "syntax error while parsing value", false},
        {"cut short", R"({"calls":[)", {}, "unexpected end of input", false},
        {"empty body", "", {}, "unexpected end of input", false},
        {"trailing text", "{} {}", {}, "expected end of input", false},
        {"malformed UTF-8", "{\"a\":\"\xc3\x28\"}", {}, "UTF-8", false},
        {"malformed UTF-8 in a named charset",
         "{\"a\":\"\xff\"}",
         {{"Content-Type", "application/json; charset=UTF-8"}},
         "UTF-8",
         false},
        {"not a media type", "{}", {{"Content-Type", "json"}}, "media type", false},
        {"byte beyond US-ASCII",
         "{\"a\":\"\xe9\"}",
         {{"Content-Type", "application/json; charset=us-ascii"}},
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is not moved here, but no case writes a file, so the cases cannot collide on
        // names.
        const HttpReply reply = service.push(c.body, c.headers);
        EXPECT_EQ(reply.status, 500);
        EXPECT_THAT(reply.body, StartsWith("Error processing call history: "));
        // Exact cases are the service's own messages; the others are matched by a part only. The
        // us-ascii case has an empty part, so only the prefix is checked for it.
        if (c.exact) EXPECT_EQ(reply.body, std::string("Error processing call history: ") + c.error);
        else EXPECT_THAT(reply.body, HasSubstr(c.error));
        // The logged line is the reply body word for word.
        EXPECT_EQ(service.errorLines().back(), reply.body);
    }
    // There is one error line per case: no failure was logged twice or left out.
    EXPECT_EQ(service.errorLines().size(), std::size(cases));
    EXPECT_THAT(service.files(), IsEmpty());
    EXPECT_THAT(service.running.frontend.savedCallHistories(), IsEmpty());
}

TEST(CallHistory, DecodesTheBodyByItsCharset) {
    CallHistoryService service;
    struct Case {
        const char* contentType;
        std::string body;
        const char* saved;
    } cases[] = {
        {"application/json; charset=ISO-8859-1", "{\"n\":\"Andr\xe9\"}", "{\n  \"n\": \"André\"\n}"},
        {"application/json;charset=\"latin1\"", "{\"n\":\"\xc9t\xe9\"}", "{\n  \"n\": \"Été\"\n}"},
        {"application/json; charset=us-ascii", "{\"n\":\"plain\"}", "{\n  \"n\": \"plain\"\n}"},
        {"application/json; charset=utf-8", "{\"n\":\"Andr\xc3\xa9\"}", "{\n  \"n\": \"André\"\n}"},
        {"application/json; charset=koi8-r", "{\"n\":\"Andr\xc3\xa9\"}", "{\n  \"n\": \"André\"\n}"},
        {"text/plain", "{\"n\":\"Andr\xc3\xa9\"}", "{\n  \"n\": \"André\"\n}"},
    };
    // The ISO-8859-1 bytes and the quoted "latin1" bytes are decoded into UTF-8 é and É. In the
    // koi8-r and text/plain cases, the UTF-8 bytes are saved as they came.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        service.clock.advance(1);
        const HttpReply reply = service.push(c.body, {{"Content-Type", c.contentType}});
        ASSERT_EQ(reply.status, 200) << reply.body;
        // 13 + 19 + 7 + 5 = 44 characters. Advancing from .123456 keeps six fraction digits, so 44
        // fits every name here.
        const std::string name = reply.body.substr(reply.body.find("call_history_"), 44);
        EXPECT_EQ(service.content(name), c.saved);
    }
}

TEST(CallHistory, BodyPastTheLimitIsRefusedAndNothingIsWritten) {
    ServiceConfig config = testConfig();
    config.maxJsonBody = 1000;
    CallHistoryService service(true, config);
    // Worked: 10 bytes before the x's, 1000 x's and 2 bytes after make 1012, past the 1000-byte
    // limit.
    const std::string big = R"({"calls":")" + std::string(1000, 'x') + "\"}";

    const HttpReply reply = service.push(big);
    // The answer is 413 rather than 500, carries the same prefix as other failures, and is logged
    // as an error.
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body, "Error processing call history: Request body exceeds the limit of 1000 bytes");
    EXPECT_THAT(service.errorLines(), ElementsAre(reply.body));
    EXPECT_THAT(service.files(), IsEmpty());

    // A body within the limit on the same service still goes through.
    EXPECT_EQ(service.push(R"({"calls":[]})").status, 200);
}

TEST(CallHistory, DeepOrSwellingDocumentsAreRefusedAndNothingIsWritten) {
    CallHistoryService service;
    const auto nested = [](std::size_t depth) {  // an object holding arrays, `depth` levels in all
        // nested(65) holds 64 '[' inside the object, for 65 levels; nested(40) is only 88 bytes,
        // and its layout grows far past it.
        return "{\"calls\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* says;
    } cases[] = {
        {"64 levels, laid out within 16 times",
         "{\"calls\":[" + std::string(500, ' ') + std::string(62, '[') + std::string(62, ']') + "]}", 200, ""},
        {"65 levels", nested(65), 400, "JSON nested deeper than 64 levels"},
        {"laid out past 16 times its body", nested(40), 400, "JSON laid out exceeds the limit of"},
    };
    // The first case reaches 64 levels: the object, its array and 62 more. Its 500 blanks lengthen
    // the body so that its layout stays within 16 times the body.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clock.advance(1);
        const HttpReply reply = service.push(c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.status == 400) {
            EXPECT_THAT(reply.body, StartsWith(std::string("Error processing call history: ") + c.says));
        }
    }
    // The one file is the accepted 64-level document; the two refusals write nothing.
    EXPECT_THAT(service.files(), ::testing::SizeIs(1));
    // Refusals answered 400 leave no "Error processing" line, unlike the 500 and 413 failures
    // above.
    EXPECT_THAT(service.errorLines(), IsEmpty());
}

// {"calls":[[...[1,1,...,1]...]]}: `count` numbers `depth` levels deep, which
// lay out to about 1 + depth × 2 bytes each, for 2 in the body.
std::string numbersNested(std::size_t depth, std::size_t count) {
    std::string body = "{\"calls\":" + std::string(depth - 1, '[');
    body.reserve(body.size() + 2 * count + depth);
    // The first number has no comma before it, so the list stays valid JSON.
    for (std::size_t i = 0; i < count; ++i) body += i ? ",1" : "1";
    return body + std::string(depth - 1, ']') + "}";
}

TEST(CallHistory, LayoutsPastTheirSizeLimitAreRefusedWhateverTheirGrowth) {
    ServiceConfig config = testConfig();
    config.maxLayoutSize = 4000;
    CallHistoryService service(true, config);
    const auto string = [](std::size_t length) { return "{\"s\":\"" + std::string(length, 'x') + "\"}"; };
    struct Case {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        // {\n  "s": "..."\n} is 13 bytes around the text.
        {"laid out to the limit", string(3987), 200},
        {"a byte past it, though it barely grows", string(3988), 400},
        {"past it by growing, within 16 times its body", numbersNested(10, 300), 400},
    };
    // Worked: 13 + 3987 = 4000 bytes is accepted, so the limit is inclusive, while 3988 lays out
    // to 4001 and is refused. numbersNested(10, 300) is 627 bytes and lays out to about 300 × 21 =
    // 6300: past 4000 yet within 16 × 627 = 10032, so the size limit alone refuses it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clock.advance(1);
        const std::size_t before = service.files().size();
        const HttpReply reply = service.push(c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.status == 200) {
            ASSERT_EQ(service.files().size(), before + 1);
            // The accepted layout is exactly 4000 bytes.
            EXPECT_EQ(service.content(service.files().back()).size(), 4000u);
        } else {
            EXPECT_EQ(reply.body, "Error processing call history: JSON laid out exceeds the limit of 4000 bytes");
            EXPECT_EQ(service.files().size(), before);
        }
    }
    // These 400 refusals add no error line either.
    EXPECT_THAT(service.errorLines(), IsEmpty());
}

TEST(CallHistory, ChunkedBodiesAreReadWholeAndBoundedToo) {
    ServiceConfig config = testConfig();
    config.maxJsonBody = 1000;
    // Detached, so only the reading of the body is under test.
    CallHistoryService service(false, config);
    const auto chunked = [&](const std::vector<std::string>& chunks) {
        std::string request =
            "POST /call_history HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
            "Connection: close\r\n\r\n";
        for (const auto& chunk : chunks) {
            char size[16];
            // Each chunk starts with its size in hexadecimal and a CRLF, as HTTP/1.1 chunked
            // coding requires; a zero-size chunk ends the body.
            std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
            request += size + chunk + "\r\n";
        }
        return rawExchange(service.running.port(), request + "0\r\n\r\n");
    };

    // The three chunks split the JSON mid-token; the saved file shows they were joined before
    // parsing.
    const std::string saved = chunked({R"({"calls":[{"n")", R"(:"1"}],)", R"("x":0.5})"});
    EXPECT_THAT(saved, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(saved, HasSubstr(acknowledgement("call_history_2024-05-01T14-03-22.123456.json")));
    EXPECT_EQ(service.content("call_history_2024-05-01T14-03-22.123456.json"),
              "{\n  \"calls\": [\n    {\n      \"n\": \"1\"\n    }\n  ],\n  \"x\": 0.5\n}");

    // Each chunk is under 1000 bytes, but together they make 10 + 600 + 600 + 2 = 1212, so the
    // limit applies to the joined body.
    const std::string refused = chunked({R"({"calls":")", std::string(600, 'x'), std::string(600, 'y'), "\"}"});
    EXPECT_THAT(refused, StartsWith("HTTP/1.1 413 "));
    EXPECT_THAT(refused, HasSubstr("Error processing call history: Request body exceeds the limit of 1000 bytes"));
    // Only the file from the first exchange is present.
    EXPECT_EQ(service.files().size(), 1u);
}

TEST(CallHistory, MissingDownloadsDirectoryIsAFailure) {
    CallHistoryService service;
    fs::remove_all(service.running.downloadDirectory());
    const HttpReply reply = service.push("{}");
    EXPECT_EQ(reply.status, 500);
    // After the common prefix comes the operating system's message for the missing directory.
    EXPECT_EQ(reply.body, "Error processing call history: No such file or directory");
    EXPECT_THAT(service.running.frontend.savedCallHistories(), IsEmpty());
    // Recreated so the directory exists again before the service is torn down at the end of the
    // scope.
    fs::create_directories(service.running.downloadDirectory());
}

#ifdef __linux__  // a file size limit (RLIMIT_FSIZE) is Linux's
TEST(CallHistory, FailedWriteLeavesNoPartialFile) {
    CallHistoryService service;
    // Files of this process may not grow past 100 bytes for a moment: the
    // write stops short with "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    // The lower limit applies only from here. Writing past it raises SIGXFSZ, which is ignored
    // above, so the write fails with "File too large" instead of ending the process.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const HttpReply reply = service.push(R"({"calls":")" + std::string(1000, 'x') + "\"}");
    // Restored straight after the push and before any expectation, so nothing else in the process
    // writes under the 100-byte limit.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "Error processing call history: File too large");
    // No file of any name remains, partial or whole.
    EXPECT_THAT(service.files(), IsEmpty());
    EXPECT_THAT(service.running.frontend.savedCallHistories(), IsEmpty());
}
#endif

TEST(CallHistory, AnswersOnlyPostToItsOwnPath) {
    CallHistoryService service;
    for (const auto& [method, target] : std::vector<std::pair<std::string, std::string>>{
             {"GET", "/call_history"}, {"POST", "/call_history/"}, {"POST", "/Call_History"}}) {
        SCOPED_TRACE(method + " " + target);
        const HttpReply reply = httpRequest(service.running.port(), method, target, "{}");
        // A trailing slash or different letter case is a different route, and GET is not answered
        // here.
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body, "Route not found");
    }
    // The method is matched without regard to case, and the query string is not part of the route.
    EXPECT_EQ(httpRequest(service.running.port(), "post", "/call_history?from=phone", "{}").status, 200);
    // Only the lowercase post wrote a file.
    EXPECT_EQ(service.files().size(), 1u);
}

}  // namespace
}  // namespace pelnor::test
