// The lists the window and the desktop page show, with their rules in one
// place: what each update, restore, clear, removal and look again does to
// the rows, told as row changes that a follower (a view, the page) can
// replay to the same rows; and how the page's model words those changes.
// Files are real ones in a temporary folder, where missing ones matter.

#include "screen_lists.hpp"
#include "desktop/screen_model.hpp"
#include "files/path_text.hpp"
#include "running_service.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <optional>

namespace pelnor::test {
namespace {

using List = RowChange::List;
using Kind = RowChange::Kind;
using nlohmann::json;

// shown() and Follower index by each enumerator's value, so this order and the names array below
// must match the enum, starting at 0.
constexpr std::array lists = {List::Devices,      List::Messages,        List::Files, List::Transfers,
                              List::PairedPhones, List::AcceptedSenders, List::Shared};

// One short text per row, enough to tell rows and their details apart. Messages add "/bytes" when
// cut, files add "(size)" and "!" when missing, shared items add "x" and the fetch count, and "!"
// when unavailable.
std::string rowText(const ScreenLists& screen, List list, std::size_t row) {
    switch (list) {
    case List::Devices: return screen.devices()[row];
    case List::Messages: {
        const ScreenLists::Message& message = screen.messages()[row];
        return message.text + (message.cut() ? "/" + std::to_string(message.bytes) : "");
    }
    case List::Files: {
        const ScreenLists::File& file = screen.files()[row];
        return file.name + "(" + file.info.size + ")" + (file.missing ? "!" : "");
    }
    case List::Transfers: {
        const TransferRow& transfer = screen.transfers()[row];
        // A transfer with no name yet reads as "2:".
        return std::to_string(transfer.id) + ":" + transfer.fileName;
    }
    case List::PairedPhones: {
        const PairedPhone& phone = screen.pairedPhones()[row];
        return phone.name + "@" + phone.lastAddress;
    }
    case List::AcceptedSenders: {
        const AcceptedSender& sender = screen.acceptedSenders()[row];
        return sender.address + "@" + std::to_string(sender.acceptedMs);
    }
    case List::Shared: {
        const SharedItem& item = screen.shared()[row];
        return item.name + "x" + std::to_string(item.fetches) + (item.unavailable ? "!" : "");
    }
    }
    // Reached only for a value outside the enumerators; every path still returns.
    return {};
}

std::vector<std::string> rowTexts(const ScreenLists& screen, List list) {
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < screen.rows(list); ++row) texts.push_back(rowText(screen, list, row));
    return texts;
}

// What is shown, one list after the other, empty ones left out:
// "devices: a b | files: a.txt(3 B)".
std::string shown(const ScreenLists& screen) {
    // Indexed by the enum's value, in the same order as lists.
    static constexpr std::array names = {"devices", "messages", "files", "transfers", "paired", "accepted", "shared"};
    std::string text;
    for (const List list : lists) {
        const std::vector<std::string> rows = rowTexts(screen, list);
        if (rows.empty()) continue;
        // " | " separates lists, never leading or trailing; empty lists are skipped above.
        text += std::string(text.empty() ? "" : " | ") + names[static_cast<std::size_t>(list)] + ":";
        for (const std::string& row : rows) text += " " + row;
    }
    return text;
}

// Follows the lists as a view does, from their row changes alone: a row is
// read once it is there (or changed), never after it has left. After every
// change its copy must be the lists' rows.
class Follower final : public ScreenLists::Watcher {
public:
    // Set by start() before any change arrives; before() and after() read through it.
    const ScreenLists* screen = nullptr;
    std::vector<RowChange> changes;  // in order, as after() told them

