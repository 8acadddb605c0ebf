/*
 * Turns request bodies into UTF-8 by the charset parameter of their Content-Type. MediaTypeReader
 * parses the header value strictly and returns its first charset, lower-cased. knownCharset maps
 * that name to one of three charsets, and an unknown or absent one falls back to UTF-8. Latin-1
 * bytes above 0x7f are re-encoded as two bytes each, while ASCII and UTF-8 bodies are only checked
 * and returned as they came. Every fault, in the header or the body, is thrown as DecodeError
 * naming its position.
 */
#include "text/charset.hpp"

#include "text/utf8.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace pelnor {
namespace {

// Visible ASCII other than the separator characters listed below; controls, space, DEL and every
// byte of 0x80 or above end a token.
bool isTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Reads a media type after RFC 9110: type "/" subtype *( OWS ";" OWS [ name "=" value ] ),
// value a token or a quoted string.
class MediaTypeReader {
public:
    explicit MediaTypeReader(std::string_view text) : m_text(text) {}

    // Parses the whole value, not just up to the charset, so a malformed tail still throws. Empty
    // parameters between semicolons are skipped, and only the first charset counts. Example:
    // "Text/Plain; ; CharSet=\"UTF-8\"" gives "utf-8".
    std::optional<std::string> charset() {
        token("type");
        expect('/');
        token("subtype");
        std::optional<std::string> found;
        for (;;) {
            skipBlanks();
            if (done()) break;
            expect(';');
            skipBlanks();
            if (done() || peek() == ';') continue;
            std::string name = lowerCase(token("parameter name"));
            // No blanks are allowed around '=', so "charset = utf-8" throws here.
            expect('=');
            std::string value = !done() && peek() == '"' ? quoted() : token("parameter value");
            if (name == "charset" && !found) found = lowerCase(value);
        }
        return found;
    }

private:
    bool done() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }
    void skipBlanks() {
        while (!done() && isBlank(peek())) ++m_pos;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw DecodeError("Invalid media type \"" + std::string(m_text) + "\": " + what + " at position " +
                          std::to_string(m_pos));
    }

    void expect(char c) {
        if (done() || peek() != c) fail(std::string("expected \"") + c + "\"");
        ++m_pos;
    }

    std::string token(const char* what) {
        const std::size_t start = m_pos;
        while (!done() && isTokenChar(peek())) ++m_pos;
        if (m_pos == start) fail(std::string("expected ") + what);
        return std::string(m_text.substr(start, m_pos - start));
    }

    std::string quoted() {
        expect('"');
        std::string value;
        for (;;) {
            if (done()) fail("unterminated quoted string");
            // A backslash takes the next byte literally, whatever it is; a backslash as the last
            // byte is unterminated.
            const char c = m_text[m_pos++];
            if (c == '"') return value;
            if (c == '\\') {
                if (done()) fail("unterminated quoted string");
                value.push_back(m_text[m_pos++]);
            } else {
                value.push_back(c);
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

enum class Charset { Utf8, Latin1, Ascii };

// Compares exactly; charset() has lower-cased the name already, which is what makes letter case
// not matter.
std::optional<Charset> knownCharset(const std::string& name) {
    static constexpr std::array<std::string_view, 2> utf8{"utf-8", "utf8"};
    static constexpr std::array<std::string_view, 12> latin1{
        "iso-8859-1", "iso_8859-1", "iso8859-1", "iso_8859-1:1987", "latin1",      "latin-1",
        "l1",         "iso-ir-100", "cp819",     "ibm819",          "csisolatin1", "8859-1"};
    static constexpr std::array<std::string_view, 11> ascii{
        "us-ascii",         "ascii", "us",     "iso646-us", "ansi_x3.4-1968", "ansi_x3.4-1986", "iso-ir-6",
        "iso_646.irv:1991", "cp367", "ibm367", "csascii"};
    auto in = [&](const auto& names) { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (in(utf8)) return Charset::Utf8;
    if (in(latin1)) return Charset::Latin1;
    if (in(ascii)) return Charset::Ascii;
    return std::nullopt;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            text.push_back(c);
        } else {
            // Two-byte UTF-8 for code points 0x80 to 0xFF: 0xE9 becomes 0xC3 (0xC0 | 3) then 0xA9
            // (0x80 | 0x29).
            text.push_back(static_cast<char>(0xc0 | (u >> 6)));
            text.push_back(static_cast<char>(0x80 | (u & 0x3f)));
        }
    }
    return text;
}

void checkAscii(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Names the first byte of 0x80 or above in two hex digits with its offset, so 0xE9 gives
        // "E9".
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            throw DecodeError("Invalid US-ASCII byte 0x" +
                              [&] {
                                  static constexpr char digits[] = "0123456789ABCDEF";
                                  const auto u = static_cast<unsigned char>(bytes[i]);
                                  return std::string{digits[u >> 4], digits[u & 0xf]};
                              }() +
                              " at offset " + std::to_string(i));
    }
}

}  // namespace

void checkUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(bytes, i);
        if (!sequence.wellFormed) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            // A lead byte outside 0xC2 to 0xF4 can never start a well-formed sequence; otherwise a
            // fault whose sequence reaches the body's end is reported as unfinished, and any other
            // as invalid.
            const char* what = lead < 0xc2 || lead > 0xf4            ? "Invalid UTF-8 byte at offset "
                               : i + sequence.length == bytes.size() ? "Unfinished UTF-8 sequence at offset "
                                                                     : "Invalid UTF-8 sequence at offset ";
            throw DecodeError(what + std::to_string(i));
        }
        i += sequence.length;
    }
}

std::optional<std::string> charsetOf(std::string_view contentType) { return MediaTypeReader(contentType).charset(); }

namespace {

Charset bodyCharset(const std::optional<std::string>& contentType) {
    if (contentType) {
        // A charset name this service does not know falls back to UTF-8 and is checked strictly,
        // as is a Content-Type without one.
        if (auto name = charsetOf(*contentType)) return knownCharset(*name).value_or(Charset::Utf8);
    }
    return Charset::Utf8;
}

}  // namespace

std::string decodeBody(std::string_view bytes, const std::optional<std::string>& contentType) {
    // Latin-1 builds a new string anyway, so it converts straight from the view; every other
    // charset copies once and reuses the overload that checks in place.
    if (bodyCharset(contentType) == Charset::Latin1) return latin1ToUtf8(bytes);
    return decodeBody(std::string(bytes), contentType);
}

std::string decodeBody(std::string&& bytes, const std::optional<std::string>& contentType) {
    switch (bodyCharset(contentType)) {
    case Charset::Latin1: return latin1ToUtf8(bytes);
    case Charset::Ascii: checkAscii(bytes); break;
    case Charset::Utf8: checkUtf8(bytes); break;
    }
    // A checked body is moved out unchanged, with no copy.
    return std::move(bytes);
}

}  // namespace pelnor
