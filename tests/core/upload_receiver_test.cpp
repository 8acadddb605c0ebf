// POST /file over real sockets: the header checks, the state updates of a
// transfer, real clients, and every way an upload can fail without damaging
// what is already on disk.

#include "context.hpp"
#include "files/path_text.hpp"
#include "http_client.hpp"
#include "net/beast.hpp"
#include "running_service.hpp"
#include "test_files.hpp"
#include "upload/block_pool.hpp"
#include "upload/disk_writer.hpp"
#include "upload/format_file_size.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/mount.h>
#endif
#include <fstream>
#include <thread>

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the POST /file endpoint of a RunningService over real TCP connections. Requests go out as
// whole requests through httpRequest, as raw text, or through PieceClient, which sends a request
// in slices so a test can act between them. Each test then checks the reply, the files in the
// download directory, the StateUpdate records the recording frontend kept, and the log lines.
// Bodies use the boundary XYZ, the one this header and requestHead's default name. Where a
// ManualClock is given, only its steps allow progress samples, and the upload pool's state is read
// only through onServiceThread.
const Headers multipart = {{"Content-Type", "multipart/form-data; boundary=XYZ"}};

// Builds only the request line and headers, ending in the blank line, so the body can follow in
// separate sends. The length given must be the full body size, since the server reads exactly that
// many bytes whatever is sent in each slice.
std::string requestHead(std::size_t contentLength, const std::string& boundary = "XYZ") {
    return "POST /file HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
           "\r\nContent-Length: " + std::to_string(contentLength) + "\r\n\r\n";
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps CRLF bytes as they are and truncates any earlier content; the temporary
    // stream closes at the end of the statement, so the file is complete before the next line
    // runs.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A client that sends a request in pieces, on its own connection.
class PieceClient {
public:
    // Connects synchronously on the client's own io_context, independent of the service's threads.
    explicit PieceClient(std::uint16_t port) : m_socket(m_ioc) {
        m_socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        // Disabling Nagle's delay makes each small slice leave at once instead of being held back
        // and merged with the next one.
        m_socket.set_option(tcp::no_delay(true));
    }
    // Blocks until every byte has been handed to the socket, which can stall while the server
    // reads nothing.
    void send(std::string_view bytes) { net::write(m_socket, net::buffer(bytes)); }
    // Everything until the server closes or answers in full.
    HttpReply reply() {
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        // Blocks until one complete response has arrived; the headers are dropped, so the third
        // field of the reply stays empty.
        http::read(m_socket, buffer, response);
        return {static_cast<int>(response.result_int()), response.body(), {}};
    }
    void drop() {
        m_socket.set_option(net::socket_base::linger(true, 0));  // a reset, as a vanished phone
        // With a zero linger, close aborts the connection, and the server's read fails partway
        // through the body instead of seeing a clean end.
        m_socket.close();
    }

private:
    // Declared before m_socket on purpose: members are built in declaration order, and the socket
    // is constructed from this context.
    net::io_context m_ioc;
    tcp::socket m_socket;
};

TEST(UploadReceiver, RefusesWithoutMultipartTypeOrLengthAndChangesNothing) {
    RunningService running;
    // Updates sent before these requests, such as at startup, are left out of the final count.
    const std::size_t before = running.frontend.updates().size();
    struct Case {
        Headers headers;
        std::string body;
        const char* answer;
    } cases[] = {
        {{}, partBody("a", "x"), "Invalid content type"},
        {{{"Content-Type", "Multipart/Form-Data; boundary=XYZ"}}, partBody("a", "x"), "Invalid content type"},
        {{{"Content-Type", "text/plain"}}, partBody("a", "x"), "Invalid content type"},
        {multipart, "", "Invalid content length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const HttpReply reply = httpRequest(running.port(), "POST", "/file", c.body, c.headers);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body, c.answer);
    }
    // A chunked request carries no Content-Length, so it gets the same length refusal; it goes out
    // as raw text, and the match on the blank line shows the message is the body.
    const std::string chunked =
        "POST /file HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XYZ\r\n"
        "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n";
    EXPECT_THAT(rawExchange(running.port(), chunked), HasSubstr("\r\n\r\nInvalid content length"));

    EXPECT_EQ(running.frontend.updates().size(), before);
    // A refusal neither logs nor sends a state update, and it creates no file.
    EXPECT_EQ(running.log.lines().size(), 1u);  // only "HTTP Server running ..."
    EXPECT_THAT(namesIn(running.downloadDirectory()), IsEmpty());
}

TEST(UploadReceiver, SavesTheExactBytesAndRecordsTheFileInOneUpdate) {
    ManualClock clock;  // never moves: no progress update, under one second
    RunningService::Options options;
    options.clock = &clock;
    RunningService running(options);
    const std::size_t before = running.frontend.updates().size();
    // Lines that come close to a delimiter without being one.
    const std::string content = "a\r\n--XY\r\n-XYZ--\n--XYZ--\r--XYZ" + randomBytes(3000, 1) + "\r\n--XY";
    // A type that carries multipart/form-data after another type, with no boundary parameter, is
    // still accepted here.
    const HttpReply reply = httpRequest(running.port(), "POST", "/file", partBody("notes.bin", content),
                                        {{"Content-Type", "text/x; multipart/form-data"}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "File received successfully");
    const auto path = running.downloadDirectory() / "notes.bin";
    // The near-delimiter lines are saved as content. The size is 29 bytes of such lines, plus 3000
    // random bytes, plus 6, which makes 3035 bytes; 3035 / 1024 ≈ 2.96, shown as "3.0 KB".
    EXPECT_EQ(readFile(path), content);
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("notes.bin"));

    const auto updates = running.frontend.updates();
    // Only the start and end updates appear, because the clock never advances and so no progress
    // sample is taken.
    ASSERT_EQ(updates.size(), before + 2);
    const StateUpdate& start = updates[before];
    EXPECT_EQ(start.isReceivingFile, true);
    EXPECT_EQ(start.receivingFile, "");  // not known before the part's header
    EXPECT_EQ(start.progress, 0.0);
    EXPECT_EQ(start.transferSpeed, "0 B/s");
    EXPECT_FALSE(start.maxSpeed);
    const StateUpdate& end = updates[before + 1];
    EXPECT_EQ(end.isReceivingFile, false);
    EXPECT_EQ(end.progress, 100.0);
    EXPECT_FALSE(end.transferSpeed);
    EXPECT_FALSE(end.maxSpeed);
    EXPECT_EQ(end.appendedMessage, "Received file: notes.bin (3.0 KB)");
    ASSERT_TRUE(end.storedFile);
    EXPECT_EQ(end.storedFile->first, "notes.bin");
    // The stored entry carries the full path in the download directory, not just the name.
    EXPECT_EQ(end.storedFile->second, (FileInfo{path.string(), "3.0 KB", "3.0 KB", "0 B"}));
    // A successful upload adds no log line.
    EXPECT_EQ(running.log.lines().size(), 1u);
    // The upload's own row: added at the start, done with the file's name at the end.
    ASSERT_TRUE(start.transfer && end.transfer);
    EXPECT_EQ(start.transfer->stage, TransferRow::Stage::Running);
    EXPECT_EQ(start.transfer->sender, "127.0.0.1");
    // The finished row keeps the last speed text and progress 100, and gains the file name that
    // was unknown at start.
    EXPECT_EQ(*end.transfer, (TransferRow{.id = start.transfer->id,
                                          .fileName = "notes.bin",
                                          .sender = "127.0.0.1",
                                          .progress = 100.0,
                                          .speed = "0 B/s",
                                          .stage = TransferRow::Stage::Done}));

    // Detached: a moment later the row goes, and the figures are not reset.
    ASSERT_TRUE(running.frontend.waitUntil([&](const auto& f) { return f.updates().size() == before + 3; }));
    // The third update only removes the row; progress and speed are left unset, so the screen
    // keeps the finished figures.
    const StateUpdate gone = running.frontend.updates().back();
    EXPECT_EQ(gone.removedTransfer, start.transfer->id);
    EXPECT_FALSE(gone.progress || gone.transferSpeed);
    // The transfer list is read on the service thread so the check doesn't race the service's own
    // changes.
    EXPECT_TRUE(running.onServiceThread([&] { return running.service().state().transfers.empty(); }));
}

// Unlike the detached case, the delayed third update resets the progress and speed figures instead
// of leaving them.
TEST(UploadReceiver, ClearsProgressAndSpeedAMomentAfterwardsWhileAttached) {
    RunningService::Options options;
    options.attached = true;
    RunningService running(options);
    const std::size_t before = running.frontend.updates().size();
    ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody("a.txt", "x"), multipart).status, 200);
    ASSERT_TRUE(running.frontend.waitUntil([&](const auto& f) { return f.updates().size() == before + 3; }));
    // With attached set, the delayed update writes progress 0 and an empty speed text, and turns
    // receiving off.
    const StateUpdate reset = running.frontend.updates().back();
    EXPECT_EQ(reset.progress, 0.0);
    EXPECT_EQ(reset.transferSpeed, "");
    EXPECT_FALSE(reset.isReceivingFile);
    EXPECT_FALSE(reset.maxSpeed);
}

