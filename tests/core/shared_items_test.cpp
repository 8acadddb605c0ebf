// The items shared with the paired phones: what is kept of a file and of a
// text, when a file stops being served, and what each change tells.

#include "sharing/shared_items.hpp"
#include "history/history_store.hpp"
#include "running_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace pelnor {
namespace {

namespace fs = std::filesystem;

class SharedItemsTest : public ::testing::Test {
protected:
    SharedItemsTest() {
        // Registered in the constructor, before any test body runs, so the very first share is
        // already recorded; the `told[0]` checks depend on this.
        items.tellTo([this](const StateUpdate& update) { told.push_back(update); });
    }

    // Writes the content byte for byte in binary mode, so no newline translation changes the size,
    // and returns the full path that `shareFile` takes.
    fs::path write(const std::string& name, const std::string& content) {
        const fs::path path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    test::TempDir dir;
    ManualClock clock;
    // Declared after `clock`, so the clock is already constructed when `SharedItems` receives it;
    // swapping these two members would hand it a clock not yet constructed.
    SharedItems items{clock};
    std::vector<StateUpdate> told;
};

TEST_F(SharedItemsTest, AFileIsSharedInPlaceAndOnceByItsPath) {
    // "twelve bytes" is 12 characters, which is the size checked below.
    const fs::path path = write("report.pdf", "twelve bytes");
    const auto first = items.shareFile(path);
    ASSERT_EQ(first.refusal, std::nullopt);
    // Only the id's length, 32, is checked, not its content.
    ASSERT_EQ(first.id.size(), 32u);

    const SharedItem* item = items.available(first.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, SharedItem::Kind::File);
    EXPECT_EQ(item->name, "report.pdf");
    EXPECT_EQ(item->path, path.string());
    EXPECT_EQ(item->size, 12u);
    // `sharedMs` is the clock's microseconds divided by 1000; for example, 5 000 000 µs gives
    // 5000.
    EXPECT_EQ(item->sharedMs, clock.nowMicros() / 1000);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].sharedItem, *item);

    // Shared again: the same item, taken as the file is now.
    std::ofstream(path, std::ios::app) << "!";
    // One appended byte makes the file 13 bytes, so sharing it again must refresh the size of the
    // one existing item rather than keep the first record or add a second one.
    const auto again = items.shareFile(path);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(items.list().size(), 1u);
    EXPECT_EQ(items.find(first.id)->size, 13u);
    // Two shares of identical text get distinct ids, whereas one path always maps to one item.
    EXPECT_NE(items.shareText("other").id, items.shareText("other").id) << "texts are never merged";
}

TEST_F(SharedItemsTest, WhatIsNoFileIsNotShared) {
    // A missing path and a directory are both refused as not a file, and the refusal names the
    // last path component, such as "absent.txt".
    for (const fs::path& path : {dir.path() / "absent.txt", dir.path()}) {
        SCOPED_TRACE(path.string());
        const auto result = items.shareFile(path);
        EXPECT_EQ(result.id, "");
        ASSERT_TRUE(result.refusal);
        EXPECT_EQ(result.refusal->kind, ShareRefusal::Kind::notAFile);
        EXPECT_EQ(result.refusal->name, path.filename().string());
    }
    EXPECT_TRUE(items.list().empty());
    // A refused share leaves the list empty and announces nothing.
    EXPECT_TRUE(told.empty());
}

