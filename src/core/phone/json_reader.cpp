// Reads JSON text (RFC 8259, strict) straight into a document's tape, in one
// pass without recursion. Nothing is held beside the tape but the open
// containers and the places of the open objects' keys: a string is checked
// first and then decoded into the tape, so no token is ever copied aside.

#include "phone/json_document.hpp"
#include "phone/json_tape.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace pelnor {
namespace {

using namespace json_tape;

enum class Token {
    BeginArray,
    EndArray,
    BeginObject,
    EndObject,
    NameSeparator,
    ValueSeparator,
    String,
    Number,
    True,
    False,
    Null,
    EndOfInput,
};

std::string_view nameOf(Token token) {
    switch (token) {
    case Token::BeginArray: return "'['";
    case Token::EndArray: return "']'";
    case Token::BeginObject: return "'{'";
    case Token::EndObject: return "'}'";
    case Token::NameSeparator: return "':'";
    case Token::ValueSeparator: return "','";
    case Token::String: return "string literal";
    case Token::Number: return "number literal";
    case Token::True: return "'true'";
    case Token::False: return "'false'";
    case Token::Null: return "'null'";
    case Token::EndOfInput: return "end of input";
    }
    return "token";
}

// What the reader was looking for, for failure texts.
enum class Context { Value, ObjectKey, ObjectSeparator, Object, Array };

std::string_view nameOf(Context context) {
    switch (context) {
    case Context::Value: return "value";
    case Context::ObjectKey: return "object key";
    case Context::ObjectSeparator: return "object separator";
    case Context::Object: return "object";
    case Context::Array: return "array";
    }
    return "value";
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a number that is out of a double's range is too large for it;
// otherwise it is too small and reads as zero.
bool beyondLargestReal(std::string_view number) {
    std::size_t i = number.front() == '-' ? 1 : 0;
    long long integerDigits = 0;    // from the first significant one
    long long zerosAfterPoint = 0;  // before the first significant digit
    bool significant = false;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        significant = significant || number[i] != '0';
        if (significant) ++integerDigits;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && isDigit(number[i]); ++i) {
            if (!significant && number[i] == '0') ++zerosAfterPoint;
            significant = significant || number[i] != '0';
        }
    }
    long long exponent = 0;
    if (i < number.size()) {  // 'e' or 'E'
        const bool negative = number[++i] == '-';
        if (number[i] == '-' || number[i] == '+') ++i;
        for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    return (integerDigits > 0 ? integerDigits + exponent : exponent - zerosAfterPoint) > 0;
}

class JsonReader {
public:
    JsonReader(std::string_view text, std::string& tape, std::size_t depthLimit, std::size_t memoryLimit)
        : m_text(text), m_tape(tape), m_depthLimit(depthLimit), m_memoryLimit(memoryLimit) {
        // The tape takes about as much as the text; reserving it whole
        // spares the copies (and the peak) of growing it.
        m_tape.reserve(std::min(text.size() + text.size() / 4 + 64, memoryLimit));
    }

    void read() {
        if (m_text.starts_with("\xef\xbb\xbf")) m_at = 3;  // a byte order mark
        Token token = next(Context::Value);
        for (;;) {
            // `token` starts a value.
            switch (token) {
            case Token::BeginArray:
                open(Array);
                token = next(Context::Value);
                if (token != Token::EndArray) continue;  // its first element
                close();
                break;
            case Token::BeginObject:
                open(Object);
                token = next(Context::ObjectKey);
                if (token != Token::EndObject) {
                    token = member(token);
                    continue;
                }
                close();
                break;
            case Token::String: putString(String); break;
            case Token::Number: putNumber(); break;
            case Token::True: put(True); break;
            case Token::False: put(False); break;
            case Token::Null: put(Null); break;
            default: unexpected(token, Context::Value, "'[', '{', or a literal");
            }
            // A value ended: its container goes on or ends, or the text ends.
            for (;;) {
                if (m_frames.empty()) return end();
                const bool inArray = m_tape[m_frames.back().tag] == Array;
                const Context context = inArray ? Context::Array : Context::Object;
                token = next(context);
                if (token == Token::ValueSeparator) {
                    token = inArray ? next(Context::Value) : member(next(Context::ObjectKey));
                    break;
                }
                if (token != (inArray ? Token::EndArray : Token::EndObject))
                    unexpected(token, context, inArray ? "']'" : "'}'");
                close();
            }
        }
    }

private:
    // An object with more keys than this finds repeated ones by sorting.
    static constexpr std::size_t scanLimit = 16;

