/*
 * Builds and reads Content-Disposition values for downloads and uploads. attachmentDisposition
 * writes the name twice: as the quoted ASCII form from asciiFallback, and as a filename* whose
 * bytes outside attrChar are percent-encoded. dispositionFileName walks the value with Parameters,
 * a left-to-right cursor that sets a malformed flag at its first error and then yields nothing
 * more. It takes the first filename* that extendedValue decodes, else the first filename. Any
 * malformation discards both.
 */
#include "http/attachment.hpp"

#include "text/percent_decoding.hpp"

#include <algorithm>
#include <utility>

namespace pelnor {
namespace {

// RFC 8187's attr-char: sent as itself; every other byte percent-encoded.
bool attrChar(char c) {
    // Letters, digits and the listed punctuation pass as themselves; space, '%', '"', '\' and
    // every byte from 0x80 up are percent-encoded.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos;
}

// A UTF-8 sequence's continuation bytes are dropped, so each character
// that is not ASCII is one '_'.
std::string asciiFallback(std::string_view name) {
    std::string ascii;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of the form 10xxxxxx are UTF-8 continuations: "é" (0xC3 0xA9) keeps 0xC3, which
        // becomes '_', and skips 0xA9.
        if ((u & 0xc0) == 0x80) continue;
        // '"' and '\' would break the quoted string the result goes into.
        ascii += u >= 0x20 && u < 0x7f && c != '"' && c != '\\' && c != '%' ? c : '_';
    }
    return ascii;
}

bool tokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A reader of "type; name=value; name=\"quoted\"" from left to right.
class Parameters {
public:
    // The leading token is the disposition type, such as "attachment"; it is read and thrown away,
    // so next() starts at the first ';'.
    explicit Parameters(std::string_view text) : m_text(text) { token(); }

    // The next parameter; none at the end, and after anything malformed
    // (then `malformed()`).
    std::optional<std::pair<std::string, std::string>> next() {
        blanks();
        if (m_at == m_text.size()) return std::nullopt;
        // Anything but ';' after a parameter, as in "attachment x", is malformed.
        if (m_text[m_at] != ';') return fail();
        ++m_at;
        blanks();
        std::string name = token();
        blanks();
        if (name.empty() || m_at == m_text.size() || m_text[m_at] != '=') return fail();
        ++m_at;
        blanks();
        std::string value;
        if (m_at < m_text.size() && m_text[m_at] == '"') {
            // Quoted string: a backslash takes the next byte as it is, so "a\"b" reads as a"b; an
            // unclosed quote or a trailing backslash fails.
            for (++m_at;; ++m_at) {
                if (m_at == m_text.size()) return fail();
                char c = m_text[m_at];
                if (c == '"') break;
                if (c == '\\') {
                    if (++m_at == m_text.size()) return fail();
                    c = m_text[m_at];
                }
                value += c;
            }
            ++m_at;
        } else {
            value = token();
            // "filename=" with nothing after it fails, because a token value needs at least one
            // byte.
            if (value.empty()) return fail();
        }
        return std::pair{std::move(name), std::move(value)};
    }
    bool malformed() const { return m_malformed; }

private:
    std::string token() {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && tokenChar(m_text[m_at])) ++m_at;
        return std::string(m_text.substr(start, m_at - start));
    }
    void blanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t')) ++m_at;
    }
    std::nullopt_t fail() {
        m_malformed = true;
        return std::nullopt;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_malformed = false;
};

// RFC 8187's ext-value in UTF-8: "UTF-8'<language>'<percent-encoded>".
std::optional<std::string> extendedValue(std::string_view value) {
    // The charset must read utf-8 in any case, and the language between the quotes is skipped:
    // "UTF-8'en'%C3%A9" leaves "%C3%A9".
    const std::size_t charsetEnd = value.find('\'');
    if (charsetEnd == std::string_view::npos || !equalIgnoringCase(value.substr(0, charsetEnd), "utf-8"))
        return std::nullopt;
    const std::size_t languageEnd = value.find('\'', charsetEnd + 1);
    if (languageEnd == std::string_view::npos) return std::nullopt;
    const std::string_view encoded = value.substr(languageEnd + 1);
    // Only '%' and attr-chars may appear; whether the escapes decode is left to percentDecoded,
    // whose result is returned as is.
    if (!std::all_of(encoded.begin(), encoded.end(), [](char c) { return c == '%' || attrChar(c); }))
        return std::nullopt;
    return percentDecoded(encoded);
}

}  // namespace

std::optional<std::string> dispositionFileName(std::string_view value) {
    Parameters parameters(value);
    std::optional<std::string> plain, extended;
    while (auto parameter = parameters.next()) {
        // A filename* that does not decode leaves extended empty, so a later filename* still gets
        // its turn; for filename, only the first one counts.
        if (equalIgnoringCase(parameter->first, "filename*") && !extended) extended = extendedValue(parameter->second);
        else if (equalIgnoringCase(parameter->first, "filename") && !plain) plain = std::move(parameter->second);
    }
    // A malformation anywhere, even after a good name, drops every name read so far.
    if (parameters.malformed()) return std::nullopt;
    return extended ? extended : plain;
}

std::string attachmentDisposition(std::string_view name) {
    if (name.empty()) name = "download";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : name) {
        if (attrChar(c)) {
            encoded += c;
        } else {
            const auto u = static_cast<unsigned char>(c);
            // Each byte becomes two upper-case hex digits, high nibble first: a space gives "%20",
            // and 0xC3 gives "%C3".
            encoded += {'%', hex[u >> 4], hex[u & 15]};
        }
    }
    return "attachment; filename=\"" + asciiFallback(name) + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace pelnor
