#pragma once
// The diagnostic log: one plain line per event, no level. Error reports of
// the service itself (a handler that failed without an answer) go to a
// second sink, standard error in the application.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    Log(Sink lines, Sink reports);

    // Both sinks write to standard error, a line each.
    static Log toStandardError();

    // Control characters reach the sinks escaped (see escapeControls), so a
    // remote text can neither split an event into two lines nor forge one;
    // a line is at most maxLine bytes of its text (cut on a character's
    // boundary), then "… (<n> bytes)", so a remote text of a megabyte costs
    // a kilobyte of log.
    void line(std::string_view text) const { m_lines(escapeControls(bounded(text))); }
    void report(std::string_view text) const { m_reports(escapeControls(bounded(text))); }

    // A line about what a peer did, folded with its repeats: of the lines of
    // one kind (the fixed part of the text) from one address, at most five a
    // second go out; the next one that goes out says how many were left out
    // meanwhile (" (and 41 more like it)"). Any thread.
    void peerLine(std::string_view kind, std::string_view address, std::string_view text) const;
    void peerReport(std::string_view kind, std::string_view address, std::string_view text) const;

    static constexpr std::size_t maxLine = 1024;
    static std::string bounded(std::string_view text);

    // `text` with each C0 and C1 control and DEL written as an escape: "\n",
    // "\r", "\t", otherwise "\xHH" (C1: "\u0085"). Everything else is kept,
    // backslashes and malformed UTF-8 included.
    static std::string escapeControls(std::string_view text);

private:
    // Whether a line of `kind` from `address` goes out now, and how many
    // were left out before it.
    struct Repeats;
    std::optional<std::size_t> passes(std::string_view kind, std::string_view address) const;

    Sink m_lines;
    Sink m_reports;
    std::shared_ptr<Repeats> m_repeats;
};

}  // namespace pelnor
