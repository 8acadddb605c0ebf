// POST /upload and /upload/<id> over real sockets: the resumable exchange's
// answers, who may reach an upload, its lifetime, and a restart in the
// middle of one, with nothing ever written outside the Downloads folder.

#include "files/path_text.hpp"
#include "http_client.hpp"
#include "running_service.hpp"
#include "test_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// One sender's view of a running service: its address and paired key, if any.
struct Sender {
    // The RunningService's listening port.
    std::uint16_t port;
    std::string key;  // none: an unpaired sender
    std::string address = "127.0.0.1";

    // Every request goes through here, so a paired sender's key is added to each of them. headers
    // is taken by value, so the caller's list stays as it was.
    HttpReply request(const std::string& method, const std::string& target, const std::string& body,
                      Headers headers) const {
        if (!key.empty()) headers.emplace_back("X-Pelnor-Key", key);
        return httpRequestFrom(address, port, method, target, body, headers);
    }
    // Opens an upload with no body: Upload-Complete ?0 and the announced total length. The reply's
    // Location header names the upload for the later PATCH and HEAD calls.
    HttpReply create(const std::string& disposition, std::int64_t length) const {
        return request("POST", "/upload", "",
                       {{"Upload-Complete", "?0"},
                        {"Upload-Length", std::to_string(length)},
                        {"Content-Disposition", disposition}});
    }
    // Appends bytes at offset, and complete marks them as the last. The partial-upload media type
    // is part of the request: the protocol cases show another type answered 415.
    HttpReply patch(const std::string& location, std::int64_t offset, bool complete, const std::string& bytes) const {
        return request("PATCH", location, bytes,
                       {{"Content-Type", "application/partial-upload"},
                        {"Upload-Offset", std::to_string(offset)},
                        {"Upload-Complete", complete ? "?1" : "?0"}});
    }
    // Reads the upload's offset, length and state without changing them.
    HttpReply head(const std::string& location) const { return request("HEAD", location, "", {}); }
};

// A Content-Disposition value whose name is put between quotes exactly as given.
std::string attachment(const std::string& name) { return "attachment; filename=\"" + name + "\""; }

// Everything but the file itself is gone once an upload ends.
std::vector<std::string> hiddenIn(const std::filesystem::path& directory) {
    // Only names that start with a dot are collected: the upload's hidden partial file and its
    // record, in the names these tests use.
    std::vector<std::string> hidden;
    for (const auto& name : namesIn(directory))
        if (name.starts_with(".")) hidden.push_back(name);
    return hidden;
}

TEST(ResumableUpload, SendsAFileInPiecesAndAnswersAsPostFileDoes) {
    RunningService running;
    const Sender phone{running.port()};
    const std::string content = randomBytes(5 * 1024 * 1024 + 17, 3);  // past two blocks, not a whole one

    // The filename* form carries a percent-encoded UTF-8 name. %C3%A9 and %20 turn it into "Café
    // menu.bin", the name checked once the upload ends.
    const HttpReply created = phone.create("attachment; filename*=UTF-8''Caf%C3%A9%20menu.bin", content.size());
    // 201 and a Location under /upload/, with offset 0 and ?0, are the only answer that opens an
    // upload.
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_THAT(created.header("location"), StartsWith("/upload/"));
    EXPECT_EQ(created.header("upload-offset"), "0");
    EXPECT_EQ(created.header("upload-complete"), "?0");
    const std::string location = created.header("location");

    // 3,000,000 of the 5,242,897 bytes, not marked complete: 204 with the new offset.
    const HttpReply first = phone.patch(location, 0, false, content.substr(0, 3'000'000));
    EXPECT_EQ(first.status, 204);
    EXPECT_EQ(first.header("upload-offset"), "3000000");
    EXPECT_EQ(first.header("upload-complete"), "?0");
    // HEAD repeats the offset and the announced length, and carries no-store so the offset is not
    // cached.
    const HttpReply offset = phone.head(location);
    EXPECT_EQ(offset.status, 204);
    EXPECT_EQ(offset.header("upload-offset"), "3000000");
    EXPECT_EQ(offset.header("upload-length"), std::to_string(content.size()));
    EXPECT_EQ(offset.header("upload-complete"), "?0");
    EXPECT_EQ(offset.header("cache-control"), "no-store");

    // The remaining 2,242,897 bytes from offset 3,000,000, marked complete. The answer is 200 with
    // the same body POST /file gives.
    const HttpReply last = phone.patch(location, 3'000'000, true, content.substr(3'000'000));
    EXPECT_EQ(last.status, 200);
    EXPECT_EQ(last.body, "File received successfully");
    EXPECT_EQ(last.header("upload-complete"), "?1");
    EXPECT_EQ(readFile(running.downloadDirectory() / pathFromUtf8("Café menu.bin")), content);
    // Only the finished file remains; the hidden partial file and record are gone.
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("Café menu.bin"));
    // The upload still answers HEAD after it ends, now with ?1.
    EXPECT_EQ(phone.head(location).header("upload-complete"), "?1");

    // The window hears of it as of any received file.
    const auto updates = running.frontend.updates();
    // 5,242,897 bytes are worded as 5.0 MB, and the update also carries storedFile.
    EXPECT_TRUE(std::any_of(updates.begin(), updates.end(), [](const StateUpdate& update) {
        return update.appendedMessage == "Received file: Café menu.bin (5.0 MB)" && update.storedFile;
    }));

    // A second upload of the same bytes and name is the same file; other
    // bytes under that name are kept beside it.
    for (const std::string& bytes : {content, std::string("other")}) {
        const std::string again = phone.create(attachment("Café menu.bin"), bytes.size()).header("location");
        // The first pass sends the same bytes as before and adds no file. The second sends "other"
        // under the same name, which is kept as "Café menu (1).bin".
        EXPECT_EQ(phone.patch(again, 0, true, bytes).status, 200);
    }
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("Café menu (1).bin", "Café menu.bin"));
}

