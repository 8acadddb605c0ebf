// What the tray tells of the service without a window toolkit: the tooltip
// through an upload's life, the notes of arrivals, the one-line, bounded
// quote of a text, and what a flood of them costs the tray's thread.

#include "tray_status.hpp"
#include "tray_frontend.hpp"

#include <gtest/gtest.h>

namespace pelnor::test {
namespace {

TEST(TrayStatus, TheTooltipFollowsAnUpload) {
    TrayStatus status;
    EXPECT_EQ(status.tooltip(), "Pelnor — starting");
    status.apply({.isServerRunning = true});
    EXPECT_EQ(status.tooltip(), "Pelnor — ready");
    status.apply({.isReceivingFile = true, .progress = 0.0});
    EXPECT_EQ(status.tooltip(), "Pelnor — receiving 0.0%");
    status.apply({.receivingFile = "photo.jpg", .progress = 42.46});
    EXPECT_EQ(status.tooltip(), "Pelnor — receiving photo.jpg 42.5%");
    status.apply({.isReceivingFile = false, .progress = 100.0});
    EXPECT_EQ(status.tooltip(), "Pelnor — ready");
    // The next upload does not show the last one's name.
    status.apply({.isReceivingFile = true, .progress = 3.0});
    EXPECT_EQ(status.tooltip(), "Pelnor — receiving 3.0%");
}

TEST(TrayStatus, ArrivalsBringNotes) {
    struct Case {
        const char* what;
        StateUpdate update;
        std::optional<TrayNote> note;
    };
    const Case cases[] = {
        {"a text", {.appendedMessage = "see you\n at  8"}, TrayNote{"Pelnor", "Received message: see you at 8"}},
        // An upload's end also appends its line: the file decides.
        {"a file",
         {.appendedMessage = "Received file: a.jpg (1 KB)", .storedFile = std::pair{"a.jpg", FileInfo{}}},
         TrayNote{"Pelnor", "Received file: a.jpg"}},
        {"progress", {.progress = 50.0}, std::nullopt},
    };
    for (const Case& c : cases) {
        TrayStatus status;
        EXPECT_EQ(status.apply(c.update), c.note) << c.what;
    }
    const FileOffer one{.androidName = "Pixel 8", .files = {{.name = "clip.mp4"}}};
    EXPECT_EQ(offerNote(one).title, "Pixel 8 wants to send you clip.mp4");
    const FileOffer three{.androidName = "Pixel 8", .files = {{.name = "a"}, {.name = "b"}, {.name = "c"}}};
    EXPECT_EQ(offerNote(three).title, "Pixel 8 wants to send you 3 files");
    const TrayNote asked = questionNote({.address = "10.0.0.7", .size = 2 * 1024 * 1024});
    EXPECT_EQ(asked.title, "10.0.0.7 wants to send a file (2.0 MB)");
    EXPECT_EQ(asked.text, "Click here to answer.");
}

TEST(TrayStatus, NoteTextsAreOneBoundedLine) {
    const std::string exact(noteTextLength, 'x');
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"  two\tlines\r\nhere  ", "two lines here"},
        {exact, exact},
        {exact + "y", std::string(noteTextLength - 1, 'x') + "…"},
        // Characters are counted, not bytes, and never cut in two.
        {std::string(noteTextLength, 'x').replace(noteTextLength - 1, 1, "é") + "…more",
         std::string(noteTextLength - 1, 'x') + "…"},
        {[] {
             std::string text;
             for (std::size_t i = 0; i < noteTextLength + 5; ++i) text += "写";
             return text;
         }(),
         [] {
             std::string text;
             for (std::size_t i = 0; i + 1 < noteTextLength; ++i) text += "写";
             return text + "…";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(noteText(c.text), c.expected) << c.text;
}

TEST(TrayFrontend, ASenderThatNeverStopsCostsTheTrayOneQueuedCall) {
    std::vector<std::function<void()>> queued;  // the tray's thread, not running
    std::vector<std::string> tooltips;
    std::vector<TrayNote> notes;
    TrayFrontend frontend({.post = [&](std::function<void()> work) { queued.push_back(std::move(work)); },
                           .setTooltip = [&](const std::string& text) { tooltips.push_back(text); },
                           .note = [&](const TrayNote& note) { notes.push_back(note); }});
    frontend.update({.isServerRunning = true});
    for (int i = 0; i < 100'000; ++i) frontend.update({.appendedMessage = "text " + std::to_string(i)});
    ASSERT_EQ(queued.size(), 1u);
    queued.back()();
    EXPECT_EQ(tooltips, std::vector<std::string>{"Pelnor — ready"});
    EXPECT_EQ(notes, (std::vector<TrayNote>{{"Pelnor", "Received message: text 99999"}}));

    // Once shown, the next note queues a call again.
    frontend.note(offerNote({.androidName = "Pixel 8", .files = {{.name = "clip.mp4"}}}));
    ASSERT_EQ(queued.size(), 2u);
    queued.back()();
    EXPECT_EQ(notes.back().title, "Pixel 8 wants to send you clip.mp4");
    EXPECT_EQ(tooltips.size(), 1u);  // nothing new to say there
}

}  // namespace
}  // namespace pelnor::test
