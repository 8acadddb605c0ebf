// Request bodies decoded by the charset a Content-Type names. The first line
// of the input is the Content-Type ("-" for none), the rest the body. Whatever
// decodes is strict UTF-8.

#include "text/charset.hpp"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace pelnor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view first = input.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const std::optional<std::string> contentType = first == "-" ? std::nullopt : std::optional<std::string>(first);

    try {
        charsetOf(first);
    } catch (const DecodeError&) {
    }
    std::string decoded;
    try {
        decoded = decodeBody(body, contentType);
    } catch (const DecodeError&) {
        return 0;
    }
    try {
        checkUtf8(decoded);
    } catch (const DecodeError&) {
        std::abort();
    }
    return 0;
}