TEST(UploadReceiver, ProgressFollowsTheClockAndTheLastUpdateSetsOneHundred) {
    ManualClock clock;
    RunningService::Options options;
    options.clock = &clock;
    RunningService running(options);
    const std::size_t before = running.frontend.updates().size();
    const std::string content = randomBytes(40000, 2);
    const std::string body = partBody("p.bin", content);
    // Offset of the first content byte: just after the blank line that ends the part header.
    const std::size_t headerEnd = body.find("\r\n\r\n") + 4;

    PieceClient client(running.port());
    // Sends the request head, the part header and the first 10000 content bytes while the clock
    // still stands.
    client.send(requestHead(body.size()) + body.substr(0, headerEnd + 10000));
    std::this_thread::sleep_for(200ms);  // read before the clock moves: no update
    // Only the start update is present: reading without a clock step produces no sample.
    EXPECT_EQ(running.frontend.updates().size(), before + 1);
    // The clock steps forward before the second slice, so reading that slice is what triggers one
    // sample.
    clock.advance(50'000);
    client.send(body.substr(headerEnd + 10000, 10000));
    ASSERT_TRUE(running.frontend.waitUntil([&](const auto& f) { return f.updates().size() == before + 2; }));
    // The rest goes out with the clock unchanged, so no further sample follows and the next update
    // is the final one.
    client.send(body.substr(headerEnd + 20000));
    const HttpReply reply = client.reply();
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(readFile(running.downloadDirectory() / "p.bin"), content);

    const auto updates = running.frontend.updates();
    // Three updates in total: the start, one sample and the end.
    ASSERT_EQ(updates.size(), before + 3);
    const StateUpdate& sample = updates[before + 1];
    ASSERT_TRUE(sample.progress);
    EXPECT_GT(*sample.progress, 0.0);
    EXPECT_LT(*sample.progress, 100.0);
    // Progress is a share of the whole body, so multiplying it back by body.size() recovers the
    // byte count the sample used.
    const auto written = std::llround(*sample.progress / 100.0 * static_cast<double>(body.size()));
    // The speed is that byte count over the 50 ms step; 20000 bytes, for example, give 20000 *
    // 1000 / 50 = 400000 bytes per second.
    EXPECT_EQ(sample.transferSpeed, formatFileSize(written * 1000 / 50) + "/s");
    // With one sample, the highest speed so far is that sample's speed.
    EXPECT_EQ(sample.maxSpeed, sample.transferSpeed);
    EXPECT_FALSE(sample.isReceivingFile);
    EXPECT_EQ(sample.receivingFile, "p.bin");  // for the tray's tool tip
    EXPECT_EQ(updates[before + 2].progress, 100.0);
    // The stored file's highest speed is the same figure without the "/s" suffix.
    EXPECT_EQ(updates[before + 2].storedFile->second.maxSpeed, formatFileSize(written * 1000 / 50));
    EXPECT_EQ(running.frontend.screen().maxSpeed, formatFileSize(written * 1000 / 50) + "/s");
}

#ifndef _WIN32  // the clients are Linux programs; under Wine, windows_service_test runs them
bool haveTool(const char* command) {
    // The shell's command -v exits with 0 only when the tool can be found, so a missing tool skips
    // the test instead of failing it.
    return std::system((std::string("command -v ") + command + " >/dev/null").c_str()) == 0;
}

TEST(UploadReceiver, RealClientsUploadBinaryContentByteForByte) {
    // Only the python3 interpreter is checked here; the script also imports requests.
    if (!haveTool("curl") || !haveTool("python3")) GTEST_SKIP() << "curl or python3 missing";
    RunningService running;
    TempDir source;
    // CRLFs, fake delimiter lines and a large enough size for "Expect: 100-continue".
    const std::string content =
        "--fake\r\n\r\n--------------------------\r\n" + randomBytes(3 * 1024 * 1024, 3) + "\r\n--fake--\r\n\r\n";
    writeFile(source.path() / "data.bin", content);
    const std::string url = "http://127.0.0.1:" + std::to_string(running.port()) + "/file";
    struct Case {
        std::string saved;
        std::string command;
    } cases[] = {
        {"data.bin", "curl -sS -F file=@" + (source.path() / "data.bin").string() + " " + url},
        {"caf\xc3\xa9 \xe6\x97\xa5.bin", "curl -sS -F 'file=@" + (source.path() / "data.bin").string() +
                                             ";filename=caf\xc3\xa9 \xe6\x97\xa5.bin' " + url},
        {"from-python.bin",
         "python3 -c 'import requests,sys; r=requests.post(sys.argv[1], files={\"file\": (\"from-python.bin\", "
         "open(sys.argv[2],\"rb\"))}); print(r.text, end=\"\")' " +
             url + " " + (source.path() / "data.bin").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // std::system returns only the exit status, so the reply text goes to a file and is read
        // back.
        const std::string output = source.path() / "out.txt";
        ASSERT_EQ(std::system((c.command + " > " + output).c_str()), 0);
        EXPECT_EQ(readFile(output), "File received successfully");
        // Compared with == under EXPECT_TRUE so that a mismatch doesn't print two 3 MB strings.
        EXPECT_TRUE(readFile(running.downloadDirectory() / c.saved) == content);
    }
    // Three distinct names give three listed files.
    EXPECT_EQ(running.frontend.screen().files.size(), 3u);
}
#endif

TEST(UploadReceiver, PathsInTheNameAreCutToTheLastComponent) {
    RunningService running;
    // Both a slash path with a parent step and a backslash drive path keep only their last
    // component.
    for (const char* sent : {"../x.txt", "C:\\temp\\x.txt"}) {
        ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody(sent, sent), multipart).status, 200);
    }
    // The second x.txt is saved as "x (1).txt" because the name was taken. namesIn gives sorted
    // names, and the space sorts before the dot.
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("x (1).txt", "x.txt"));
    EXPECT_EQ(readFile(running.downloadDirectory() / "x.txt"), "../x.txt");
    EXPECT_EQ(readFile(running.downloadDirectory() / "x (1).txt"), "C:\\temp\\x.txt");
    // Nothing escaped into the directory above.
    EXPECT_FALSE(std::filesystem::exists(running.downloadDirectory().parent_path() / "x.txt"));
    const Screen screen = running.frontend.screen();
    ASSERT_EQ(screen.files.size(), 2u);
    EXPECT_EQ(screen.files[0].first, "x.txt");
    EXPECT_EQ(screen.files[0].second.path, (running.downloadDirectory() / "x.txt").string());
    // The sizes are the content lengths: "../x.txt" is 8 bytes and the backslash path is 13 bytes.
    EXPECT_THAT(screen.messages, ElementsAre("Received file: x.txt (8 B)", "Received file: x (1).txt (13 B)"));
}

