// The upload receiver's parts without a network: size texts, the transfer
// figures, the header phase and the content's end, fed in every split.

#include "errors.hpp"
#include "files/path_text.hpp"
#include "net/beast.hpp"
#include "text/normal_form.hpp"
#include "upload/block_pool.hpp"
#include "upload/format_file_size.hpp"
#include "upload/multipart_header.hpp"
#include "upload/part_content.hpp"
#include "upload/transfer_meter.hpp"
#include "upload/upload_file.hpp"

#include "running_service.hpp"
#include "test_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <vector>

namespace pelnor::test {
namespace {

TEST(FormatFileSize, WritesOneDecimalRoundedHalfUpOnTheExactQuotient) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1280, "1.3 KB"},  // exactly 1.25 KB
        {1126, "1.1 KB"},  // 1.0996...
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"},
        {5 * 1073741824LL + 536870912LL, "5.5 GB"},
        {1099511627776LL, "1024.0 GB"},
        {-1, "-1 B"},
        {-5000, "-5000 B"},
        {INT64_MAX, "8589934592.0 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatFileSize(bytes), text) << bytes;
}

// One chunk of the data phase: bytes written so far and the clock.
struct Tick {
    std::int64_t received;
    std::int64_t atMillis;  // after the start
    bool sampled;
    double progress = 0;
    std::int64_t speed = 0;
    std::int64_t peak = 0;
};

TEST(TransferMeter, SamplesOncePerWholeIntervalWithTheSpeedSinceTheLastSample) {
    constexpr std::int64_t start = 1'000'000'000;
    TransferMeter meter(start, 200'000, 30);
    const Tick ticks[] = {
        {10'000, 29, false},                         // 29.999 ms is not 30
        {20'000, 30, true, 10.0, 666'666, 666'666},  // 20000 B in 30 ms
        {50'000, 59, false},                         // 29 ms since the last sample
        {60'000, 90, true, 30.0, 666'666, 666'666},  // 40000 B in 60 ms
        {61'000, 130, true, 30.5, 25'000, 666'666},  // slower: the peak stays
        {161'000, 180, true, 80.5, 2'000'000, 2'000'000},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.atMillis);
        const std::int64_t now = start + tick.atMillis * 1000 + (tick.atMillis == 29 ? 999 : 0);
        const auto sample = meter.sample(tick.received, now);
        ASSERT_EQ(sample.has_value(), tick.sampled);
        if (!sample) continue;
        EXPECT_DOUBLE_EQ(sample->progress, tick.progress);
        EXPECT_EQ(sample->speed, tick.speed);
        EXPECT_EQ(sample->peakSpeed, tick.peak);
    }
    EXPECT_EQ(meter.peakSpeed(), 2'000'000);
}

TEST(TransferMeter, AverageUsesWholeSecondsAndTheByteCountUnderOneSecond) {
    constexpr std::int64_t start = 5'000'000;
    const TransferMeter meter(start, 100, 30);
    EXPECT_EQ(meter.averageSpeed(7'000, start + 999'999), 7'000);
    EXPECT_EQ(meter.averageSpeed(7'000, start + 1'900'000), 7'000);  // 1.9 s counts as 1
    EXPECT_EQ(meter.averageSpeed(7'000, start + 2'000'000), 3'500);
    EXPECT_EQ(meter.averageSpeed(7'001, start + 3'500'000), 2'333);
}

// The receiver's glue, without sockets: the header phase on each chunk until
// it completes, then its rest and every later chunk into the content.
struct Received {
    std::string fileName;
    std::string content;
};

// Feeds `body` cut at `cuts` through the header phase and the content, the
// way the receiver does. Each piece the content hands over is used (appended)
// as late as its contract allows, just before a read goes into its buffer
// again, as a disk write running alongside the reads would: a piece changed
// too early shows as wrong content.
Received receiveInChunks(std::string_view body, const std::vector<std::size_t>& cuts,
                         std::size_t headerLimit = 1024 * 1024) {
    HeaderScanner header = HeaderScanner::first(headerLimit, "");
    // Small buffers, so that content goes round them many times.
    constexpr std::size_t bufferSize = 8192;
    std::vector<char> memory(3 * bufferSize);
    const std::vector<std::span<char>> buffers = {std::span(memory).subspan(0, bufferSize),
                                                  std::span(memory).subspan(bufferSize, bufferSize),
                                                  std::span(memory).subspan(2 * bufferSize, bufferSize)};
    const auto bufferOf = [&](const char* at) { return static_cast<std::size_t>(at - memory.data()) / bufferSize; };
    Received received;
    std::deque<std::span<const char>> handedOver;
    std::span<const char> last;  // the content's end, used once the body is read
    // Uses the pieces in order up to the last one in the buffer of `next`.
    const auto useHandedOver = [&](const char* next) {
        const auto last = std::find_if(handedOver.rbegin(), handedOver.rend(), [&](std::span<const char> piece) {
            return next == nullptr || bufferOf(piece.data()) == bufferOf(next);
        });
        const auto end = last.base();
        for (auto piece = handedOver.begin(); piece != end; ++piece)
            received.content.append(piece->data(), piece->size());
        handedOver.erase(handedOver.begin(), end);
    };
    std::optional<PartContent> content;
    const auto read = [&](std::string_view chunk) {
        while (!chunk.empty() && !content->ended()) {
            const auto space = content->space();
            const std::size_t n = std::min(space.size(), chunk.size());
            EXPECT_TRUE(last.empty() || bufferOf(last.data()) != bufferOf(space.data())) << "read into the last piece";
            useHandedOver(space.data());
            std::memcpy(space.data(), chunk.data(), n);
            content->received(n);
            chunk.remove_prefix(n);
        }
    };
    std::size_t from = 0;
    auto cutPoints = cuts;
    cutPoints.push_back(body.size());
    for (std::size_t to : cutPoints) {
        std::string_view chunk = body.substr(from, to - from);
        from = to;
        if (chunk.empty()) continue;
        if (!content) {
            if (!header.append(chunk)) continue;
            if (header.closing() || !header.fileName()) throw Failure("Failed to process file: filename not found");
            received.fileName = *header.fileName();
            content.emplace(buffers, header.delimiterLine(), [&](std::span<const char> bytes) {
                EXPECT_TRUE(last.empty()) << "a piece after the last";
                if (content->ended()) last = bytes;
                else handedOver.push_back(bytes);
                EXPECT_TRUE(bytes.size() == bufferSize || content->ended()) << "a short piece before the last";
            });
            // A long rest arrives as reads do; a short one is fed like the receiver's.
            if (header.content().size() < 1024) (void)content->feed(header.content());
            else read(header.content());
            continue;
        }
        read(chunk);
    }
    if (!content) throw Failure("Failed to process file: filename not found");
    content->finish();
    useHandedOver(nullptr);
    received.content.append(last.data(), last.size());
    EXPECT_EQ(content->written(), static_cast<std::int64_t>(received.content.size()));
    return received;
}

std::string curlBody(const std::string& boundary, const std::string& name, const std::string& content) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
}

// Content that looks like the end of a part without being it: no CR LF
// "--XYZ" anywhere.
const std::string trickyContent =
    std::string("line\r\n--XY\r\n\n--XYZ\r\n-XYZ-\r--XYZ--\r\n--XY--\r\n\0\xff\r\n\r\n", 49) + "end\r\n";

TEST(UploadHeaderPhase, EverySplitOfABodyGivesTheSameNameAndExactContent) {
    const std::string body = curlBody("XYZ", "report.bin", trickyContent);
    for (std::size_t cut = 0; cut <= body.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Received received = receiveInChunks(body, {cut});
        EXPECT_EQ(received.fileName, "report.bin");
        EXPECT_EQ(received.content, trickyContent);
    }
    for (std::size_t second = 0; second < body.size(); second += 7) {
        for (std::size_t first = 0; first <= second; first += 5) {
            EXPECT_EQ(receiveInChunks(body, {first, second}).content, trickyContent) << first << "," << second;
        }
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < body.size(); ++i) everyByte.push_back(i);
    const Received oneByteEach = receiveInChunks(body, everyByte);
    EXPECT_EQ(oneByteEach.fileName, "report.bin");
    EXPECT_EQ(oneByteEach.content, trickyContent);
}

TEST(UploadHeaderPhase, ContentEndsBeforeTheClosingDelimiterOfEachClientLayout) {
    const std::string content = "payload\r\nwith lines\r\n";
    struct Case {
        const char* client;
        std::string body;
    } cases[] = {
        {"curl", curlBody("------------------------d74496d66958873e", "a.txt", content)},
        {"dart http",  // content type first, lower-case names, + and . in the boundary
         "--dart-http-boundary-k+8.Yq_Ab3\r\ncontent-type: text/plain; charset=utf-8\r\n"
         "content-disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\n" +
             content + "\r\n--dart-http-boundary-k+8.Yq_Ab3--\r\n"},
        {"okhttp",  // a per-part Content-Length
         "--3d8c6f1e-5b1a-4c8e-9d1f-2f8a7b6c5d4e\r\nContent-Disposition: form-data; name=\"file\"; "
         "filename=\"a.txt\"\r\nContent-Type: text/plain\r\nContent-Length: 21\r\n\r\n" +
             content + "\r\n--3d8c6f1e-5b1a-4c8e-9d1f-2f8a7b6c5d4e--\r\n"},
        {"dio",  // delimiter lines with four dashes
         "----dio-boundary-0123456789\r\ncontent-disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
         "content-type: application/octet-stream\r\n\r\n" +
             content + "\r\n----dio-boundary-0123456789--\r\n"},
        {"no final line break",
         "--b\r\nContent-Disposition: form-data; filename=\"a.txt\"\r\n\r\n" + content + "\r\n--b--"},
        {"padding after the delimiter",
         "--b\r\nContent-Disposition: form-data; filename=\"a.txt\"\r\n\r\n" + content + "\r\n--b--  \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        for (std::size_t cut = 0; cut <= c.body.size(); cut += 3) {
            const Received received = receiveInChunks(c.body, {cut});
            EXPECT_EQ(received.fileName, "a.txt");
            EXPECT_EQ(received.content, content);
        }
    }
}

TEST(UploadHeaderPhase, ContentEndsAtTheFirstDelimiterAndABodyWithoutOneIsIncomplete) {
    const std::string head = "--b\r\nContent-Disposition: form-data; filename=\"a\"\r\n\r\n";
    const std::string later = "data\r\n--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nmore\r\n--b--\r\n";
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"data\r\n--b--\r\nepilogue", "data"},
        {later, "data"},
        {"\r\n--b--\r\n", ""},
        {"data", std::nullopt},
        {"data\r\n--b-", "data"},  // the delimiter itself ends the content
        {"data\r\n--", std::nullopt},
        {"data\r\n--c--\r\n", std::nullopt},
        {"data\n--b--\n", std::nullopt},
    };
    for (const auto& [tail, content] : cases) {
        const std::string body = head + tail;
        for (std::size_t cut = 0; cut <= body.size(); ++cut) {
            SCOPED_TRACE(tail + " cut at " + std::to_string(cut));
            if (content) {
                EXPECT_EQ(receiveInChunks(body, {cut}).content, *content);
            } else {
                EXPECT_THROW(receiveInChunks(body, {cut}), Failure);
            }
        }
    }
}

// A part's name comes from its own header block: a text field has none, and
// a name in a later part is that part's. A delimiter known from the
// Content-Type skips a preamble; after a delimiter, "--" closes the body.
TEST(UploadHeaderPhase, EachPartIsReadFromItsOwnHeaderBlock) {
    const std::string later = "--b\r\nContent-Disposition: form-data; filename=\"late.txt\"\r\n\r\nX";
    struct Case {
        const char* name;
        bool following;
        std::string delimiter;
        std::string bytes;
        bool closing;
        std::optional<std::string> fileName;
        std::string content;
    } cases[] = {
        {"a text field", false, "", "--b\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n" + later,
         false, std::nullopt, "hello\r\n" + later},
        {"a file after a delimiter", true, "--b", "\r\nContent-Disposition: form-data; filename=\"a\"\r\n\r\nX", false,
         "a", "X"},
        {"padding after a delimiter", true, "--b", "  \r\nContent-Disposition: form-data; filename=\"a\"\r\n\r\nX",
         false, "a", "X"},
        {"a part without header fields", true, "--b", "\r\n\r\nX", false, std::nullopt, "X"},
        {"the closing delimiter", true, "--b", "--\r\nepilogue", true, std::nullopt, ""},
        {"the delimiter known, no preamble", false, "--b", later, false, "late.txt", "X"},
        {"a preamble", false, "--b", "--bb\r\nContent-Disposition: form-data; filename=\"no\"\r\n\r\nW\r\n" + later,
         false, "late.txt", "X"},
        {"a closed empty body", false, "--b", "--b--\r\n", true, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            HeaderScanner header =
                c.following ? HeaderScanner::following(4096, c.delimiter) : HeaderScanner::first(4096, c.delimiter);
            const bool early = header.append(std::string_view(c.bytes).substr(0, cut));
            ASSERT_TRUE(header.append(std::string_view(c.bytes).substr(cut)) || early);
            EXPECT_EQ(header.closing(), c.closing);
            if (c.closing) continue;
            EXPECT_EQ(header.fileName(), c.fileName);
            EXPECT_EQ(header.content(), c.content);
            EXPECT_EQ(header.delimiterLine(), "--b");
        }
    }
}

TEST(UploadHeaderPhase, TheDelimiterComesFromTheBoundaryParameter) {
    const std::pair<const char*, const char*> cases[] = {
        {"multipart/form-data; boundary=XYZ", "--XYZ"},
        {"multipart/form-data;boundary=\"a b:c\"", "--a b:c"},
        {"Multipart/Form-Data; charset=utf-8; BOUNDARY=----WebKitFormBoundary7MA4YWxk",
         "------WebKitFormBoundary7MA4YWxk"},
        {"multipart/form-data", ""},
        {"multipart/form-data; boundary=", ""},
        {"multipart/form-data; boundary=\"\"", ""},
        {"multipart/form-data; myboundary=x", ""},
        {"text/x; multipart/form-data", ""},
    };
    for (const auto& [contentType, delimiter] : cases) EXPECT_EQ(delimiterOf(contentType), delimiter) << contentType;
    EXPECT_EQ(delimiterOf("multipart/form-data; boundary=" + std::string(70, 'x')), "--" + std::string(70, 'x'));
    EXPECT_EQ(delimiterOf("multipart/form-data; boundary=" + std::string(71, 'x')), "");
}

TEST(UploadHeaderPhase, FindsTheFirstNonEmptyNameAndDecodesItLeniently) {
    struct Case {
        std::string disposition;
        std::string name;
    } cases[] = {
        {"filename=\"\"; filename=\"second\"", "second"},
        {"filename=\"na\r\nme\"", "na\r\nme"},  // line breaks are name characters too
        {"FILENAME=\"upper\"; filename=\"lower\"", "lower"},
        {"filename=\"caf\xc3\xa9.txt\"", "caf\xc3\xa9.txt"},
        {"filename=\"bad\xff\xc3(\xe2\x82.txt\"", "bad\xef\xbf\xbd\xef\xbf\xbd(\xef\xbf\xbd.txt"},
    };
    for (const Case& c : cases) {
        const std::string body = "--b\r\nContent-Disposition: form-data; " + c.disposition + "\r\n\r\nX\r\n--b--\r\n";
        for (std::size_t cut = 0; cut <= body.size(); ++cut) {
            EXPECT_EQ(receiveInChunks(body, {cut}).fileName, c.name) << cut;
        }
    }
}

TEST(UploadHeaderPhase, FailsWhenAHeaderBlockPassesTheLimit) {
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"x\"\r\nX-Long: " + std::string(5000, 'a');
    try {
        receiveInChunks(body, {1000, 2000, 3000, 4000}, 2500);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(),
                     "Exception: Failed to process file: filename not found within the header size limit");
    }
}

// A delimiter line longer than the content buffer could never be held back:
// before, the held bytes filled the buffer and the stream stopped making progress.
// Content many times the buffers' size passes from one buffer to the other
// again and again; the closing delimiter may land anywhere around a hand-over.
TEST(UploadHeaderPhase, LargeContentCrossesTheBuffersIntact) {
    std::mt19937 random(7);
    std::string content;
    for (int i = 0; i < 20; ++i) content += trickyContent + std::string(1000 + random() % 3000, char('a' + i));
    const std::string body = curlBody("XYZ", "big.bin", content);
    for (const std::size_t step : {1000u, 4095u, 4096u, 4097u, 8191u, 8192u, 20000u}) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = step; at < body.size(); at += step) cuts.push_back(at);
        EXPECT_EQ(receiveInChunks(body, cuts).content, content) << "reads of " << step;
    }
    for (int round = 0; round < 50; ++round) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = random() % 9000; at < body.size(); at += 1 + random() % 9000) cuts.push_back(at);
        EXPECT_EQ(receiveInChunks(body, cuts).content, content) << "random round " << round;
    }
}

// Content that ends a few bytes before or after a buffer's end, the last of
// the three buffers' too (reading then goes round to the first): the
// delimiter straddles the end, and the reads are cut anywhere around it.
TEST(UploadHeaderPhase, ADelimiterAcrossABufferEndEndsTheContentThere) {
    const std::string head = curlBody("XYZ", "a.bin", "");
    const std::size_t headSize = head.size() - std::string_view("\r\n--XYZ--\r\n").size();
    for (const std::size_t buffers : {1u, 2u, 3u, 4u}) {
        for (int shift = -12; shift <= 4; ++shift) {
            const std::size_t size = buffers * 8192 + shift;
            const std::string content = randomBytes(size, static_cast<unsigned>(size));
            const std::string body = curlBody("XYZ", "a.bin", content);
            const std::size_t end = headSize + size;
            for (std::size_t cut = end - 8; cut <= end + 8; ++cut) {
                EXPECT_TRUE(receiveInChunks(body, {headSize, cut}).content == content)
                    << buffers << " buffers, " << shift << ", cut at " << cut - end;
                EXPECT_TRUE(receiveInChunks(body, {headSize, cut, cut + 1, cut + 2}).content == content)
                    << buffers << " buffers, " << shift << ", one byte each from " << cut - end;
            }
        }
    }
}

TEST(UploadHeaderPhase, RefusesADelimiterLineTooLongForTheContentBuffer) {
    const std::string boundary(5000, 'b');
    EXPECT_THROW(receiveInChunks(curlBody(boundary, "a.txt", "content"), {}), Failure);
    EXPECT_EQ(receiveInChunks(curlBody(std::string(3900, 'b'), "a.txt", "content"), {}).content, "content");
}

TEST(UploadFileName, KeepsTheLastPathComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"x.txt", "x.txt"},        {"../x.txt", "x.txt"}, {"C:\\temp\\x.txt", "x.txt"},
        {"a/b\\c/x.txt", "x.txt"}, {"dir/", ""},          {"..", ".."},
    };
    for (const auto& [sent, kept] : cases) EXPECT_EQ(lastPathComponent(sent), kept) << sent;
}

TEST(UploadFileName, RefusesNamesThatCannotBePlainFilesInTheDirectory) {
    TempDir dir;
    // A name of the service's own temporary files would be taken for a stale
    // one and removed at the next start.
    const std::string refused[] = {"",
                                   ".",
                                   "..",
                                   "a\nb",
                                   std::string("nul\0l", 5),
                                   "tab\t",
                                   "del\x7f",
                                   "c1\xc2\x85",
                                   std::string(256, 'n'),
                                   ".pelnor-upload-0123456789abcdef.part",
                                   ".pelnor-upload-x.part",
                                   "zero\xe2\x80\x8bwidth.txt",  // U+200B
                                   "\xe2\x80\x8e"
                                   "left.txt",                // U+200E
                                   "right\xe2\x80\x8f.txt",   // U+200F
                                   "arabic\xd8\x9cmark.txt",  // U+061C
                                   "\xef\xbb\xbf"
                                   "bom.txt",                         // U+FEFF
                                   "line\xe2\x80\xa8separator.txt",   // U+2028
                                   "para\xe2\x80\xa9separator.txt"};  // U+2029
    for (const std::string& name : refused) {
        EXPECT_THROW(checkFileName(name, dir.path()), std::exception) << name;
    }
    try {
        checkFileName(std::string(300, 'n'), dir.path());
    } catch (const std::exception& e) {
        EXPECT_EQ(describe(e), "File name too long");
    }
    try {
        checkFileName("..", dir.path());
    } catch (const std::exception& e) {
        EXPECT_EQ(describe(e), "Exception: Failed to process file: file name not allowed");
    }
    const std::string accepted[] = {"a",
#ifndef _WIN32  // Windows drops trailing dots (windows_files_test)
                                    "...",
#endif
                                    ".hidden",
                                    "caf\xc3\xa9 (1).txt",
                                    std::string(255, 'n'),
                                    ".pelnor-upload-notes",
                                    "pelnor-upload-1.part",
                                    "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85.txt",  // Arabic letters
                                    "\xe2\x80\x8c\xe2\x80\x8d"
                                    "joiners.txt"};  // U+200C, U+200D: part of how some scripts are written
    for (const std::string& name : accepted) {
        EXPECT_NO_THROW(checkFileName(name, dir.path())) << name;
    }
}

// Names that read the same are one name: composed (NFC), whatever the
// phone's keyboard produced.
TEST(UploadFileName, IsKeptInComposedForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},                    // already composed
        {"cafe\xcc\x81.txt", "caf\xc3\xa9.txt"},                   // e + combining acute
        {"\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", "\xed\x95\x9c"},  // Hangul jamo: one syllable
        {"Ko\xcc\x88ln.jpg", "K\xc3\xb6ln.jpg"},
        {"plain.txt", "plain.txt"},
        {"", ""},
    };
    for (const auto& [sent, kept] : cases) EXPECT_EQ(composedNormalForm(sent), kept) << sent;
}