    // At before() the lists must still hold the old rows. Rows that are leaving must still be
    // readable, and a clear must cover every row.
    void before(const RowChange& change) override {
        EXPECT_FALSE(m_pending) << "a change began inside another";
        m_pending = change;
        auto& rows = m_rows[static_cast<std::size_t>(change.list)];
        // The follower's copy and the lists' count agree, so the change has not happened yet.
        EXPECT_EQ(screen->rows(change.list), rows.size()) << "the rows changed before they were told";
        if (change.kind == Kind::Removed || change.kind == Kind::Cleared) {
            // ASSERT returns from before() only, so an out-of-range last never reaches the reads
            // below.
            ASSERT_LT(change.last, rows.size());
            for (std::size_t row = change.first; row <= change.last; ++row)
                EXPECT_EQ(rowText(*screen, change.list, row), rows[row]) << "a leaving row is not readable";
        }
        if (change.kind == Kind::Cleared) {
            // Clears always start at 0, so last + 1 equal to the size means every row went.
            EXPECT_EQ(change.last + 1, rows.size()) << "a clear left rows";
        }
    }

    // Replays the change on the copy, reading new or changed rows from the lists, then compares
    // the whole list. A wrong row range therefore shows as different rows.
    void after(const RowChange& change) override {
        EXPECT_EQ(m_pending, change) << "after() without its before()";
        m_pending.reset();
        changes.push_back(change);
        auto& rows = m_rows[static_cast<std::size_t>(change.list)];
        // Taken before the switch; only Removed and Cleared use it.
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(change.first);
        switch (change.kind) {
        case Kind::Inserted:
            // Rows are inserted in ascending order, so each lands at its final index. Rows 1 and 2
            // inserted into [x] give [x, r1, r2].
            for (std::size_t row = change.first; row <= change.last; ++row)
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), rowText(*screen, change.list, row));
            break;
        case Kind::Changed:
            for (std::size_t row = change.first; row <= change.last; ++row)
                rows[row] = rowText(*screen, change.list, row);
            break;
        case Kind::Removed:
        // Erases last − first + 1 rows starting at first; a clear of rows 0..1 empties a two-row
        // list.
        case Kind::Cleared: rows.erase(first, first + static_cast<std::ptrdiff_t>(change.last - change.first + 1));
        }
        EXPECT_EQ(rows, rowTexts(*screen, change.list)) << "a follower of the changes shows other rows";
    }

private:
    // Set between before() and after(), to catch nested or unpaired calls.
    std::optional<RowChange> m_pending;
    // One copy per list, indexed like the names in shown().
    std::array<std::vector<std::string>, lists.size()> m_rows;
};

// Lists with a follower, and a temporary folder for their files.
class ScreenListsTest : public ::testing::Test {
protected:
    // Builds new lists with the given message bound and points the follower at them, since emplace
    // replaces the old object.
    void start(std::size_t maxMessages = HistoryLimits{}.messages) {
        screen.emplace(maxMessages, &follower);
        follower.screen = &*screen;
    }
    void SetUp() override { start(); }

    // A file of that name in the folder, with `size` bytes.
    std::string makeFile(const std::string& name, std::size_t size = 3) {
        // Writes size 'x' bytes in binary mode, so the file is not missing, and returns its path
        // as UTF-8.
        const std::filesystem::path path = folder.path() / pathFromUtf8(name);
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        return utf8Text(path);
    }

    TempDir folder;
    Follower follower;
    // optional, so start() can rebuild the lists with another bound.
    std::optional<ScreenLists> screen;
};