// The failure path: 500 with the text, the same log line, the transfer
// fields reset, and nothing left in the Downloads directory but what was
// there before.
void expectFailure(RunningService& running, const HttpReply& reply, const std::string& error) {
    // The same text is expected in both the reply body and the log.
    const std::string text = "Error processing file: " + error;
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, text);
    // Exactly one log line carries the prefix, so the failure is logged once.
    EXPECT_THAT(running.log.linesStartingWith("Error processing file: "), ElementsAre(text));
    const StateUpdate last = running.frontend.updates().back();
    EXPECT_EQ(last.isReceivingFile, false);
    EXPECT_EQ(last.progress, 0.0);
    EXPECT_EQ(last.transferSpeed, "");
    // The final update records no stored file.
    EXPECT_FALSE(last.storedFile);
}

// A file is complete only once its closing delimiter arrived; a body that
// ends before it (a length that stops inside the content, a delimiter of
// another boundary) is a failed upload, and an earlier file stays.
TEST(UploadReceiver, ABodyThatEndsBeforeTheFileIsCompleteFailsAndKeepsTheEarlierFile) {
    const std::string head = "--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x.bin\"\r\n\r\n";
    const std::string content = randomBytes(300000, 3);
    // The cases: the body stops inside the content; a delimiter cut short; a delimiter of another
    // boundary; and the right delimiter with bare LF instead of CRLF.
    const std::string cases[] = {
        head + content,
        head + content + "\r\n--XY",
        head + content + "\r\n--ABC--\r\n",
        head + content + "\n--XYZ--\n",
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body.substr(head.size() + content.size()));
        // A fresh service per case keeps each case's log lines and updates apart.
        RunningService running;
        // A file of the same name already exists, so neither overwriting it nor leaving a numbered
        // copy would pass.
        std::ofstream(running.downloadDirectory() / "x.bin") << "earlier";
        const HttpReply reply = httpRequest(running.port(), "POST", "/file", body, multipart);
        expectFailure(running, reply,
                      "Exception: Failed to process file: the upload ended before the file was complete");
        EXPECT_EQ(readFile(running.downloadDirectory() / "x.bin"), "earlier");
        // Only the earlier file remains, so the partial upload left no file behind.
        EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("x.bin"));
    }
}