// Each case starts from "a.bin", 10 bytes announced and 4 of them sent.
TEST(ResumableUpload, AnswersEachProtocolCaseAsTheDraftDoes) {
    // A manual clock lets the expiry case move a day ahead without waiting.
    ManualClock clock;
    TempDir home;  // holds the Downloads folder and nothing else
    RunningService::Options options;
    options.clock = &clock;
    options.config.downloadDirectory = home.path() / "Downloads";
    // The folder exists before the service starts; each case empties and remakes it.
    std::filesystem::create_directories(options.config.downloadDirectory);
    RunningService running(options);
    const std::filesystem::path& downloads = options.config.downloadDirectory;
    const std::string pairedKey = running.pairPhone("Pixel");
    // A second paired key, used to show that it reaches none of the first phone's uploads.
    const std::string otherKey = running.pairPhone("Tablet");
    const Sender phone{running.port(), pairedKey};

    // Fields left unset are not checked for that case.
    struct Reply {
        int status;
        std::optional<std::string> offset;    // Upload-Offset, when the answer must carry it
        std::optional<std::string> complete;  // Upload-Complete
        std::string body;                     // a part of it
    };
    // request gets the upload's location; offsetAfter is what HEAD must show afterwards.
    struct Case {
        const char* what;
        std::function<HttpReply(const std::string& location)> request;
        Reply reply;
        std::optional<std::string> offsetAfter;  // HEAD's offset afterwards; none: 404
    } cases[] = {
        {"an offset behind",
         [&](auto& at) { return phone.patch(at, 2, false, "23"); },
         {409, "4", "?0", "mismatching-upload-offset"},
         "4"},
        {"an offset ahead",
         [&](auto& at) { return phone.patch(at, 6, false, "67"); },
         {409, "4", "?0", "\"expected-offset\":4,\"provided-offset\":6"},
         "4"},
        {"more bytes than announced",
         [&](auto& at) { return phone.patch(at, 4, false, "4567890"); },
         {400, std::nullopt, "?0", "inconsistent-upload-length"},
         std::nullopt},
        {"the end short of the length",
         [&](auto& at) { return phone.patch(at, 4, true, "45"); },
         {400, std::nullopt, "?0", "inconsistent-upload-length"},
         std::nullopt},
        {"no Upload-Offset",
         [&](auto& at) {
             // Without Upload-Offset the PATCH is refused with 400, and the upload stays at 4.
             return phone.request("PATCH", at, "45",
                                  {{"Content-Type", "application/partial-upload"}, {"Upload-Complete", "?0"}});
         },
         {400, std::nullopt, "?0", ""},
         "4"},
        {"another media type",
         [&](auto& at) {
             // octet-stream in place of partial-upload is refused with 415, and the upload is
             // kept.
             return phone.request(
                 "PATCH", at, "45",
                 {{"Content-Type", "application/octet-stream"}, {"Upload-Offset", "4"}, {"Upload-Complete", "?0"}});
         },
         {415, std::nullopt, "?0", ""},
         "4"},
        {"DELETE",
         [&](auto& at) { return phone.request("DELETE", at, "", {}); },
         {204, std::nullopt, std::nullopt, ""},
         std::nullopt},
        {"another paired phone's key",
         [&](auto& at) {
             // A different paired key gets the 404 "No such upload" answer, and the upload stays
             // at offset 4.
             return Sender{running.port(), otherKey}.patch(at, 4, true, "456789");
         },
         {404, std::nullopt, "?0", "No such upload"},
         "4"},
        {"the same address without the key",
         [&](auto& at) { return Sender{running.port()}.request("DELETE", at, "", {}); },
         {404, std::nullopt, "?0", "No such upload"},
         "4"},
        {"an unknown upload",
         [&](auto&) { return phone.head("/upload/0123456789abcdef0123456789abcdef"); },
         {404, std::nullopt, "?0", ""},
         "4"},
        {"a location that is no id",
         [&](auto&) { return phone.head("/upload/..%2F..%2Fetc"); },
         {404, std::nullopt, "?0", ""},
         "4"},
        {"a day past its last byte",
         [&](auto& at) {
             // 24 × 3600 × 1,000,000 + 1 = 86,400,000,001 clock units: just past the day the case
             // names. The upload and its files are gone.
             clock.advance(24LL * 3600 * 1'000'000 + 1);
             return phone.head(at);
         },
         {404, std::nullopt, "?0", ""},
         std::nullopt},
        {"PATCH after completion, its answer lost",
         [&](auto& at) {
             // Completes the upload, then repeats the final PATCH at offset 10 with no bytes, as a
             // sender does when the 200 was lost. It gets the same 200 and body again.
             phone.patch(at, 4, true, "456789");
             return phone.patch(at, 10, true, "");
         },
         {200, std::nullopt, "?1", "File received successfully"},
         "10"},
        {"PATCH after completion with more bytes",
         [&](auto& at) {
             // After completion, any byte goes past the announced 10: 400
             // inconsistent-upload-length. The finished upload still reads 10.
             phone.patch(at, 4, true, "456789");
             return phone.patch(at, 10, false, "x");
         },
         {400, std::nullopt, "?0", "inconsistent-upload-length"},
         "10"},
        {"PATCH after completion at an old offset",
         [&](auto& at) {
             // Resending the last piece at offset 4 after completion is a mismatch: 409 with
             // Upload-Offset 10, everything received.
             phone.patch(at, 4, true, "456789");
             return phone.patch(at, 4, true, "456789");
         },
         {409, "10", "?0", "mismatching-upload-offset"},
         "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder and a fresh upload per case, so one case's files or expiry cannot reach
        // the next.
        std::filesystem::remove_all(downloads);
        std::filesystem::create_directories(downloads);
        const std::string location = phone.create(attachment("a.bin"), 10).header("location");
        // The start every case assumes: "a.bin" announced at 10 bytes, 4 of them sent.
        ASSERT_EQ(phone.patch(location, 0, false, "0123").status, 204);

        const HttpReply reply = c.request(location);
        EXPECT_EQ(reply.status, c.reply.status) << reply.body;
        // Upload-Offset is checked only where the case expects it; elsewhere its presence is not
        // tested.
        if (c.reply.offset) {
            EXPECT_EQ(reply.header("upload-offset"), *c.reply.offset);
        }
        if (c.reply.complete) {
            EXPECT_EQ(reply.header("upload-complete"), *c.reply.complete);
        }
        // An empty expected body is a substring of any body, so it accepts whatever came back.
        EXPECT_THAT(reply.body, HasSubstr(c.reply.body));

        // HEAD afterwards shows whether the upload survived and at what offset.
        const HttpReply after = phone.head(location);
        if (c.offsetAfter) {
            EXPECT_EQ(after.status, 204);
            EXPECT_EQ(after.header("upload-offset"), *c.offsetAfter);
        } else {
            EXPECT_EQ(after.status, 404);
            // An ended upload must leave neither its partial file nor its record behind.
            EXPECT_THAT(hiddenIn(downloads), IsEmpty());  // the partial file and its record are gone
        }
        // Nothing but the upload's own files, all in the folder.
        for (const auto& name : namesIn(downloads))
            EXPECT_TRUE(name == "a.bin" || name.starts_with(".pelnor-resume-")) << name;
        // The folder holding Downloads contains nothing else, so no case wrote outside it.
        EXPECT_THAT(namesIn(downloads.parent_path()), ElementsAre("Downloads"));
    }
}

// A creation whose answer was lost is made again: the first try, which
// holds no byte, gives way, and with it the room it held. One that holds
// bytes, or another sender's, stays.
TEST(ResumableUpload, ACreationMadeAgainReplacesItsFirstTryOnlyWhileItHoldsNothing) {
    RunningService running;
    const Sender phone{running.port(), running.pairPhone("Phone")};
    const Sender tablet{running.port(), running.pairPhone("Tablet")};
    // Each creation announces 10 bytes; only its Location is kept.
    const auto create = [](const Sender& sender, const std::string& name) {
        return sender.create(attachment(name), 10).header("location");
    };

    const std::string lost = create(phone, "a.bin");
    const std::string again = create(phone, "a.bin");
    const std::string tablets = create(tablet, "a.bin");
    const std::string other = create(phone, "b.bin");
    // The phone's first try held no bytes and was replaced by the second with the same name. The
    // tablet's upload of the same name and the phone's b.bin stay.
    EXPECT_EQ(phone.head(lost).status, 404);
    EXPECT_EQ(phone.head(again).status, 204);
    EXPECT_EQ(tablet.head(tablets).status, 204);
    EXPECT_EQ(phone.head(other).status, 204);
    // The three live uploads are again, tablets and other, each with a partial file and a record:
    // 3 × 2 = 6.
    EXPECT_EQ(hiddenIn(running.downloadDirectory()).size(), 6u);  // three uploads, two files each

    // again now holds 4 bytes, so another creation of a.bin no longer replaces it.
    EXPECT_EQ(phone.patch(again, 0, false, "0123").status, 204);
    const std::string third = create(phone, "a.bin");
    // again is untouched by the third creation and still reads offset 4.
    EXPECT_EQ(phone.head(again).header("upload-offset"), "4");
    // third finishes first and takes "a.bin".
    EXPECT_EQ(phone.patch(third, 0, true, "0123456789").body, "File received successfully");
    // again then finishes with the same ten bytes; either way a.bin holds them.
    EXPECT_EQ(phone.patch(again, 4, true, "456789").body, "File received successfully");
    EXPECT_EQ(readFile(running.downloadDirectory() / "a.bin"), "0123456789");
}

// The question shows the name and folders, so they are checked first: a
// refused one reaches no question. An allowed one is named in it.
TEST(ResumableUpload, AQuestionNamesOnlyWhatPassedTheNameRules) {
    ServiceConfig config = testConfig();
    // In ask mode an unpaired sender's upload would raise a question in the window.
    config.unpairedSenders = UnpairedSenders::ask;
    RunningService running({.config = config, .attached = true});
    const Sender phone{running.port()};
    for (const std::string& disposition :
         {attachment("\xE2\x80\xAEgpj.exe"), std::string("attachment; filename*=UTF-8''a%01b")}) {
        EXPECT_EQ(phone.create(disposition, 3).body,
                  "Error processing file: Exception: Failed to process file: file name not allowed");
    }
    // A relative path ending in ".." is refused as a folder with its own message.
    EXPECT_EQ(phone
                  .request("POST", "/upload", "",
                           {{"Upload-Complete", "?0"},
                            {"Upload-Length", "3"},
                            {"Content-Disposition", attachment("a.txt")},
                            {"Pelnor-Relative-Path", "Album/.."}})
                  .body,
              "Error processing file: Exception: Failed to process file: folder not allowed");
    // None of the three refused uploads produced a question.
    EXPECT_THAT(running.frontend.questions(), IsEmpty());
}

TEST(ResumableUpload, RefusesWhatPostFileRefusesBeforeAnyFileExists) {
    RunningService running;
    const Sender phone{running.port()};
    struct Case {
        const char* what;
        Headers headers;
        int status;
        std::string body;
    } cases[] = {
        {"no Upload-Complete", {{"Upload-Length", "3"}, {"Content-Disposition", attachment("a")}}, 400, "Upload-"},
        {"no Upload-Length", {{"Upload-Complete", "?0"}, {"Content-Disposition", attachment("a")}}, 400, "Upload-"},
        {"a negative length",
         {{"Upload-Complete", "?0"}, {"Upload-Length", "-3"}, {"Content-Disposition", attachment("a")}},
         400,
         "Upload-"},
        {"no name", {{"Upload-Complete", "?0"}, {"Upload-Length", "3"}}, 500, "filename not found"},
        {"a length no disk holds",
         {{"Upload-Complete", "?0"}, {"Upload-Length", "999999999999999"}, {"Content-Disposition", attachment("a")}},
         500,
         "No space left on device"},
    };
    // Each case fails at creation, before any file exists. The 999,999,999,999,999-byte length is
    // refused with the system's out-of-space message rather than a header error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply reply = phone.request("POST", "/upload", "", c.headers);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_THAT(reply.body, HasSubstr(c.body));
    }
    // Names: each refused as POST /file refuses it, for good.
    for (const std::string& disposition :
         {attachment(".."), attachment("."), attachment(""),
          attachment("\xE2\x80\xAE"
                     "gpj.exe"),
          attachment(".pelnor-resume-x.part"), attachment(".pelnor-upload-1.part"),
          std::string("attachment; filename*=UTF-8''%2e%2e"), std::string("attachment; filename*=UTF-8''a%01b"),
          std::string("attachment; filename*=UTF-8''%E2%80%8Bhidden")}) {
        SCOPED_TRACE(disposition);
        // Among these names are the service's own hidden-file prefixes and a name made only of a
        // zero-width character and a word.
        const HttpReply reply = phone.create(disposition, 3);
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(reply.body, "Error processing file: Exception: Failed to process file: file name not allowed");
        // Even a refusal carries ?1: the upload is over, not paused.
        EXPECT_EQ(reply.header("upload-complete"), "?1");
    }
    // A path is cut to its last component, inside the folder.
    const std::string location = phone.create(attachment("../../escaped.txt"), 3).header("location");
    EXPECT_EQ(phone.patch(location, 0, true, "abc").status, 200);
    EXPECT_THAT(namesIn(running.downloadDirectory()), ElementsAre("escaped.txt"));
    // Nothing landed in the folder above Downloads.
    EXPECT_FALSE(std::filesystem::exists(running.downloadDirectory().parent_path() / "escaped.txt"));
}