// With dropsOldest, the oldest device leaves before the new one is added: in the device case, "c"
// gives left 0 and then inserted 1.
StateUpdate device(std::string name, bool dropsOldest = false) {
    return {.dropsOldestDevice = dropsOldest, .addedDevice = std::move(name)};
}
// Id 0 stands for a text the history does not keep; the lists give it a negative id of their own.
StateUpdate text(std::string text, std::int64_t id = 0) {
    return {.appendedMessage = std::move(text), .messageId = id};
}
// A file stored under `name`; its path is made in the folder unless `path` names another.
StateUpdate file(const std::string& name, const std::string& size, std::string path = {}) {
    return {.storedFile = std::pair{name, FileInfo{.path = std::move(path), .size = size}}};
}
StateUpdate removed(std::string name) { return {.removedFile = std::move(name)}; }
StateUpdate transfer(std::uint64_t id, std::string name = {}) {
    return {.transfer = TransferRow{.id = id, .fileName = std::move(name)}};
}
StateUpdate transferGone(std::uint64_t id) { return {.removedTransfer = id}; }
StateUpdate phone(std::string keyHash, std::string name, std::string address) {
    return {.pairedPhone =
                PairedPhone{.keyHash = std::move(keyHash), .name = std::move(name), .lastAddress = std::move(address)}};
}
StateUpdate forgotten(std::string keyHash) { return {.forgottenPhone = std::move(keyHash)}; }
SharedItem sharedItem(std::string id, std::string name, std::uint64_t fetches = 0, bool unavailable = false) {
    return {.id = std::move(id), .name = std::move(name), .fetches = fetches, .unavailable = unavailable};
}
StateUpdate shared(std::string id, std::string name, std::uint64_t fetches = 0, bool unavailable = false) {
    return {.sharedItem = sharedItem(std::move(id), std::move(name), fetches, unavailable)};
}
StateUpdate unshared(std::string id) { return {.unsharedItem = std::move(id)}; }
StateUpdate accepted(std::string address, std::int64_t ms) {
    return {.acceptedSender = AcceptedSender{.address = std::move(address), .acceptedMs = ms}};
}
StateUpdate senderGone(std::string address) { return {.forgottenSender = std::move(address)}; }

// Each helper describes a single row, except cleared, which always runs from 0 to last.
RowChange inserted(List list, std::size_t row) { return {list, Kind::Inserted, row, row}; }
RowChange changed(List list, std::size_t row) { return {list, Kind::Changed, row, row}; }
RowChange left(List list, std::size_t row) { return {list, Kind::Removed, row, row}; }
RowChange cleared(List list, std::size_t last) { return {list, Kind::Cleared, 0, last}; }

struct UpdatesCase {
    const char* name;
    std::size_t maxMessages;
    std::vector<StateUpdate> updates;
    std::vector<RowChange> changes;
    std::string shown;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const UpdatesCase& c, std::ostream* out) { *out << c.name; }

class Updates : public ScreenListsTest, public ::testing::WithParamInterface<UpdatesCase> {};

TEST_P(Updates, ChangeTheRowsByTheListsRules) {
    start(GetParam().maxMessages);
    // Taken by copy so an empty path can be filled in before apply.
    for (StateUpdate update : GetParam().updates) {
        if (update.storedFile && update.storedFile->second.path.empty())
            update.storedFile->second.path = makeFile(update.storedFile->first);
        screen->apply(update);
    }
    EXPECT_EQ(follower.changes, GetParam().changes);
    EXPECT_EQ(shown(*screen), GetParam().shown);
}

// The default message bound, for cases that never reach it.
const std::size_t bound = HistoryLimits{}.messages;