// The file's content ends at the first delimiter after it; later parts are
// read and dropped, and never end up inside the file.
TEST(UploadReceiver, PartsAfterTheFileAreReadAndDropped) {
    RunningService running;
    const std::string content = randomBytes(700000, 5);
    // A 1.5 MB text field, larger than the file, so the server must keep reading well past the
    // file's end.
    const std::string later = "--XYZ\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\n" +
                              std::string(1500000, 'n') + "\r\n--XYZ--\r\n";
    std::string body = partBody("first.bin", content);
    // Removing the closing "--\r\n" and appending CRLF plus the text field makes the body go on
    // after the file's delimiter instead of ending there.
    body.resize(body.size() - std::string("--\r\n").size());
    body += "\r\n" + later;
    const HttpReply reply = httpRequest(running.port(), "POST", "/file", body, multipart);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "File received successfully");
    // The saved file holds exactly the file part's content, with none of the text field in it.
    EXPECT_EQ(readFile(running.downloadDirectory() / "first.bin"), content);
    // The connection carries the next request: the rest of the body was read.
    EXPECT_EQ(reply.header("connection"), "");
}

// One part of a form: a file when it has a file name, a text field when not.
struct FormPart {
    std::string field;
    // Empty means a text field; an empty string still writes filename="".
    std::optional<std::string> fileName;
    std::string content;
};