// Every file and folder under `directory`, "/"-separated, folders with a "/" at the end.
std::vector<std::string> treeOf(const std::filesystem::path& directory) {
    std::vector<std::string> tree;
    // The iterator does not enter directory links by default, so a link to elsewhere is listed but
    // its contents are not.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        // generic_u8string uses "/" on every platform, so the expected trees are the same
        // everywhere.
        const std::string path = utf8Text(entry.path().lexically_relative(directory).generic_u8string());
        // is_directory follows a link, so the is_symlink test keeps a link to a folder listed
        // without the "/", as "Away".
        tree.push_back(entry.is_directory() && !entry.is_symlink() ? path + "/" : path);
    }
    // Sorted, because the iterator's order is unspecified.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// The folders of a file of a folder (Pelnor-Relative-Path): each one through
// the name rules, made or entered, never anything outside the Downloads folder.
TEST(ResumableUpload, RecreatesAFilesFoldersUnderTheDownloadsFolder) {
    TempDir home;
    RunningService::Options options;
    options.config.downloadDirectory = home.path() / "Downloads";
    RunningService running(options);
    const std::filesystem::path& downloads = options.config.downloadDirectory;
    const Sender phone{running.port()};
    // Creates with Pelnor-Relative-Path, then sends all three bytes in one complete PATCH. A
    // refused creation's reply is returned as it is.
    const auto send = [&](const std::string& folders, const std::string& name) {
        const HttpReply created = phone.request("POST", "/upload", "",
                                                {{"Upload-Complete", "?0"},
                                                 {"Upload-Length", "3"},
                                                 {"Content-Disposition", attachment(name)},
                                                 {"Pelnor-Relative-Path", folders}});
        if (created.status != 201) return created;
        return phone.patch(created.header("location"), 0, true, "abc");
    };
    const std::string refused = "Error processing file: Exception: Failed to process file: folder not allowed";
    std::string deep, endless = "a";
    // deep is "1/2/…/32", 32 levels; endless is 10,000 levels of "a".
    for (int level = 1; level <= 32; ++level) deep += (level > 1 ? "/" : "") + std::to_string(level);
    for (int level = 2; level <= 10'000; ++level) endless += "/a";
    // 32 levels of 255 bytes each, over 8,000 bytes. Each level passes the rules, but the expected
    // answer is the system's "File name too long".
    std::string deep255 = std::string(255, 'd');
    for (int level = 2; level <= 32; ++level) deep255 += "/" + std::string(255, 'd');
    // Past the 259 units of a Windows path, well within what Linux takes.
    const std::string long60 = std::string(60, 'l') + "/" + std::string(60, 'l') + "/" + std::string(60, 'l') + "/" +
                               std::string(60, 'l') + "/" + std::string(60, 'l');
#ifdef _WIN32
    // On Windows the five 60-unit levels plus separators go past the path limit, and the system
    // refuses them.
    const std::string tooLongHere = "Error processing file: File name too long";
#else
    // Elsewhere the same path is accepted and the file saved under it.
    const std::string tooLongHere = "File received successfully";
#endif

    // body defaults to the success text, so refused cases name their own.
    struct Case {
        const char* what;
        std::string folders;
        std::string saved;  // where the file is, under Downloads; empty: refused
        std::string body = "File received successfully";
    } cases[] = {
        {"one folder", "Album", "Album/a.txt"},
        {"blanks and other letters, encoded", "%C3%89t%C3%A9%202026/Jour%202", "Été 2026/Jour 2/a.txt"},
        {"32 levels", deep, deep + "/a.txt"},
        {"33 levels", deep + "/33", "", refused},
        {"10,000 levels", endless, "", refused},
        {"32 levels of 255 bytes", deep255, "", "Error processing file: File name too long"},
        {"a path longer than Windows takes", long60,
         tooLongHere == "File received successfully" ? long60 + "/a.txt" : "", tooLongHere},
        {"a parent", "Album/../..", "", refused},
        {"a parent, encoded", "Album/%2e%2e/%2E%2E", "", refused},
        {"a separator, encoded", "Album%2F..%2F..", "", refused},
        {"a backslash", "..\\..", "", refused},
        {"a backslash, encoded", "Album/..%5C..", "", refused},
        {"the folder itself", "Album/.", "", refused},
        {"absolute", "/etc", "", refused},
        {"an empty component", "Album//Day", "", refused},
        {"empty", "", "", refused},
        {"NUL", "Album/a%00b", "", refused},
        {"a control character", "Album/a%0Ab", "", refused},
        {"a bidi override", "Album/%E2%80%AEgpj", "", refused},
        {"a broken escape", "Album/%E", "", refused},
        {"a hidden upload's name", ".pelnor-resume-x.part", "", refused},
        {"a name too long", std::string(300, 'x'), "", "Error processing file: File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(downloads);
        std::filesystem::create_directories(downloads);
        // Levels are percent-decoded one by one ("%C3%89t%C3%A9%202026" becomes "Été 2026").
        // Encoded dots, slashes and backslashes are still refused.
        const HttpReply reply = send(c.folders, "a.txt");
        EXPECT_EQ(reply.body, c.body);
        if (c.saved.empty()) {
            // A refused path leaves nothing, not even the valid levels before the bad one, such as
            // "Album" in "Album/..".
            EXPECT_THAT(treeOf(downloads), IsEmpty());
        } else {
            EXPECT_EQ(readFile(downloads / pathFromUtf8(c.saved)), "abc");
            // A saved file leaves no hidden upload files behind.
            EXPECT_THAT(hiddenIn(downloads), IsEmpty());
        }
        // Nothing was written beside Downloads in home.
        EXPECT_THAT(namesIn(home.path()), ElementsAre("Downloads"));
    }

    // A folder that exists is entered, a file in it kept beside; a folder's
    // name taken by a file, or by a link, is refused for that file.
    std::filesystem::remove_all(downloads);
    // An existing Album folder with its own a.txt, and a file called Notes where a folder might be
    // wanted.
    std::filesystem::create_directories(downloads / "Album");
    std::ofstream(downloads / "Album" / "a.txt") << "older";
    std::ofstream(downloads / "Notes") << "a file";
    std::vector<std::string> tree = {"Album/", "Album/a (1).txt", "Album/a.txt", "Notes"};
#ifndef _WIN32  // the C++ library makes no links on Windows
    // Away links back to home; the upload through it is refused, and the link itself stays.
    std::filesystem::create_directory_symlink(home.path(), downloads / "Away");
    EXPECT_EQ(send("Away", "a.txt").body, refused);
    // Index 3 puts "Away" where the sorted tree has it, after "Album/a.txt" and before "Notes".
    tree.insert(tree.begin() + 3, "Away");
#endif
    // The existing Album is entered; a.txt is taken, so the file is saved as "a (1).txt".
    EXPECT_EQ(send("Album", "a.txt").status, 200);
    // Notes is a file, so it cannot serve as a folder: refused, with nothing made.
    EXPECT_EQ(send("Notes/Day", "a.txt").body, refused);
    EXPECT_THAT(treeOf(downloads), ElementsAreArray(tree));
    // The older file under the same name is left as it was.
    EXPECT_EQ(readFile(downloads / "Album" / "a.txt"), "older");
    EXPECT_THAT(namesIn(home.path()), ElementsAre("Downloads"));

    // The window lists the file with its folders.
    const auto updates = running.frontend.updates();
    EXPECT_TRUE(std::any_of(updates.begin(), updates.end(), [](const StateUpdate& update) {
        // The message names the file by its path under Downloads, with its size of 3 B.
        return update.appendedMessage == "Received file: Album/a (1).txt (3 B)";
    }));
}

TEST(ResumableUpload, GoesOnAfterARestartFromWhatIsOnDisk) {
    TempDir downloads;
    RunningService::Options options;
    options.config.downloadDirectory = downloads.path() / "Downloads";
    std::filesystem::create_directories(options.config.downloadDirectory);
    const std::string content = randomBytes(3 * 1024 * 1024, 9);
    std::string location;
    {
        RunningService first(options);
        const Sender phone{first.port()};
        location = phone
                       .request("POST", "/upload", "",
                                {{"Upload-Complete", "?0"},
                                 {"Upload-Length", std::to_string(content.size())},
                                 {"Content-Disposition", attachment("video.mp4")},
                                 {"Pelnor-Relative-Path", "Trip/Day%201"}})
                       .header("location");
        // 1,000,000 of the 3,145,728 bytes, not marked complete.
        ASSERT_EQ(phone.patch(location, 0, false, content.substr(0, 1'000'000)).status, 204);
    }
    // A record left half-written by a crash, and a stray partial file, go.
    std::ofstream(options.config.downloadDirectory / ".pelnor-resume-0123456789abcdef0123456789abcdef.upload")
        << "pelnor partial upload 1\nlength 5\n";
    // A partial file with no record beside it.
    std::ofstream(options.config.downloadDirectory / ".pelnor-resume-ffffffffffffffffffffffffffffffff.part") << "x";

    // The new service starts from the same folder and must rebuild the upload from its record and
    // partial file.
    RunningService second(options);
    const Sender phone{second.port()};
    // The location the first service gave still names the upload.
    const HttpReply offset = phone.head(location);
    ASSERT_EQ(offset.status, 204);
    // The offset comes back from disk as the 1,000,000 bytes sent before the restart.
    EXPECT_EQ(offset.header("upload-offset"), "1000000");
    EXPECT_EQ(phone.patch(location, 1'000'000, true, content.substr(1'000'000)).status, 200);
    // The relative path's %20 was decoded, and the folders were made under Downloads.
    EXPECT_EQ(readFile(options.config.downloadDirectory / "Trip" / "Day 1" / "video.mp4"), content);
    // Only Trip remains, so the half-written record and the stray partial file were removed.
    EXPECT_THAT(namesIn(options.config.downloadDirectory), ElementsAre("Trip"));
}

}  // namespace
}  // namespace pelnor::test
