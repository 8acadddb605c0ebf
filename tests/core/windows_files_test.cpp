// What Windows adds to file handling: the names it refuses (device names,
// trailing dots and blanks, reserved characters) go through the upload's
// refusal, and a finished file takes its name only when it is free (in any
// letter case), with non-ASCII names intact. Real files in a temporary folder.

#include "errors.hpp"
#include "files/new_file.hpp"
#include "files/path_text.hpp"
#include "upload/multipart_header.hpp"

#include "http_client.hpp"
#include "running_service.hpp"
#include "test_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace pelnor::test {
namespace {

using ::testing::IsEmpty;

// True only for a Failure with exactly the upload's refusal text. Other exceptions, such as the
// length check's system_error, pass through to the caller.
bool refused(const std::string& name, const std::filesystem::path& directory) {
    try {
        checkFileName(name, directory);
        return false;
    } catch (const Failure& failure) {
        return std::string(failure.what()) == "Exception: Failed to process file: file name not allowed";
    }
}

TEST(WindowsNames, DeviceNamesReservedCharactersAndTrailingDotsAreRefused) {
    TempDir dir;
    for (const std::string name :
         {"CON",      "con",  "Prn",      "AUX",        "NUL",         "NUL.txt", "nul.tar.gz", "NUL .txt", "COM1",
          "com9.log", "LPT1", "lpt5.doc", "CONIN$",     "conout$.txt", "report.", "report ",    "notes. ",  "a<b",
          "a>b",      "a:b",  "a:stream", "say \"hi\"", "a|b",         "why?",    "*.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(refused(name, dir.path()));
    }
    // Checking a name creates nothing in the directory.
    EXPECT_THAT(namesIn(dir.path()), IsEmpty());
}

// Names that only look like the refused ones are taken, and Windows makes them.
TEST(WindowsNames, NearMissesAreTakenAndCreated) {
    TempDir dir;
    // These include COM0 and COM10, which fall outside the device numbers, names that only contain
    // a device name, and a non-ASCII name.
    for (const std::string name : {"CONSOLE.txt", "con1", "COM0", "COM10", "LPT", "nullable", "my.con", "AUX_file",
                                   ".hidden", "a.b.c", "Grüße – 写真.jpg", "trailing.dot.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(refused(name, dir.path()));
        // pathFromUtf8 keeps the UTF-8 name intact on its way to the file system.
        NewFile file(dir.path() / pathFromUtf8(name));
        // The file's content is its own name, so reading it back proves the right file was made.
        file.write(std::string_view(name));
        file.finish();
        EXPECT_EQ(readFile(dir.path() / pathFromUtf8(name)), name);
    }
}

// 255 UTF-16 units is the limit, whatever the UTF-8 length.
TEST(WindowsNames, TheLimitCountsUtf16Units) {
    TempDir dir;
    std::string longest;
    // Each é is two UTF-8 bytes but one UTF-16 unit, so 255 of them make 510 bytes and sit exactly
    // at the limit.
    for (int i = 0; i < 255; ++i) longest += "é";  // 510 bytes, 255 units
    EXPECT_NO_THROW(checkFileName(longest, dir.path()));
    try {
        // Adding one ASCII letter makes 256 units, which must raise filename_too_long rather than
        // the name refusal.
        checkFileName(longest + "e", dir.path());
        ADD_FAILURE() << "256 units were taken";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::filename_too_long);
    }
}

TEST(WindowsNames, AnUploadUnderARefusedNameFailsAndWritesNothing) {
    const Headers multipart = {{"Content-Type", "multipart/form-data; boundary=XYZ"}};
    for (const std::string name : {"NUL.txt", "com1", "photo.jpg.", "a:b.txt"}) {
        SCOPED_TRACE(name);
        // A fresh service for each name keeps its Downloads directory empty at the start.
        RunningService running;
        const std::string body = "--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
                                 "\"\r\n\r\ncontent\r\n--XYZ--\r\n";
        const HttpReply reply = httpRequest(running.port(), "POST", "/file", body, multipart);
        EXPECT_EQ(reply.status, 500);
        // The refusal text, behind the upload's error prefix.
        EXPECT_EQ(reply.body, "Error processing file: Exception: Failed to process file: file name not allowed");
        // Nothing is left in Downloads, not even the upload's temporary file.
        EXPECT_THAT(namesIn(running.downloadDirectory()), IsEmpty());
    }
}

// The finished file takes a free name only: a file there already is never
// replaced (the name is refused, and the file can take another).
TEST(WindowsDurableRename, TheFinishedFileTakesOnlyAFreeName) {
    struct Case {
        const char* label;
        std::string target;
        std::optional<std::string> earlier;  // a file already under the target name
    } cases[] = {
        {"a new name", "report.pdf", std::nullopt},
        {"an earlier file stays", "report.pdf", std::string(100000, 'e')},
        {"another letter case is the same name", "REPORT.pdf", std::string("older")},
        {"a non-ASCII name", "Grüße – 写真.jpg", std::string("older")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::filesystem::path target = dir.path() / pathFromUtf8(c.target);
        const std::filesystem::path earlier =
            dir.path() / pathFromUtf8(std::string_view(c.label).starts_with("another") ? "report.pdf" : c.target);
        if (c.earlier) std::ofstream(earlier, std::ios::binary) << *c.earlier;
        const std::string content(1500000, 'n');
        NewFile file(dir.path() / ".pelnor-upload-0000000000000001.part");
        // Written in two pieces at offsets 0 and 1000000, for 1500000 bytes in all.
        file.writeAt(0, std::span<const char>(content.data(), 1000000));
        file.writeAt(1000000, std::span<const char>(content.data() + 1000000, content.size() - 1000000));
        if (!c.earlier) {
            file.finish(target);
            EXPECT_EQ(readFile(target), content);
            // The temporary .part name is gone, and the target is the only entry.
            EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{c.target});
            continue;
        }
        try {
            // Finishing onto a taken name must throw file_exists and leave the earlier file
            // unchanged.
            file.finish(target);
            ADD_FAILURE() << "replaced";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::errc::file_exists);
        }
        EXPECT_EQ(readFile(earlier), *c.earlier);
        const std::filesystem::path other = dir.path() / "other.pdf";
        // The same unfinished file can still take a free name afterwards, which leaves the earlier
        // file and this one.
        file.finish(other);
        EXPECT_EQ(readFile(other), content);
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
    }
}

TEST(WindowsDurableRename, AnExistingNameIsNeverOpenedAndAnUnfinishedFileGoes) {
    TempDir dir;
    const std::filesystem::path taken = dir.path() / "taken.txt";
    std::ofstream(taken, std::ios::binary) << "mine";
    try {
        // The constructor refuses a path that already exists, and its contents stay as they were.
        NewFile file(taken);
        ADD_FAILURE() << "an existing file was opened";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::file_exists);
    }
    EXPECT_EQ(readFile(taken), "mine");
    {
        // Destroyed without finish, so its file is removed and only taken.txt remains.
        NewFile dropped(dir.path() / "dropped.part");
        dropped.write(std::string_view("partial"));
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"taken.txt"});
}

}  // namespace
}  // namespace pelnor::test