    struct Frame {
        std::size_t tag;   // where the container's tag is
        std::size_t keys;  // its first key in m_keys
    };

    // ---- tokens ----

    Token next(Context context) {
        m_context = context;
        while (m_at < m_text.size() && isBlank(m_text[m_at])) ++m_at;
        m_tokenStart = m_at;
        if (m_at == m_text.size()) return Token::EndOfInput;
        switch (m_text[m_at++]) {
        case '[': return Token::BeginArray;
        case ']': return Token::EndArray;
        case '{': return Token::BeginObject;
        case '}': return Token::EndObject;
        case ':': return Token::NameSeparator;
        case ',': return Token::ValueSeparator;
        case '"': return scanString();
        case 't': return scanLiteral("true", Token::True);
        case 'f': return scanLiteral("false", Token::False);
        case 'n': return scanLiteral("null", Token::Null);
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': return scanNumber();
        default: fail("invalid literal");
        }
    }

    Token scanLiteral(std::string_view literal, Token token) {
        for (std::size_t i = 1; i < literal.size(); ++i, ++m_at) {
            if (m_at == m_text.size()) fail("invalid literal");
            if (m_text[m_at] != literal[i]) failAfter(m_at, "invalid literal");
        }
        return token;
    }

    Token scanNumber() {
        const auto digitAt = [&](std::size_t i) { return i < m_text.size() && isDigit(m_text[i]); };
        std::size_t i = m_tokenStart;
        if (m_text[i] == '-' && !digitAt(++i)) failAfter(i, "invalid number; expected digit after '-'");
        if (m_text[i] == '0') ++i;
        else
            while (digitAt(i)) ++i;
        m_realNumber = false;
        if (i < m_text.size() && m_text[i] == '.') {
            m_realNumber = true;
            if (!digitAt(++i)) failAfter(i, "invalid number; expected digit after '.'");
            while (digitAt(i)) ++i;
        }
        if (i < m_text.size() && (m_text[i] == 'e' || m_text[i] == 'E')) {
            m_realNumber = true;
            ++i;
            if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) {
                if (!digitAt(++i)) failAfter(i, "invalid number; expected digit after exponent sign");
            } else if (!digitAt(i)) {
                failAfter(i, "invalid number; expected '+', '-', or digit after exponent");
            }
            while (digitAt(i)) ++i;
        }
        m_at = i;
        return Token::Number;
    }