// With bound 2, m3 first removes m1 (left 0) and then inserts at row 1. Removing file "a" moves
// "c" from row 2 to row 1, so storing "c" again is changed 1, and "a" returns at row 2. A second
// clear, forget or unshare tells nothing. In the device case, the last drop-only update removes
// "b", leaving "c".
INSTANTIATE_TEST_SUITE_P(
    ScreenLists, Updates,
    ::testing::Values(
        UpdatesCase{"DevicesInOrderTheOldestLeavingFirst",
                    bound,
                    {device("a"), device("b"), device("c", true), {.dropsOldestDevice = true}},
                    {inserted(List::Devices, 0), inserted(List::Devices, 1), left(List::Devices, 0),
                     inserted(List::Devices, 1), left(List::Devices, 0)},
                    "devices: c"},
        UpdatesCase{"NoDeviceToDropTellsNothing", bound, {{.dropsOldestDevice = true}}, {}, ""},
        UpdatesCase{"BeyondTheBoundTheOldestTextLeaves",
                    2,
                    {text("m1"), text("m2"), text("m3")},
                    {inserted(List::Messages, 0), inserted(List::Messages, 1), left(List::Messages, 0),
                     inserted(List::Messages, 1)},
                    "messages: m2 m3"},
        UpdatesCase{"AFileOfAKnownNameKeepsItsRowWithTheNewDetails",
                    bound,
                    {file("a.txt", "3 B"), file("b.txt", "4 B"), file("a.txt", "5 B")},
                    {inserted(List::Files, 0), inserted(List::Files, 1), changed(List::Files, 0)},
                    "files: a.txt(5 B) b.txt(4 B)"},
        UpdatesCase{
            "ARemovedFileMovesTheLaterOnesUpAndTheirNamesFollow",
            bound,
            {file("a", "1 B"), file("b", "2 B"), file("c", "3 B"), removed("a"), file("c", "9 B"), file("a", "7 B")},
            {inserted(List::Files, 0), inserted(List::Files, 1), inserted(List::Files, 2), left(List::Files, 0),
             changed(List::Files, 1), inserted(List::Files, 2)},
            "files: b(2 B) c(9 B) a(7 B)"},
        UpdatesCase{"RemovingAnUnknownFileTellsNothing",
                    bound,
                    {file("a", "1 B"), removed("b")},
                    {inserted(List::Files, 0)},
                    "files: a(1 B)"},
        UpdatesCase{"ClearsEmptyTheirListOnceAndNothingElse",
                    bound,
                    {text("m1"),
                     text("m2"),
                     file("a", "1 B"),
                     device("phone"),
                     {.messagesCleared = true, .filesCleared = true},
                     {.messagesCleared = true, .filesCleared = true}},
                    {inserted(List::Messages, 0), inserted(List::Messages, 1), inserted(List::Files, 0),
                     inserted(List::Devices, 0), cleared(List::Messages, 1), cleared(List::Files, 0)},
                    "devices: phone"},
        UpdatesCase{
            "AnUpdateAppliesItsFieldsInOrder",
            bound,
            {{.appendedMessage = "gone",
              .storedFile = std::pair{"a", FileInfo{}},
              .messagesCleared = true,
              .removedFile = "a"}},
            {inserted(List::Messages, 0), inserted(List::Files, 0), cleared(List::Messages, 0), left(List::Files, 0)},
            ""},
        UpdatesCase{"AnUploadsRowByItsIdInOrderOfStart",
                    bound,
                    {transfer(1), transfer(2), transfer(1, "a.jpg"), transferGone(1), transferGone(1), transfer(3)},
                    {inserted(List::Transfers, 0), inserted(List::Transfers, 1), changed(List::Transfers, 0),
                     left(List::Transfers, 0), inserted(List::Transfers, 1)},
                    "transfers: 2: 3:"},
        UpdatesCase{"APairedPhoneByItsKeyTheFirstPairedFirst",
                    bound,
                    {phone("a", "Pixel", "10.0.0.1"), phone("b", "Tab", "10.0.0.2"), phone("a", "Pixel", "10.0.0.9"),
                     forgotten("a"), forgotten("a"), phone("c", "Pixel", "10.0.0.3")},
                    {inserted(List::PairedPhones, 0), inserted(List::PairedPhones, 1), changed(List::PairedPhones, 0),
                     left(List::PairedPhones, 0), inserted(List::PairedPhones, 1)},
                    "paired: Tab@10.0.0.2 Pixel@10.0.0.3"},
        UpdatesCase{
            "AnAcceptedAddressByItselfTheFirstAcceptedFirst",
            bound,
            {accepted("10.0.0.1", 1), accepted("fe80::1", 2), accepted("10.0.0.1", 3), senderGone("10.0.0.1"),
             senderGone("10.0.0.1"), accepted("10.0.0.1", 4), phone("10.0.0.1", "Pixel", "10.0.0.1")},
            {inserted(List::AcceptedSenders, 0), inserted(List::AcceptedSenders, 1), changed(List::AcceptedSenders, 0),
             left(List::AcceptedSenders, 0), inserted(List::AcceptedSenders, 1), inserted(List::PairedPhones, 0)},
            "paired: Pixel@10.0.0.1 | accepted: fe80::1@2 10.0.0.1@4"},
        UpdatesCase{"ASharedItemByItsIdTheFirstSharedFirst",
                    bound,
                    {shared("a", "a.pdf"), shared("b", "note"), shared("a", "a.pdf", 2), shared("b", "note", 0, true),
                     unshared("a"), unshared("a"), shared("c", "c.jpg")},
                    {inserted(List::Shared, 0), inserted(List::Shared, 1), changed(List::Shared, 0),
                     changed(List::Shared, 1), left(List::Shared, 0), inserted(List::Shared, 1)},
                    "shared: notex0! c.jpgx0"},
        UpdatesCase{
            "AllUnsharedOnceAndAfterThatNothing",
            bound,
            {shared("a", "a"), shared("b", "b"), {.sharedCleared = true}, {.sharedCleared = true}, shared("a", "a")},
            {inserted(List::Shared, 0), inserted(List::Shared, 1), cleared(List::Shared, 1), inserted(List::Shared, 0)},
            "shared: ax0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenListsTest, ATextRowHoldsAtMostItsStartWithTheWholeLengthNoted) {
    std::string threeByte;
    while (threeByte.size() < textPreviewBytes + 10) threeByte += "\u20ac";
    struct Case {
        const char* name;
        std::string text;
        std::size_t messageBytes;  // the whole length when the update carries only the start
        std::string held;
        std::int64_t bytes;  // 0: whole
    };
    // Exactly textPreviewBytes bytes, the largest text held whole.
    const std::string bound(textPreviewBytes, 'b');
    // For the three-byte text the held start is textPreviewBytes / 3 * 3 bytes, the most whole
    // characters within the bound, so no character is split.
    const std::vector<Case> cases = {
        {"short", "hello", 0, "hello", 0},
        {"exactly the bound", bound, 0, bound, 0},
        {"one byte over", bound + "c", 0, bound, static_cast<std::int64_t>(textPreviewBytes + 1)},
        {"cut between characters", threeByte, 0, threeByte.substr(0, textPreviewBytes / 3 * 3),
         static_cast<std::int64_t>(threeByte.size())},
        {"a start carried with its length", bound, 1'000'000, bound, 1'000'000},
        {"a whole text with its own length", "hello", 5, "hello", 0},
    };
    for (const Case& c : cases) {
        // messageBytes is the whole length when the update carries only the start. For a 5-byte
        // "hello" with 5 the text is whole, so bytes stays 0.
        screen->apply({.appendedMessage = c.text, .messageBytes = c.messageBytes});
        const ScreenLists::Message& row = screen->messages().back();
        EXPECT_EQ(row.text, c.held) << c.name;
        EXPECT_EQ(row.bytes, c.bytes) << c.name;
        // cut() is true exactly when a whole length was noted.
        EXPECT_EQ(row.cut(), c.bytes != 0) << c.name;
    }
}

TEST_F(ScreenListsTest, ATextTheHistoryDoesNotKeepGetsAnIdOfTheListsOwn) {
    // A kept text keeps the history's id, 7.
    screen->apply(text("kept", 7));
    screen->apply(text("not kept"));
    // Two unkept texts get negative ids that differ from each other.
    screen->apply(text("nor this"));
    ASSERT_EQ(screen->messages().size(), 3u);
    EXPECT_EQ(screen->messages()[0].id, 7);
    EXPECT_LT(screen->messages()[1].id, 0);
    EXPECT_LT(screen->messages()[2].id, 0);
    EXPECT_NE(screen->messages()[1].id, screen->messages()[2].id);
    for (const ScreenLists::Message& row : screen->messages()) {
        ASSERT_NE(screen->message(row.id), nullptr);
        // message() finds each row by its id, own or kept.
        EXPECT_EQ(screen->message(row.id)->text, row.text);
    }
    // An id no row has gives nullptr.
    EXPECT_EQ(screen->message(8), nullptr);
}

TEST_F(ScreenListsTest, TheHistoryRestoresOldestFirstAsIfItHadJustArrived) {
    // A bound of 2, so three restored texts push out the oldest.
    start(2);
    History history;
    // A start of exactly the bound with 5000 bytes noted shows as "/5000": restored as cut.
    const std::string start(textPreviewBytes, 's');
    history.messages = {{.id = 1, .preview = "first", .bytes = 5},
                        {.id = 2, .preview = "second", .bytes = 6},
                        {.id = 3, .preview = start, .bytes = 5000}};
    // "a" appears twice, so the second changes row 0 to 4 B. "gone" was never made, so it is
    // restored as missing.
    history.files = {{.name = "a", .info = {.path = makeFile("a"), .size = "3 B"}},
                     {.name = "gone", .info = {.path = utf8Text(folder.path() / "gone"), .size = "1 B"}},
                     {.name = "a", .info = {.path = makeFile("a"), .size = "4 B"}}};
    history.pairedPhones = {{.keyHash = "k1", .name = "Pixel", .lastAddress = "10.0.0.7"},
                            {.keyHash = "k2", .name = "Tab", .lastAddress = "10.0.0.8"}};
    history.acceptedSenders = {{.address = "10.0.0.9", .acceptedMs = 5}};
    history.sharedItems = {sharedItem("s1", "report.pdf", 3), sharedItem("s2", "Wi-Fi")};
    screen->restore(history);
    EXPECT_EQ(shown(*screen), "messages: second " + start +
                                  "/5000 | files: a(4 B) gone(1 B)! | paired: Pixel@10.0.0.7 Tab@10.0.0.8"
                                  " | accepted: 10.0.0.9@5 | shared: report.pdfx3 Wi-Fix0");
    // The kept text restores with its history id, 3.
    EXPECT_EQ(screen->messages()[1].id, 3);
    // The same changes as if each item had just arrived, in list order: messages, files, phones,
    // senders, shared.
    EXPECT_EQ(follower.changes,
              (std::vector<RowChange>{inserted(List::Messages, 0), inserted(List::Messages, 1), left(List::Messages, 0),
                                      inserted(List::Messages, 1), inserted(List::Files, 0), inserted(List::Files, 1),
                                      changed(List::Files, 0), inserted(List::PairedPhones, 0),
                                      inserted(List::PairedPhones, 1), inserted(List::AcceptedSenders, 0),
                                      inserted(List::Shared, 0), inserted(List::Shared, 1)}));
}

// A row is a file's note only where the core says so: the update that
// appended it stored that file, or the history kept the file from the same
// sender at the same moment. A phone's text that reads the same is a text.
TEST_F(ScreenListsTest, AFilesNoteIsKnownByItsFileNotByItsWords) {
    const std::string note = receivedFileNote("a.jpg", "2.0 MB");
    EXPECT_EQ(note, "Received file: a.jpg (2.0 MB)");
    const FileInfo info{.path = makeFile("a.jpg"), .size = "2.0 MB"};
    // The note text together with the stored file makes row 0 a file note.
    screen->apply({.appendedMessage = note, .storedFile = std::pair{"a.jpg", info}});
    // The same words with no stored file are plain text.
    screen->apply({.appendedMessage = note});
    // A stored file under other words is not a note either.
    screen->apply({.appendedMessage = "a text", .storedFile = std::pair{"a.jpg", info}});
    History history;
    history.messages = {{.id = 1, .preview = note, .bytes = 29, .arrivedMs = 5, .sender = "10.0.0.7"},
                        {.id = 2, .preview = note, .bytes = 29, .arrivedMs = 6, .sender = "10.0.0.7"},
                        {.id = 3, .preview = note, .bytes = 29, .arrivedMs = 5, .sender = "10.0.0.8"}};
    history.files = {{.name = "a.jpg", .info = info, .arrivedMs = 5, .sender = "10.0.0.7"}};
    screen->restore(history);
    std::vector<bool> notes;
    for (const ScreenLists::Message& row : screen->messages()) notes.push_back(row.file.has_value());
    EXPECT_EQ(notes, (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(screen->messages()[0].file->name, "a.jpg");
    EXPECT_EQ(screen->messages()[0].file->size, "2.0 MB");
}

TEST_F(ScreenListsTest, AMissingFileIsSeenWhenStoredAndWhenLookedAtAgain) {
    const std::string here = makeFile("here.txt");
    const std::string later = utf8Text(folder.path() / "later.txt");
    // here exists; later does not yet; "no path" has an empty path, which counts as missing.
    screen->apply(file("here.txt", "3 B", here));
    screen->apply(file("later.txt", "3 B", later));
    screen->apply(file("no path", "3 B", ""));
    EXPECT_EQ(shown(*screen), "files: here.txt(3 B) later.txt(3 B)! no path(3 B)!");
    follower.changes.clear();

    // recheckMissing reports only rows whose missing state flipped, so nothing here.
    screen->recheckMissing();
    EXPECT_TRUE(follower.changes.empty()) << "nothing changed on the disk";

    std::filesystem::remove(here);
    makeFile("later.txt");
    // Both flip, one each way, giving changed 0 and changed 1. "no path" stays missing and is not
    // reported.
    screen->recheckMissing();
    EXPECT_EQ(follower.changes, (std::vector<RowChange>{changed(List::Files, 0), changed(List::Files, 1)}));
    EXPECT_EQ(shown(*screen), "files: here.txt(3 B)! later.txt(3 B) no path(3 B)!");
    // A file stored again is looked at again.
    makeFile("here.txt");
    screen->apply(file("here.txt", "3 B", here));
    // Storing a file again looks at the disk again: it exists now.
    EXPECT_FALSE(screen->files()[0].missing);
}

TEST_F(ScreenListsTest, TheUsersChangesTellOnlyWhatChanged) {
    screen->clearMessages();
    screen->clearFiles();
    // On empty lists, clears and removals report nothing.
    screen->removeFile("a");
    EXPECT_TRUE(follower.changes.empty());
    screen->apply(file("a", "1 B"));
    screen->apply(file("b", "1 B"));
    screen->removeFile("b");
    // One row was left, so the clear covers rows 0..0.
    screen->clearFiles();
    EXPECT_EQ(follower.changes, (std::vector<RowChange>{inserted(List::Files, 0), inserted(List::Files, 1),
                                                        left(List::Files, 1), cleared(List::Files, 0)}));
    // After the clear, no row answers for "a".
    EXPECT_EQ(screen->fileRow("a"), std::nullopt);
}

// The page's model words the lists' changes; each case one update on lists
// that hold texts m1 m2 (the bound is 2), files a b, upload 5 and the
// accepted address 10.0.0.4.
TEST(ScreenModel, WordsEachChangeAsThePagesDelta) {
    TempDir folder;
    const std::string a = utf8Text(folder.path() / "a");
    // The file exists, so it is stored as not missing.
    std::ofstream(pathFromUtf8(a)) << "x";
    struct Case {
        const char* name;
        StateUpdate update;
        json delta;
    };
    const std::vector<Case> cases = {
        {"a text past the bound",
         text("m3", 9),
         {{"dropOldestMessage", true}, {"message", {{"id", 9}, {"text", "m3"}, {"bytes", 0}}}}},
        {"a file stored again",
         file("a", "2 B", a),
         {{"file",
           {{"name", "a"},
            {"path", a},
            {"size", "2 B"},
            {"speed", ""},
            {"maxSpeed", ""},
            {"missing", false},
            {"picture", false}}}}},
        {"a file removed", removed("b"), {{"fileRemoved", "b"}}},
        {"a file not listed", removed("c"), json::object()},
        {"devices and flags",
         {.isServerRunning = true, .dropsOldestDevice = true, .addedDevice = "phone"},
         {{"running", true}, {"addedDevice", "phone"}}},
        {"the lists cleared",
         {.messagesCleared = true, .filesCleared = true},
         {{"messagesCleared", true}, {"filesCleared", true}}},
        {"an upload gone", transferGone(5), {{"removedTransfer", 5}}},
        {"a shared file fetched",
         {.sharedItem = SharedItem{.id = "s1", .name = "a.pdf", .size = 2048, .fetches = 1}},
         {{"shared",
           {{"id", "s1"},
            {"kind", "file"},
            {"name", "a.pdf"},
            {"size", 2048},
            {"sizeText", "2.0 KB"},
            {"fetches", 1},
            {"state", ""}}}}},
        {"a shared file gone",
         {.sharedItem = SharedItem{.id = "s1", .name = "a.pdf", .size = 5, .unavailable = true, .gone = true}},
         {{"shared",
           {{"id", "s1"},
            {"kind", "file"},
            {"name", "a.pdf"},
            {"size", 5},
            {"sizeText", "5 B"},
            {"fetches", 0},
            {"state", "No longer there"}}}}},
        {"a shared text",
         {.sharedItem = SharedItem{.id = "t", .kind = SharedItem::Kind::Text, .name = "hi", .size = 2}},
         {{"shared",
           {{"id", "t"},
            {"kind", "text"},
            {"name", "hi"},
            {"size", 2},
            {"sizeText", "2 B"},
            {"fetches", 0},
            {"state", ""}}}}},
        {"an item unshared", unshared("s1"), {{"unshared", "s1"}}},
        {"all unshared", {.sharedCleared = true}, {{"sharedCleared", true}}},
        {"an address accepted",
         accepted("10.0.0.9", 7),
         {{"acceptedSender", {{"address", "10.0.0.9"}, {"acceptedMs", 7}}}}},
        {"an accepted address forgotten", senderGone("10.0.0.4"), {{"forgottenSender", "10.0.0.4"}}},
        {"an address not accepted forgotten", senderGone("10.0.0.5"), json::object()},
    };
    for (const Case& c : cases) {
        // A bound of 2 with m1 and m2 already in, so m3 drops the oldest.
        ScreenModel model(2);
        for (const StateUpdate& update :
             {text("m1", 1), text("m2", 2), file("a", "1 B", a), file("b", "1 B", a), transfer(5),
              accepted("10.0.0.4", 1), shared("s1", "a.pdf"), shared("s2", "b.pdf")})
            model.apply(update);
        // The delta names only what changed. The drop-only device flag adds no key because no
        // device was listed, and forgetting an address never accepted gives an empty object.
        EXPECT_EQ(model.apply(c.update), c.delta) << c.name;
        // With the second argument false the delta is empty.
        EXPECT_EQ(model.apply(c.update, false), json::object()) << c.name << ": no page open";
    }
}

TEST(ScreenModel, EachFileThatChangedOnTheDiskIsADeltaOfItsOwn) {
    TempDir folder;
    const std::filesystem::path a = folder.path() / "a";
    const std::filesystem::path b = folder.path() / "b";
    std::ofstream(a) << "x";
    std::ofstream(b) << "x";
    ScreenModel model;
    model.apply(file("a", "1 B", utf8Text(a)));
    model.apply(file("b", "1 B", utf8Text(b)));
    // Nothing changed on disk, so there are no deltas.
    EXPECT_TRUE(model.recheckMissing().empty());
    std::filesystem::remove(a);
    std::filesystem::remove(b);
    // One delta per file, in list order.
    const std::vector<json> deltas = model.recheckMissing();
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0]["file"]["name"], "a");
    EXPECT_EQ(deltas[1]["file"]["name"], "b");
    EXPECT_EQ(deltas[1]["file"]["missing"], true);
    // The snapshot shows the new missing state as well.
    EXPECT_EQ(model.snapshot()["files"][0]["missing"], true);
}

}  // namespace
}  // namespace pelnor::test