// Places the preamble before the first delimiter, ends every part with CRLF so the next delimiter
// follows, and closes with "--XYZ--". Only file parts get a Content-Type line.
std::string formBody(const std::vector<FormPart>& parts, const std::string& preamble = "") {
    std::string body = preamble;
    for (const FormPart& part : parts) {
        body += "--XYZ\r\nContent-Disposition: form-data; name=\"" + part.field + "\"";
        if (part.fileName) body += "; filename=\"" + *part.fileName + "\"\r\nContent-Type: application/octet-stream";
        body += "\r\n\r\n" + part.content + "\r\n";
    }
    return body + "--XYZ--\r\n";
}

// Each file part is saved with its own content, in order, and listed; text
// fields are read and dropped, wherever they stand. A preamble before the
// first delimiter (the boundary comes from the Content-Type) is skipped.
TEST(UploadReceiver, EveryPartWithAFileNameIsSavedWithItsOwnContent) {
    const std::string photo = randomBytes(300000, 7);
    const FormPart caption{"caption", std::nullopt, "Holiday 2026"};
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::pair<std::string, std::string>> files;
    } cases[] = {
        {"a caption first", formBody({caption, {"file", "holiday.jpg", photo}}), {{"holiday.jpg", photo}}},
        {"two files",
         formBody({{"file", "a.txt", "first"}, {"file", "b.bin", photo}}),
         {{"a.txt", "first"}, {"b.bin", photo}}},
        {"a file then a text field", formBody({{"file", "a.txt", "first"}, caption}), {{"a.txt", "first"}}},
        {"text fields around two files",
         formBody({caption, {"file", "a.txt", "first"}, caption, {"file", "b.txt", ""}, caption}),
         {{"a.txt", "first"}, {"b.txt", ""}}},
        {"a preamble of text", formBody({{"file", "a.txt", "first"}}, "This is a preamble.\r\n"), {{"a.txt", "first"}}},
        {"a preamble of a blank line", formBody({{"file", "a.txt", "first"}}, "\r\n"), {{"a.txt", "first"}}},
        {"a preamble that looks like a part",
         formBody({{"file", "a.txt", "first"}}, "--XY\r\nContent-Disposition: form-data; filename=\"no\"\r\n\r\n"),
         {{"a.txt", "first"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service per case, so the directory, the messages and the listed files belong to
        // that case alone.
        RunningService running;
        const HttpReply reply = httpRequest(running.port(), "POST", "/file", c.body, multipart);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "File received successfully");
        std::vector<std::string> names, messages, listed;
        for (const auto& [name, content] : c.files) {
            EXPECT_EQ(readFile(running.downloadDirectory() / name), content) << name;
            names.push_back(name);
            // Messages are expected in the order the files stand in the body, each with its
            // content's formatted size.
            messages.push_back("Received file: " + name + " (" + formatFileSize(std::ssize(content)) + ")");
        }
        for (const auto& [name, info] : running.frontend.screen().files) listed.push_back(name);
        // Sorted to match namesIn, which returns names in sorted order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(namesIn(running.downloadDirectory()), names);
        EXPECT_EQ(running.frontend.screen().messages, messages);
        // Only file parts are listed; text fields add nothing.
        EXPECT_EQ(listed.size(), c.files.size());
        EXPECT_EQ(running.frontend.updates().back().isReceivingFile, false);
        EXPECT_EQ(running.frontend.updates().back().progress, 100.0);
    }
}

// A name sent decomposed (as some keyboards write it) is saved and listed
// composed: the same bytes sent as "café.txt" either way are one file.
TEST(UploadReceiver, NamesThatReadTheSameAreOneName) {
    RunningService running;
    for (const char* name : {"caf\xc3\xa9.txt", "cafe\xcc\x81.txt"})
        ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody(name, "same"), multipart).status, 200);
    // The second upload is a repeat: one file on disk, saved under the composed name.
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("caf\xc3\xa9.txt"));
    ASSERT_EQ(running.frontend.screen().files.size(), 1u);
    EXPECT_EQ(running.frontend.screen().files[0].first, "caf\xc3\xa9.txt");
}