    // Checks the string and counts its decoded bytes; decodeString writes it.
    Token scanString() {
        m_decodedLength = 0;
        m_escaped = false;
        for (;;) {
            if (m_at == m_text.size()) fail("invalid string: missing closing quote");
            const auto c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"') {
                ++m_at;
                return Token::String;
            }
            if (c == '\\') {
                m_escaped = true;
                m_decodedLength += scanEscape();
            } else if (c < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "%04X", c);
                failAfter(m_at, "invalid string: control character U+" + std::string(code) + " must be escaped");
            } else if (c < 0x80) {
                ++m_at;
                ++m_decodedLength;
            } else {
                const Utf8Sequence sequence = utf8SequenceAt(m_text, m_at);
                if (!sequence.wellFormed) failAfter(m_at, "invalid string: ill-formed UTF-8 byte");
                m_at += sequence.length;
                m_decodedLength += sequence.length;
            }
        }
    }

    // The escape at m_at: moves past it, gives its decoded length.
    std::size_t scanEscape() {
        const std::size_t at = m_at;
        if (at + 1 == m_text.size()) failAfter(at, "invalid string: forbidden character after backslash");
        switch (m_text[at + 1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't': m_at += 2; return 1;
        case 'u': break;
        default: failAfter(at + 1, "invalid string: forbidden character after backslash");
        }
        const std::uint32_t codePoint = escapedCodePoint(at);
        if (codePoint >= 0xdc00 && codePoint <= 0xdfff)
            failAfter(at + 5, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
        if (codePoint < 0xd800 || codePoint > 0xdbff) {
            m_at = at + 6;
            return utf8Length(codePoint);
        }
        const bool escapeFollows = at + 7 < m_text.size() && m_text[at + 6] == '\\' && m_text[at + 7] == 'u';
        const std::uint32_t low = escapeFollows ? escapedCodePoint(at + 6) : 0;
        if (low < 0xdc00 || low > 0xdfff)
            failAfter(at + 5, "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
        m_at = at + 12;
        return 4;
    }

    // The four hex digits of the \u escape at `at`.
    std::uint32_t escapedCodePoint(std::size_t at) {
        std::uint32_t codePoint = 0;
        for (std::size_t i = at + 2; i < at + 6; ++i) {
            const int digit = i < m_text.size() ? hexValue(m_text[i]) : -1;
            if (digit < 0) failAfter(i, "invalid string: '\\u' must be followed by 4 hex digits");
            codePoint = codePoint << 4 | static_cast<std::uint32_t>(digit);
        }
        return codePoint;
    }

    // Only blanks may follow the document.
    void end() {
        while (m_at < m_text.size() && isBlank(m_text[m_at])) ++m_at;
        if (m_at == m_text.size()) return;
        m_tokenStart = m_at;
        const Utf8Sequence character = utf8SequenceAt(m_text, m_at);
        m_at += character.wellFormed ? character.length : 1;
        fail("expected end of input");
    }

    // ---- values onto the tape ----

    // Reads a member's key and its colon; gives the first token of its value.
    Token member(Token token) {
        if (token != Token::String) unexpected(token, Context::ObjectKey, "string literal");
        m_keys.push_back(static_cast<std::uint32_t>(m_tape.size()));
        putString(Key);
        token = next(Context::ObjectSeparator);
        if (token != Token::NameSeparator) unexpected(token, Context::ObjectSeparator, "':'");
        return next(Context::Value);
    }

    void putString(Tag tag) {
        appendHeader(m_tape, tag, m_decodedLength);
        const std::string_view raw = m_text.substr(m_tokenStart + 1, m_at - m_tokenStart - 2);
        if (!m_escaped) {
            m_tape.append(raw);
            return withinMemory();
        }
        for (std::size_t i = 0; i < raw.size();) {
            const std::size_t escape = std::min(raw.find('\\', i), raw.size());
            m_tape.append(raw.substr(i, escape - i));
            if (escape == raw.size()) break;
            const char kind = raw[escape + 1];
            i = escape + 2;
            switch (kind) {
            case 'b': m_tape += '\b'; break;
            case 'f': m_tape += '\f'; break;
            case 'n': m_tape += '\n'; break;
            case 'r': m_tape += '\r'; break;
            case 't': m_tape += '\t'; break;
            case 'u': {
                std::uint32_t codePoint = escapedCodePoint(m_tokenStart + 1 + escape);
                i = escape + 6;
                if (codePoint >= 0xd800 && codePoint <= 0xdbff) {
                    const std::uint32_t low = escapedCodePoint(m_tokenStart + 1 + escape + 6);
                    codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (low - 0xdc00);
                    i = escape + 12;
                }
                appendUtf8(m_tape, codePoint);
                break;
            }
            default: m_tape += kind;  // '"', '\\' or '/'
            }
        }
        withinMemory();
    }

    // Integers as decimal digits (64-bit ones written as such, so "-0" is
    // 0), larger ones as sent; reals as sent, or their bits when too small
    // for a double to tell from zero.
    void putNumber() {
        const std::string_view number = m_text.substr(m_tokenStart, m_at - m_tokenStart);
        const char* first = number.data();
        const char* last = first + number.size();
        if (!m_realNumber) {
            char digits[24];
            const auto rewritten = [&](auto value) -> std::optional<std::string_view> {
                const auto [end, failed] = std::from_chars(first, last, value);
                if (failed != std::errc() || end != last) return std::nullopt;
                return std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
            };
            const auto integer = number.front() == '-' ? rewritten(std::int64_t{}) : rewritten(std::uint64_t{});
            if (integer) return put(Integer, *integer);
        }
        double value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) return put(m_realNumber ? Real : Integer, number);
        if (beyondLargestReal(number)) fail("number overflow parsing '" + shortened(number) + "'", false);
        value = number.front() == '-' ? -0.0 : 0.0;
        m_tape += static_cast<char>(RealBits);
        m_tape.append(reinterpret_cast<const char*>(&value), sizeof value);
        withinMemory();
    }

    void put(Tag tag, std::string_view text) {
        appendHeader(m_tape, tag, text.size());
        m_tape.append(text);
        withinMemory();
    }

    void put(Tag tag) {
        m_tape += static_cast<char>(tag);
        withinMemory();
    }

    void open(Tag tag) {
        if (m_frames.size() == m_depthLimit)
            throw JsonTooDeep("JSON nested deeper than " + std::to_string(m_depthLimit) + " levels");
        m_frames.push_back({m_tape.size(), m_keys.size()});
        put(tag);
    }

    void close() {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        const auto keys = m_keys.begin() + static_cast<std::ptrdiff_t>(frame.keys);
        if (hasRepeatedKey(keys, m_keys.end())) m_tape[frame.tag] = static_cast<char>(RepeatedKeys);
        m_keys.erase(keys, m_keys.end());
        put(End);
    }

    // Reorders the keys' places, which are dropped next.
    bool hasRepeatedKey(std::deque<std::uint32_t>::iterator first, std::deque<std::uint32_t>::iterator last) const {
        const auto key = [&](std::uint32_t at) { return textAt(m_tape, at); };
        if (last - first <= static_cast<std::ptrdiff_t>(scanLimit)) {
            for (auto a = first; a != last; ++a)
                for (auto b = a + 1; b != last; ++b)
                    if (key(*a) == key(*b)) return true;
            return false;
        }
        std::sort(first, last, [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
        return std::adjacent_find(first, last, [&](std::uint32_t a, std::uint32_t b) { return key(a) == key(b); }) !=
               last;
    }

    // Checked after each value: the last growth may pass the limit, once.
    void withinMemory() const {
        const std::size_t held =
            m_tape.capacity() + m_keys.size() * sizeof(std::uint32_t) + m_frames.capacity() * sizeof(Frame);
        if (held > m_memoryLimit || m_tape.size() > std::numeric_limits<std::uint32_t>::max())
            throw JsonTooLarge("JSON document needs more than " + std::to_string(m_memoryLimit) + " bytes of memory");
    }

    // ---- failures ----

    [[noreturn]] void unexpected(Token token, Context context, std::string_view expected) {
        m_context = context;
        fail("unexpected " + std::string(nameOf(token)) + "; expected " + std::string(expected), false);
    }

    // A failure at the byte `at`, which was the last one read.
    [[noreturn]] void failAfter(std::size_t at, const std::string& reason) {
        m_at = std::min(at + 1, m_text.size());
        fail(reason);
    }

    // "parse error at line 1, column 3: syntax error while parsing value -
    // invalid literal; last read: 'tx'"; the last read is the token so far.
    [[noreturn]] void fail(const std::string& reason, bool lastRead = true) const {
        const std::string_view before = m_text.substr(0, m_at);
        const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = lineStart == std::string_view::npos ? m_at : m_at - lineStart - 1;
        std::string message = "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                              ": syntax error while parsing " + std::string(nameOf(m_context)) + " - " + reason;
        if (lastRead) message += "; last read: '" + shortened(m_text.substr(m_tokenStart, m_at - m_tokenStart)) + "'";
        throw JsonError(message);
    }

    // A token for a failure text: control characters spelled out, and a long
    // one cut short (a malformed megabyte string must not end up whole in a
    // log line), never inside a UTF-8 sequence.
    static std::string shortened(std::string_view token) {
        constexpr std::size_t longest = 40;
        std::size_t end = std::min(token.size(), longest);
        while (end < token.size() && end > 0 && (static_cast<unsigned char>(token[end]) & 0xc0) == 0x80) --end;
        std::string text;
        for (const char c : token.substr(0, end)) {
            if (static_cast<unsigned char>(c) >= 0x20) {
                text += c;
                continue;
            }
            char code[12];
            std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned char>(c));
            text += code;
        }
        return end < token.size() ? text + "..." : text;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_tokenStart = 0;
    Context m_context = Context::Value;
    std::size_t m_decodedLength = 0;  // of the last string
    bool m_escaped = false;           // whether the last string has escapes
    bool m_realNumber = false;        // whether the last number has a fraction or an exponent

    std::string& m_tape;
    std::size_t m_depthLimit;
    std::size_t m_memoryLimit;
    std::deque<std::uint32_t> m_keys;  // places of the open objects' keys; a deque grows without copying
    std::vector<Frame> m_frames;
};

}  // namespace

JsonDocument JsonDocument::parse(std::string_view text, std::size_t depthLimit, std::size_t memoryLimit) {
    JsonDocument document;
    JsonReader(text, document.m_tape, std::min(depthLimit, maxDepth), memoryLimit).read();
    return document;
}

}  // namespace pelnor
