// A file written under a hidden name and, once whole, given its name; and
// such a file opened again to go on from an offset, as a resumed upload is.
// Real files in a temporary directory, on every platform.

#include "files/new_file.hpp"
#include "files/path_text.hpp"
#include "running_service.hpp"
#include "test_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace pelnor;
using namespace pelnor::test;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

TEST(NewFile, AFileReopenedGoesOnFromItsOffsetAndCutsWhatLiesPast) {
    struct Case {
        const char* what;
        std::string before;
        std::int64_t offset;
        std::string more;
        std::string after;
    };
    const Case cases[] = {
        {"at its end", "hello", 5, " world", "hello world"},
        {"behind its end", "hello world", 5, " there", "hello there"},
        {"at the start", "hello", 0, "bye", "bye"},
        {"with nothing more", "hello world", 5, "", "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir directory;
        const auto part = directory.path() / ".part";
        writeFile(part, c.before);

        NewFile file = NewFile::reopen(part, c.offset);
        file.write(c.more);
        file.finish(directory.path() / pathFromUtf8("dóne.bin"));

        EXPECT_EQ(readFile(directory.path() / pathFromUtf8("dóne.bin")), c.after);
        EXPECT_THAT(namesIn(directory.path()), testing::ElementsAre("dóne.bin"));
    }
}

TEST(NewFile, AReopenedFileIsKeptWhenDroppedAndMadeDurableOnTheWay) {
    TempDir directory;
    const auto part = directory.path() / ".part";
    {
        NewFile created(part);
        created.write(std::string("first"));
        created.finish();  // unnamed: kept where it is
    }
    {
        NewFile file = NewFile::reopen(part, 5);
        file.write(std::string(" second"));
        file.sync();
    }  // dropped unfinished: what was written stays
    EXPECT_EQ(readFile(part), "first second");

    {
        NewFile file = NewFile::reopen(part, 12);
        file.write(std::string(" third"));
        file.finish();
    }
    EXPECT_EQ(readFile(part), "first second third");
}

TEST(NewFile, AFileShorterThanTheOffsetIsNotReopened) {
    TempDir directory;
    const auto part = directory.path() / ".part";
    writeFile(part, "short");
    try {
        NewFile::reopen(part, 6);
        FAIL() << "reopened past its end";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::io_error);
    }
    EXPECT_EQ(readFile(part), "short");
    EXPECT_THROW(NewFile::reopen(directory.path() / "missing", 0), std::system_error);
}