// A name in use is never replaced: the same bytes again are the file that
// is there, other bytes go beside it under the first free numbered name.
TEST(UploadFile, NeverReplacesAFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> before;  // files there already
        std::string target;
        std::string bytes;
        std::string placed;
    } cases[] = {
        {"a free name", {}, "x.bin", "new", "x.bin"},
        {"the same bytes there", {{"x.bin", "new"}}, "x.bin", "new", "x.bin"},
        {"other bytes there", {{"x.bin", "old"}}, "x.bin", "new", "x (1).bin"},
        {"other bytes there twice", {{"x.bin", "old"}, {"x (1).bin", "older"}}, "x.bin", "new", "x (2).bin"},
        {"the same bytes under a number", {{"x.bin", "old"}, {"x (1).bin", "new"}}, "x.bin", "new", "x (1).bin"},
        {"the same size, other bytes", {{"x.bin", "wen"}}, "x.bin", "new", "x (1).bin"},
        {"no extension", {{"README", "old"}}, "README", "new", "README (1)"},
        {"a hidden file", {{".bashrc", "old"}}, ".bashrc", "new", ".bashrc (1)"},
        {"two extensions", {{"archive.tar.gz", "old"}}, "archive.tar.gz", "new", "archive.tar (1).gz"},
        {"a folder of that name", {}, "folder", "new", "folder (1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> expected;
        for (const auto& [name, bytes] : c.before) {
            std::ofstream(dir.path() / name) << bytes;
            expected.push_back(name);
        }
        if (std::string_view(c.name) == "a folder of that name") {
            std::filesystem::create_directory(dir.path() / "folder");
            expected.push_back("folder");
        }
        {
            UploadFile file(dir.path());
            file.write(std::span<const char>(c.bytes.data(), c.bytes.size()));
            EXPECT_EQ(file.commit(dir.path() / c.target), dir.path() / c.placed);
        }
        if (std::find(expected.begin(), expected.end(), c.placed) == expected.end()) expected.push_back(c.placed);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(dir.path()), expected);
        EXPECT_EQ(readFile(dir.path() / c.placed), c.bytes);
        for (const auto& [name, bytes] : c.before) EXPECT_EQ(readFile(dir.path() / name), bytes) << name;
    }
}