TEST_F(SharedItemsTest, AFileThatChangedOrWentIsNotServedUntilItIsAsSharedAgain) {
    const fs::path changed = write("changed.txt", "before");
    const fs::path gone = write("gone.txt", "here");
    const std::string changedId = items.shareFile(changed).id;
    const std::string goneId = items.shareFile(gone).id;
    told.clear();

    // "before" and "after!" are both six bytes, so only the modification time, pushed 5 s later,
    // tells the two versions apart.
    std::ofstream(changed, std::ios::trunc) << "after!";  // same size, a later time
    fs::last_write_time(changed, fs::last_write_time(changed) + std::chrono::seconds(5));
    fs::rename(gone, dir.path() / "moved.txt");

    // Asking `available()` notices the change on its own, with no recheck, and announces it once
    // as unavailable but not gone.
    EXPECT_EQ(items.available(changedId), nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].sharedItem->unavailable);
    EXPECT_FALSE(items.find(changedId)->gone) << "changed, still there";
    // The moved file is noticed only by `recheck`, which marks it both unavailable and gone and
    // announces exactly one more update.
    items.recheck();
    EXPECT_TRUE(items.find(goneId)->unavailable);
    EXPECT_TRUE(items.find(goneId)->gone);
    EXPECT_EQ(told.size(), 2u);
    items.recheck();
    EXPECT_EQ(told.size(), 2u) << "nothing changed, nothing told";

    // With the original path restored, `recheck` serves that file again, but the changed file
    // stays unserved until `shareFile` records its new state.
    fs::rename(dir.path() / "moved.txt", gone);  // back as it was
    items.recheck();
    EXPECT_NE(items.available(goneId), nullptr);
    EXPECT_EQ(items.available(changedId), nullptr) << "a changed file needs sharing again";
    items.shareFile(changed);
    EXPECT_NE(items.available(changedId), nullptr);
}

TEST_F(SharedItemsTest, ATextIsKeptWholeAndNamedByItsFirstLine) {
    struct Case {
        std::string text;
        std::string name;  // empty: refused
        std::string kept;
    };
    const std::string longLine(200, 'a');
    // 79 'b' bytes followed by a two-byte character that straddles the 80-byte name limit; the
    // name drops the whole character and keeps only the 79 bytes.
    const std::string cutCharacter = std::string(79, 'b') + "\xC3\xA9";  // é across the 80th byte
    // A name is the first non-blank line, trimmed, with control bytes removed and cut to 80 bytes.
    // The kept text loses those control bytes too, but keeps its newlines, tabs and returns. An
    // empty, all-blank or over-long text is refused.
    const Case cases[] = {
        {"Wi-Fi password: hunter2", "Wi-Fi password: hunter2", "Wi-Fi password: hunter2"},
        {"\n  \t\r\n  first real line  \nsecond", "first real line", "\n  \t\r\n  first real line  \nsecond"},
        {"bell\a and escape\x1b[0m", "bell and escape[0m", "bell and escape[0m"},
        {longLine, std::string(80, 'a'), longLine},
        {cutCharacter, std::string(79, 'b'), cutCharacter},
        {"", "", ""},
        {" \n\t\r\n", "", ""},
        {std::string(SharedItems::textBytes + 1, 'x'), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto result = items.shareText(c.text);
        if (c.name.empty()) {
            EXPECT_EQ(result.id, "");
            ASSERT_TRUE(result.refusal);
            // A text one byte over `textBytes` is refused as too long, while an empty or
            // whitespace-only text is refused as having no text.
            EXPECT_EQ(result.refusal->kind, c.text.size() > SharedItems::textBytes ? ShareRefusal::Kind::textTooLong
                                                                                   : ShareRefusal::Kind::noText);
            continue;
        }
        const SharedItem* item = items.available(result.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, SharedItem::Kind::Text);
        EXPECT_EQ(item->name, c.name);
        EXPECT_EQ(item->text, c.kept);
        // For a text, the size is the kept text's byte count, after control bytes are stripped.
        EXPECT_EQ(item->size, c.kept.size());
    }
}

TEST_F(SharedItemsTest, RemovalsAndFetchesAreTold) {
    const std::string a = items.shareText("a").id;
    const std::string b = items.shareText("b").id;
    told.clear();

    // Each fetch increments the counter and announces the item with its new count.
    items.countFetch(a);
    items.countFetch(a);
    EXPECT_EQ(items.find(a)->fetches, 2u);
    EXPECT_EQ(told.back().sharedItem->fetches, 2u);

    EXPECT_TRUE(items.remove(a));
    // Removing an id that is already gone returns false.
    EXPECT_FALSE(items.remove(a));
    EXPECT_EQ(told.back().unsharedItem, a);
    EXPECT_EQ(items.find(a), nullptr);
    EXPECT_EQ(items.available(a), nullptr);

    items.removeAll();
    EXPECT_TRUE(told.back().sharedCleared);
    EXPECT_EQ(items.find(b), nullptr);
    const std::size_t before = told.size();
    // A second `removeAll` on an empty list announces nothing.
    items.removeAll();
    EXPECT_EQ(told.size(), before) << "nothing to remove, nothing told";
}

TEST_F(SharedItemsTest, BeyondItsCapacityNothingMoreIsShared) {
    // Fills the list to capacity with identical texts; since texts are never merged, each one
    // takes a slot.
    for (std::size_t i = 0; i < SharedItems::capacity; ++i) ASSERT_NE(items.shareText("t").id, "");
    const auto result = items.shareText("one too many");
    EXPECT_EQ(result.id, "");
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->kind, ShareRefusal::Kind::full);
    // The refused share leaves the count at exactly `capacity`.
    EXPECT_EQ(items.list().size(), SharedItems::capacity);
}

