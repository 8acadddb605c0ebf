#pragma once
// The text of a failure as log lines and answers show it: the system's
// message for system errors (without Boost's source location), what() else.

#include <exception>
#include <string>

namespace pelnor {

std::string describe(const std::exception& failure);

// A failure the program raises itself; described as "Exception: <message>".
class Failure : public std::exception {
public:
    explicit Failure(std::string message);
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

}  // namespace pelnor