// A name in use is never replaced, whoever made the file: the user's own
// file stays, and the upload is saved beside it and listed under the name
// it got; the same bytes again are answered and listed once.
TEST(UploadReceiver, NoFileIsDestroyedByAName) {
    RunningService running;
    // The user's own file is not on the list, yet its name still counts as taken.
    writeFile(running.downloadDirectory() / "invoice.pdf", "the user's own");
    const auto send = [&](const std::string& name, const std::string& bytes) {
        const HttpReply reply = httpRequest(running.port(), "POST", "/file", partBody(name, bytes), multipart);
        EXPECT_EQ(reply.body, "File received successfully");
    };
    send("invoice.pdf", "from a phone");
    send("invoice.pdf", "from another phone");
    // The first content again: no third copy is made, and the reply stays successful.
    send("invoice.pdf", "from a phone");
    EXPECT_EQ(readFile(running.downloadDirectory() / "invoice.pdf"), "the user's own");
    EXPECT_EQ(readFile(running.downloadDirectory() / "invoice (1).pdf"), "from a phone");
    EXPECT_EQ(readFile(running.downloadDirectory() / "invoice (2).pdf"), "from another phone");
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("invoice (1).pdf", "invoice (2).pdf", "invoice.pdf"));
    // The repeat still adds a message, naming the file that already holds those bytes.
    EXPECT_THAT(running.frontend.screen().messages,
                ElementsAre("Received file: invoice (1).pdf (12 B)", "Received file: invoice (2).pdf (18 B)",
                            "Received file: invoice (1).pdf (12 B)"));
    std::vector<std::string> listed;
    for (const auto& [name, info] : running.frontend.screen().files) listed.push_back(name);
    // Each name is listed once; the user's file is not listed.
    EXPECT_THAT(listed, ElementsAre("invoice (1).pdf", "invoice (2).pdf"));
}

// A later file that fails takes the failure path; the files before it stay
// saved and listed.
TEST(UploadReceiver, AFailingFileKeepsTheFilesBeforeIt) {
    RunningService running;
    // The second part is named "..", a name that is refused.
    const HttpReply reply = httpRequest(running.port(), "POST", "/file",
                                        formBody({{"file", "a.txt", "first"}, {"file", "..", "refused"}}), multipart);
    expectFailure(running, reply, "Exception: Failed to process file: file name not allowed");
    // The file saved before the refused part stays.
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("a.txt"));
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("Received file: a.txt (5 B)"));
    ASSERT_EQ(running.frontend.screen().files.size(), 1u);
}

TEST(UploadReceiver, RefusedNamesAndMissingNamesFailWithoutWritingAnything) {
    struct Case {
        std::string body;
        std::string error;
    } cases[] = {
        {"--XYZ\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nno name here\r\n--XYZ--\r\n",
         "Exception: Failed to process file: filename not found"},
        {"--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x\"\r\n",  // no blank line
         "Exception: Failed to process file: filename not found"},
        {partBody("..", "x"), "Exception: Failed to process file: file name not allowed"},
        {partBody("dir/", "x"), "Exception: Failed to process file: file name not allowed"},
        {partBody("a\x01.txt", "x"), "Exception: Failed to process file: file name not allowed"},
        {partBody("photo\xe2\x80\xaegpj.exe", "x"), "Exception: Failed to process file: file name not allowed"},
        {partBody("\xe2\x81\xa6x.txt\xe2\x81\xa9", "x"), "Exception: Failed to process file: file name not allowed"},
        {partBody(std::string(300, 'n'), "x"), "File name too long"},
        {partBody(".pelnor-upload-0123456789abcdef.part", "x"),  // a temporary's name: removed at the next start
         "Exception: Failed to process file: file name not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        RunningService running;
        const HttpReply reply = httpRequest(running.port(), "POST", "/file", c.body, multipart);
        expectFailure(running, reply, c.error);
        // In every case no file at all is written.
        EXPECT_THAT(namesIn(running.downloadDirectory()), IsEmpty());
    }
}

TEST(UploadReceiver, AnswersAtTheHeaderLimitWithoutReadingTheRest) {
    RunningService::Options options;
    // Only 4096 bytes may be buffered while looking for the part header's end.
    options.config.maxUploadHeaderBuffer = 4096;
    RunningService running(options);
    const std::string body =
        "--XYZ\r\nContent-Disposition: form-data; name=\"x\"\r\nX-Long: " + std::string(200000, 'a');
    const HttpReply reply = httpRequest(running.port(), "POST", "/file", body, multipart);
    // The failure comes once the 4096-byte limit is reached without a file name.
    expectFailure(running, reply, "Exception: Failed to process file: filename not found within the header size limit");
    EXPECT_THAT(namesIn(running.downloadDirectory()), IsEmpty());
}

TEST(UploadReceiver, DroppedUploadKeepsTheEarlierFileAndTheServiceServes) {
    RunningService running;
    writeFile(running.downloadDirectory() / "x.bin", "earlier");
    const std::string body = partBody("x.bin", randomBytes(2 * 1024 * 1024, 4));
    {
        PieceClient client(running.port());
        // Sends 500000 of roughly 2 MB and then aborts, so the server's read fails mid-content.
        client.send(requestHead(body.size()) + body.substr(0, 500000));
        std::this_thread::sleep_for(200ms);
        client.drop();
    }
    // The second line is the upload's error; the first is the startup line.
    ASSERT_TRUE(running.log.waitUntil([](const auto& lines) { return lines.size() == 2; }));
    EXPECT_THAT(running.log.lines()[1], HasSubstr("Error processing file: "));
    const StateUpdate last = running.frontend.updates().back();
    EXPECT_EQ(last.isReceivingFile, false);
    EXPECT_EQ(last.transferSpeed, "");
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("x.bin"));
    EXPECT_EQ(readFile(running.downloadDirectory() / "x.bin"), "earlier");

    // The service still accepts uploads; x.bin is taken, so this one becomes "x (1).bin".
    ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody("x.bin", "later"), multipart).status, 200);
    EXPECT_EQ(readFile(running.downloadDirectory() / "x (1).bin"), "later");
}