// The pages show a refusal in English, as the core words it.
TEST(ShareRefusalText, WordsEachKindForThePages) {
    using Kind = ShareRefusal::Kind;
    const struct {
        Kind kind;
        const char* name;
        std::size_t more;
        const char* text;
    } cases[] = {
        {Kind::notAFile, "Downloads", 0, "Not a file that can be shared: Downloads"},
        {Kind::notAFile, "a.txt", 2, "Not a file that can be shared: a.txt (and 2 more not shared)"},
        {Kind::full, "", 0, "Remove some shared items first: at most 256 are shared at once."},
        {Kind::noText, "", 0, "There is no text to share."},
        {Kind::textTooLong, "", 0, "The text is too long to share: at most 64 KB."},
    };
    // The `more` field appends the parenthesised count only when it is nonzero, as the two
    // `notAFile` cases show.
    for (const auto& c : cases) EXPECT_EQ(describeRefusal({.kind = c.kind, .name = c.name, .more = c.more}), c.text);
}

// Kept with the history: a restart shares the same items again, each file
// looked at anew, so one that changed while nothing ran is not served.
TEST_F(SharedItemsTest, ARestartKeepsTheItemsAndLooksAtTheirFilesAgain) {
    const fs::path report = write("report.pdf", "twelve bytes");
    const fs::path notes = write("notes.txt", "notes");
    const fs::path history = dir.path() / "history.sqlite3";
    test::CapturingLog log;
    std::vector<SharedItem> before;
    {
        HistoryStore store(history, log.log());
        // `keepIn` attaches the store before anything is shared, so every later share, fetch and
        // removal goes to the history.
        items.keepIn(store);
        items.shareFile(report);
        const std::string textId = items.shareText("Wi-Fi password: hunter2").id;
        items.shareFile(notes);
        items.countFetch(textId);
        items.countFetch(textId);
        // Shared and then removed at once, so this text is absent from the list of three.
        items.remove(items.shareText("gone again").id);
        before = items.list();
        // The list keeps share order (report, text, notes), which the indices below rely on:
        // `before[1]` is the text and `before[2]` the notes.
        ASSERT_EQ(before.size(), 3u);
        EXPECT_EQ(before[1].fetches, 2u);
    }
    // Appended after the store closed and while nothing ran, so on reload the notes item finds its
    // file changed.
    std::ofstream(notes, std::ios::app) << " and more";

    HistoryStore store(history, log.log());
    SharedItems again(clock);
    std::vector<StateUpdate> toldAgain;
    again.tellTo([&](const StateUpdate& update) { toldAgain.push_back(update); });
    again.keepIn(store);
    std::vector<SharedItem> expected = before;
    // Only the notes item differs on reload, now marked unavailable; the report and the text come
    // back as saved, fetch count included.
    expected[2].unavailable = true;
    EXPECT_EQ(again.list(), expected);
    ASSERT_EQ(toldAgain.size(), 1u) << "only what changed is told";
    EXPECT_EQ(toldAgain[0].sharedItem, expected[2]);
    EXPECT_NE(again.available(before[0].id), nullptr);
    EXPECT_EQ(again.available(before[1].id)->text, "Wi-Fi password: hunter2");

    again.removeAll();
    // Flushed before `sharedItems()` is read back, so the removal by `removeAll` is what the store
    // reports.
    store.flush();
    EXPECT_TRUE(store.sharedItems().empty());
}

}  // namespace
}  // namespace pelnor
