#pragma once
// The diagnostic log: one plain line per event, no level. Error reports of
// the service itself (a handler that failed without an answer) go to a
// second sink, standard error in the application.

#include <functional>
#include <string>
#include <string_view>

namespace pelnor {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    Log(Sink lines, Sink reports) : m_lines(std::move(lines)), m_reports(std::move(reports)) {}

    // Both sinks write to standard error, a line each.
    static Log toStandardError();

    // Control characters reach the sinks escaped (see escapeControls), so a
    // remote text can neither split an event into two lines nor forge one.
    void line(std::string_view text) const { m_lines(escapeControls(text)); }
    void report(std::string_view text) const { m_reports(escapeControls(text)); }

    // `text` with each C0 and C1 control and DEL written as an escape: "\n",
    // "\r", "\t", otherwise "\xHH" (C1: "\u0085"). Everything else is kept,
    // backslashes and malformed UTF-8 included.
    static std::string escapeControls(std::string_view text);

private:
    Sink m_lines;
    Sink m_reports;
};

}  // namespace pelnor