// The window closing mid-upload tears the loop down while a batch may still
// be on its way to disk: the temporary file must go all the same.
TEST(UploadReceiver, StoppingTheServiceMidUploadLeavesOnlyTheEarlierFile) {
    TempDir downloads;
    writeFile(downloads.path() / "x.bin", "earlier");
    const std::string body = partBody("x.bin", randomBytes(8 * 1024 * 1024, 5));
    // Stops after 100 bytes, after 3 MB of the 8 MB content, and 10 bytes short of the end.
    for (const std::size_t sent : {std::size_t{100}, std::size_t{3 * 1024 * 1024}, body.size() - 10}) {
        RunningService::Options options;
        options.config.downloadDirectory = downloads.path();
        // Kept in a unique_ptr so it can be destroyed while the client's connection is still open.
        auto running = std::make_unique<RunningService>(options);
        PieceClient client(running->port());
        client.send(requestHead(body.size()) + body.substr(0, sent));
        // Waiting for the first update makes sure the upload has started before the service stops.
        ASSERT_TRUE(
            running->frontend.waitUntil([](const RecordingFrontend& screen) { return !screen.updates().empty(); }));
        std::this_thread::sleep_for(100ms);
        // Destroys the service mid-upload; every check below runs after that has finished.
        running.reset();
        // The earlier file is unchanged, and no temporary or numbered file is left behind.
        EXPECT_THAT(namesIn(downloads.path()), ElementsAre("x.bin")) << "after " << sent << " bytes";
        EXPECT_EQ(readFile(downloads.path() / "x.bin"), "earlier");
    }
}

TEST(UploadReceiver, TwoUploadsOfOneNameAtOnceAreBothKept) {
    RunningService running;
    const std::string first(300000, 'A');
    const std::string second(200000, 'B');
    const std::string firstBody = partBody("same.bin", first);
    const std::string secondBody = partBody("same.bin", second);
    PieceClient a(running.port());
    PieceClient b(running.port());
    // Both uploads of the same name are in progress at the same time.
    a.send(requestHead(firstBody.size()) + firstBody.substr(0, 100000));
    b.send(requestHead(secondBody.size()) + secondBody.substr(0, 100000));
    std::this_thread::sleep_for(100ms);
    a.send(firstBody.substr(100000, 100000));
    // The second upload gets all its remaining bytes and finishes first, so it takes the free name
    // same.bin.
    b.send(secondBody.substr(100000));
    EXPECT_EQ(b.reply().status, 200);
    EXPECT_EQ(readFile(running.downloadDirectory() / "same.bin"), second);
    // The first upload still runs: the end of the second is not the end of receiving.
    EXPECT_TRUE(running.frontend.screen().isReceivingFile);
    a.send(firstBody.substr(200000));
    EXPECT_EQ(a.reply().status, 200);
    EXPECT_FALSE(running.frontend.screen().isReceivingFile);
    EXPECT_EQ(readFile(running.downloadDirectory() / "same.bin"), second);
    // The first upload ends later and gets "same (1).bin" instead of replacing the second.
    EXPECT_EQ(readFile(running.downloadDirectory() / "same (1).bin"), first);
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("same (1).bin", "same.bin"));
    EXPECT_EQ(running.frontend.screen().files.size(), 2u);
    // The sizes: 200000 / 1024 = 195.31 gives 195.3 KB, and 300000 / 1024 ≈ 292.97 gives 293.0 KB.
    EXPECT_THAT(running.frontend.screen().messages,
                ElementsAre("Received file: same.bin (195.3 KB)", "Received file: same (1).bin (293.0 KB)"));
}

