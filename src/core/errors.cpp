/*
 * Turns a caught exception into the text logs show, preferring a system error's code message over
 * what(), and gives program-raised failures a fixed prefix.
 */
#include "errors.hpp"

#include "texts.hpp"

#include <boost/system/system_error.hpp>
#include <system_error>

namespace pelnor {

std::string describe(const std::exception& failure) {
    if (auto* boostError = dynamic_cast<const boost::system::system_error*>(&failure))
        return boostError->code().message();
    if (auto* stdError = dynamic_cast<const std::system_error*>(&failure)) return stdError->code().message();
    return failure.what();
}

Failure::Failure(std::string message) : m_text(std::string(texts::failureExceptionPrefix) + std::move(message)) {}

}  // namespace pelnor
