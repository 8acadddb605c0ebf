#include "http/attachment.hpp"

namespace pelnor {
namespace {

// RFC 8187's attr-char: sent as itself; every other byte percent-encoded.
bool attrChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos;
}

// A UTF-8 sequence's continuation bytes are dropped, so each character
// that is not ASCII is one '_'.
std::string asciiFallback(std::string_view name) {
    std::string ascii;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if ((u & 0xc0) == 0x80) continue;
        ascii += u >= 0x20 && u < 0x7f && c != '"' && c != '\\' && c != '%' ? c : '_';
    }
    return ascii;
}

}  // namespace

std::string attachmentDisposition(std::string_view name) {
    if (name.empty()) name = "download";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : name) {
        if (attrChar(c)) {
            encoded += c;
        } else {
            const auto u = static_cast<unsigned char>(c);
            encoded += {'%', hex[u >> 4], hex[u & 15]};
        }
    }
    return "attachment; filename=\"" + asciiFallback(name) + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace pelnor
