#pragma once
// The core's only way to the window. Calls come from the service thread.
// Calls that answer do so through a callback that may run on any thread;
// the core posts the answer back to its own event loop.

#include "state_update.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelnor {

// The answer of the desktop's link opener.
struct UriOpenResult {
    enum class Outcome { CannotOpen, Opened, Failed } outcome = Outcome::CannotOpen;
    std::string error;  // set when Failed
};

struct OfferedFile {
    std::string name;
    std::string size;  // text form, "null" when absent
    std::string type;  // text form, "null" when absent
};

struct FileOffer {
    std::string androidName;
    std::vector<OfferedFile> files;  // offer order, duplicates included
    std::uint64_t id = 0;            // the core's number for it, as withdrawOffer names it
};

// A call history a phone sent, saved in the Downloads directory.
struct SavedCallHistory {
    std::string fileName;
    std::size_t calls = 0;  // the length of its "calls"

    bool operator==(const SavedCallHistory&) const = default;
};

struct OfferResult {
    std::vector<std::string> acceptedFiles;  // in order of first appearance
};

// A sender that is not paired wants to send; the user decides. The question
// says what is sent, and each face words it in its own language ("<address>
// wants to send a file (2.0 MB)"), then `firstLine` (a text's) when there is one.
struct SenderQuestion {
    enum class Kind { file, text, callHistory, offer };
    std::uint64_t id = 0;  // the core's number for it, as withdrawQuestion names it
    std::string address;
    Kind kind = Kind::file;
    std::int64_t size = 0;               // a file's announced size in bytes; 0 when not announced
    std::vector<std::string> fileNames;  // an offer's, each name's first line, in offer order; a file's
                                         // name where it comes before the bytes
    std::string firstLine;               // a text's first line, cut; empty for anything else
};

// What the question names, as the pages and the Windows tray word it: "a file
// (2.0 MB)", "photo.jpg (2.0 MB)", "a text", "its call history", "files: a.jpg, b.jpg, c.jpg and 2 more".
std::string describeSending(const SenderQuestion& question);

enum class SenderAnswer {
    decline,       // also the answer of a question withdrawn or left unanswered
    accept,        // this once
    alwaysAccept,  // and from now on, from this address
};

class Frontend {
public:
    virtual ~Frontend() = default;

    // Whether the screen is shown; dialogs and message bars need it.
    virtual bool attached() const = 0;

    virtual void update(const StateUpdate& update) = 0;

    // A loopback connection received a message: raise the notice.
    virtual void newMessageNotice() = 0;

    // A call history was saved: the window says so in a success bar.
    virtual void callHistorySaved(const SavedCallHistory& saved) = 0;

    // Asks whether the desktop can open the URI and, if so, opens it.
    virtual void openUri(const std::string& uri, std::function<void(UriOpenResult)> done) = 0;

    // Shows the offer dialog; answers when the user has closed it.
    virtual void offerFiles(const FileOffer& offer, std::function<void(OfferResult)> done) = 0;

    // The phone behind the offer numbered `id` went away: its dialog (and any
    // confirmation over it) closes, and the offer answers with no file
    // accepted. An offer already answered is left alone.
    virtual void withdrawOffer(std::uint64_t id) = 0;

    // Asks whether a sender that is not paired may send; answers when the
    // user has chosen.
    virtual void askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) = 0;

    // The question numbered `id` is over unanswered (its time ran out, or the
    // sender went away): its dialog closes and it answers decline. A
    // question already answered is left alone.
    virtual void withdrawQuestion(std::uint64_t id) = 0;
};

// Headless: never attached, cannot open links, shows nothing.
class DetachedFrontend final : public Frontend {
public:
    bool attached() const override { return false; }
    void update(const StateUpdate&) override {}
    void newMessageNotice() override {}
    void callHistorySaved(const SavedCallHistory&) override {}
    void openUri(const std::string&, std::function<void(UriOpenResult)> done) override { done({}); }
    void offerFiles(const FileOffer&, std::function<void(OfferResult)> done) override { done({}); }
    void withdrawOffer(std::uint64_t) override {}
    void askSender(const SenderQuestion&, std::function<void(SenderAnswer)> done) override {
        done(SenderAnswer::decline);
    }
    void withdrawQuestion(std::uint64_t) override {}
};

}  // namespace pelnor