// A failed upload never touches the file of its name; a large one arrives whole.
TEST(UploadFile, ADroppedFileLeavesNothing) {
    TempDir dir;
    const auto target = dir.path() / "x.bin";
    std::ofstream(target) << "earlier";
    {
        UploadFile dropped(dir.path());
        dropped.write(std::span<const char>("partial", 7));
    }
    EXPECT_EQ(readFile(target), "earlier");
    EXPECT_THAT(namesIn(dir.path()), ::testing::ElementsAre("x.bin"));

    const std::string big(20 * 1024 * 1024 + 3, 'z');  // crosses two writeback windows
    UploadFile file(dir.path());
    file.write(std::span<const char>(big.data(), big.size()));
    EXPECT_EQ(file.commit(target), dir.path() / "x (1).bin");
    EXPECT_EQ(readFile(target), "earlier");
    EXPECT_TRUE(readFile(dir.path() / "x (1).bin") == big);
}

TEST(UploadFile, StaleTemporaryFilesAreRemovedAndNothingElse) {
    TempDir dir;
    for (const char* name : {".pelnor-upload-0123456789abcdef.part", ".pelnor-upload-x.part", "keep.part",
                             ".pelnor-upload-keep", "pelnor-upload-1.part"})
        std::ofstream(dir.path() / name) << "x";
    std::filesystem::create_directory(dir.path() / ".pelnor-upload-dir.part");
    removeStaleUploads(dir.path());
    EXPECT_THAT(namesIn(dir.path()), ::testing::ElementsAre(".pelnor-upload-dir.part", ".pelnor-upload-keep",
                                                            "keep.part", "pelnor-upload-1.part"));
    removeStaleUploads(dir.path() / "missing");  // no directory yet: nothing to do
}

}  // namespace
}  // namespace pelnor::test