#ifdef __linux__  // a small tmpfs mounted for the test
// A Downloads directory on a file system too small for the upload.
class SmallDisk {
public:
    // Mounts a 256 KiB tmpfs over the temporary directory. Mounting needs privileges, and on
    // failure the test is skipped rather than run on the real disk.
    SmallDisk() { m_mounted = ::mount("pelnor-test", m_dir.path().c_str(), "tmpfs", 0, "size=256k") == 0; }
    ~SmallDisk() {
        // A detached unmount succeeds even if something still has the mount open. The TempDir
        // member is destroyed after this body, so its directory is already unmounted by then.
        if (m_mounted) ::umount2(m_dir.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    bool m_mounted = false;
};

TEST(UploadReceiver, FullDiskFailsWithTheSystemTextAndKeepsTheEarlierFile) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs (needs root)";
    RunningService::Options options;
    options.config.downloadDirectory = disk.path();
    RunningService running(options);
    writeFile(disk.path() / "big.bin", "earlier");
    // 1 MiB of content cannot fit in 256 KiB, so writing fails.
    const HttpReply reply =
        httpRequest(running.port(), "POST", "/file", partBody("big.bin", randomBytes(1024 * 1024, 5)), multipart);
    // The error text is the system's own message for a full device.
    expectFailure(running, reply, "No space left on device");
    EXPECT_THAT(namesIn(disk.path()), ElementsAre("big.bin"));
    EXPECT_EQ(readFile(disk.path() / "big.bin"), "earlier");
    // The space is free again.
    ASSERT_EQ(
        httpRequest(running.port(), "POST", "/file", partBody("small.bin", std::string(100000, 's')), multipart).status,
        200);
}
#endif

// The blocks uploads read into come from one pool: beyond it an upload
// reads nothing until blocks free up, then arrives whole, as the others do.
TEST(UploadReceiver, UploadsShareOnePoolOfBlocksAndWaitTheirTurn) {
    RunningService::Options options;
    options.config.uploadMemoryBudget = 8 * DiskWriter::blockSize;  // six for the first, two for the next
    RunningService running(options);
    // The pool is the service's own, read below only on the service thread.
    const BlockPool& pool = running.service().context().uploadBlocks;
    constexpr int uploads = 4;
    std::vector<std::string> bodies;
    std::vector<std::unique_ptr<PieceClient>> clients;
    for (int i = 0; i < uploads; ++i) {
        // Four uploads of 9 MiB each, each with its own random seed, so a mix-up between them
        // would show.
        bodies.push_back(partBody("f" + std::to_string(i) + ".bin", randomBytes(9 << 20, static_cast<unsigned>(i))));
        clients.push_back(std::make_unique<PieceClient>(running.port()));
        // Each client sends 1 MiB first, enough for every upload to ask for blocks.
        clients.back()->send(requestHead(bodies.back().size()) + bodies.back().substr(0, 1 << 20));
    }
    // The first upload has all it asks for, the second the fewest; the others
    // wait in line, having read no content.
    const auto poolIs = [&](std::size_t used, std::size_t waiting) {
        for (int i = 0; i < 500; ++i) {
            if (running.onServiceThread([&] { return pool.used() == used && pool.waiting() == waiting; })) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    // All 8 blocks are in use, and the third and fourth uploads are queued.
    EXPECT_TRUE(poolIs(8, 2));
    std::vector<std::thread> senders;
    for (int i = 0; i < uploads; ++i)
        senders.emplace_back([&, i] { clients[i]->send(std::string_view(bodies[i]).substr(1 << 20)); });
    for (int i = 0; i < uploads; ++i) {
        // Replies are read in client order; an upload that is still waiting delays this loop until
        // blocks free up.
        const HttpReply reply = clients[i]->reply();
        EXPECT_EQ(reply.status, 200) << reply.body;
    }
    for (auto& sender : senders) sender.join();
    for (int i = 0; i < uploads; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        // Compares only the 9 MiB of content that follows the part header.
        EXPECT_TRUE(readFile(running.downloadDirectory() / name) ==
                    bodies[i].substr(bodies[i].find("\r\n\r\n") + 4, 9 << 20))
            << name;
    }
    // Once every upload has finished, every block is back in the pool and nobody waits.
    EXPECT_TRUE(poolIs(0, 0));
}

TEST(UploadReceiver, StaleTemporaryFilesAreGoneAfterStart) {
    TempDir downloads;
    // A file in the temporary files' name form, as one left behind by a crash would be.
    writeFile(downloads.path() / ".pelnor-upload-00112233aabbccdd.part", "left by a crash");
    writeFile(downloads.path() / "kept.txt", "mine");
    RunningService::Options options;
    options.config.downloadDirectory = downloads.path();
    RunningService running(options);
    // Only the temporary file is removed at start; the user's file stays.
    EXPECT_THAT(namesIn(downloads.path()), ElementsAre("kept.txt"));
}

}  // namespace
}  // namespace pelnor::test
