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

    void line(std::string_view text) const { m_lines(text); }
    void report(std::string_view text) const { m_reports(text); }

private:
    Sink m_lines;
    Sink m_reports;
};

}  // namespace pelnor