namespace pelnor::test {
namespace {

// The pool's rules on a loop of its own: first come, first served; what was
// asked while half the pool is free (as much as there is), the fewest
// beyond; a taker that goes away (its loop destroyed mid-wait) leaves
// nothing behind.
TEST(BlockPool, ServesInOrderWithWhatIsFreeAndForgetsTakersThatGoAway) {
    std::optional<net::io_context> loop(std::in_place);
    BlockPool pool(loop->get_executor(), 6);
    std::vector<std::optional<BlockPool::Grant>> grants(5);
    const auto settle = [&] {
        loop->run_for(std::chrono::milliseconds(5));
        loop->restart();
    };
    const auto take = [&](std::size_t which, std::size_t wanted, std::size_t fewest) {
        net::co_spawn(
            *loop,
            [&, which, wanted, fewest]() -> awaitable<void> {
                grants[which].emplace(co_await pool.take(wanted, fewest));
            },
            net::detached);
        settle();
    };
    const auto counts = [&] {
        std::vector<std::size_t> out;
        for (const auto& grant : grants) out.push_back(grant ? grant->count() : 0);
        return out;
    };
    take(0, 6, 2);
    take(1, 6, 2);  // nothing left: waits
    take(2, 1, 1);  // one would do, but it is behind the second in line
    EXPECT_EQ(counts(), (std::vector<std::size_t>{6, 0, 0, 0, 0}));
    EXPECT_EQ(pool.waiting(), 2u);
    grants[0].reset();
    settle();
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 6, 0, 0, 0}));
    grants[1].reset();
    settle();
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 1, 0, 0}));
    take(3, 6, 2);  // five are free: it works with five
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 1, 5, 0}));
    grants[2].reset();
    take(4, 6, 2);  // one free: waits
    EXPECT_EQ(pool.waiting(), 1u);
    grants[3].reset();
    settle();
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0, 0, 6}));
    take(0, 3, 2);  // waits again
    grants[4].reset();
    grants[4].emplace(pool, 0);
    settle();
    EXPECT_EQ(counts(), (std::vector<std::size_t>{3, 0, 0, 0, 0}));
    take(1, 6, 2);  // half the pool is free: what it asks for, as much as there is
    take(2, 6, 2);  // less than half: the fewest
    EXPECT_EQ(counts(), (std::vector<std::size_t>{3, 3, 0, 0, 0}));
    take(2, 6, 1);
    EXPECT_EQ(pool.waiting(), 2u);
    loop.reset();
    EXPECT_EQ(pool.waiting(), 0u);
    grants[0].reset();
    EXPECT_EQ(pool.used(), 3u);
}

}  // namespace
}  // namespace pelnor::test
