#include "phone/json_document.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>
#include <deque>
#include <limits>

namespace pelnor {
namespace {

// Tape tags. A text-carrying tag keeps a short length in its high four bits;
// `longText` there means the length follows as a base-128 number.
enum Tag : std::uint8_t {
    Null,
    False,
    True,
    Integer,       // decimal digits
    Real,          // the number as sent, read back exactly
    RealBits,      // the eight bytes of a real whose text would not read back alone
    String,        // UTF-8 text
    Key,           // an object member's key, UTF-8 text
    Array,         // children, then End
    Object,        // key, value, key, value..., then End
    RepeatedKeys,  // an Object in which some key comes more than once
    End,
};
constexpr unsigned longText = 15;

bool carriesText(Tag tag) { return tag == Integer || tag == Real || tag == String || tag == Key; }
bool opens(Tag tag) { return tag == Array || tag == Object || tag == RepeatedKeys; }

struct Header {
    Tag tag;
    std::size_t length;   // of the text or bits
    std::size_t payload;  // where they start, or the first child
};

Header readHeader(std::string_view tape, std::size_t at) {
    const auto byte = static_cast<unsigned char>(tape[at++]);
    const auto tag = static_cast<Tag>(byte & 0x0f);
    if (tag == RealBits) return {tag, sizeof(double), at};
    if (!carriesText(tag)) return {tag, 0, at};
    std::size_t length = byte >> 4;
    if (length == longText) {
        length = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto part = static_cast<unsigned char>(tape[at++]);
            length |= static_cast<std::size_t>(part & 0x7f) << shift;
            if (!(part & 0x80)) break;
        }
    }
    return {tag, length, at};
}

// Where the value at `at` ends: past its text, or past its container's end.
std::size_t skipValue(std::string_view tape, std::size_t at) {
    std::size_t depth = 0;
    do {
        const Header header = readHeader(tape, at);
        if (opens(header.tag)) ++depth;
        if (header.tag == End) --depth;
        at = header.payload + header.length;
    } while (depth > 0);
    return at;
}

std::string_view textAt(std::string_view tape, std::size_t at) {
    const Header header = readHeader(tape, at);
    return tape.substr(header.payload, header.length);
}

double realAt(std::string_view tape, std::size_t at) {
    const Header header = readHeader(tape, at);
    double value = 0;
    if (header.tag == RealBits) {
        std::memcpy(&value, tape.data() + header.payload, sizeof value);
    } else {
        std::from_chars(tape.data() + header.payload, tape.data() + header.payload + header.length, value);
    }
    return value;
}

// An object's members as they are read: each key once, in the place where
// it first came, with the value it came with last.
struct Member {
    std::size_t key;
    std::size_t value;
};

struct Members {
    std::vector<Member> list;
    std::size_t end;  // the object's end tag
};

Members membersOf(std::string_view tape, std::size_t object) {
    Members members;
    std::size_t at = readHeader(tape, object).payload;
    while (readHeader(tape, at).tag != End) {
        const std::size_t value = skipValue(tape, at);
        members.list.push_back({at, value});
        at = skipValue(tape, value);
    }
    members.end = at;
    if (readHeader(tape, object).tag != RepeatedKeys) return members;

    std::vector<std::size_t> order(members.list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto keyOf = [&](std::size_t i) { return textAt(tape, members.list[i].key); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keyOf(a) < keyOf(b); });
    std::vector<bool> repeated(members.list.size(), false);
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        while (j < order.size() && keyOf(order[j]) == keyOf(order[i])) repeated[order[j++]] = true;
        members.list[order[i]].value = members.list[order[j - 1]].value;
        i = j;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < members.list.size(); ++i)
        if (!repeated[i]) members.list[kept++] = members.list[i];
    members.list.resize(kept);
    return members;
}

}  // namespace

// Builds a document's tape from the reader's events. Each open object keeps
// the places of its keys until it ends, to find a key sent twice.
class JsonDocumentBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonDocumentBuilder(JsonDocument& document, std::size_t textSize, std::size_t depthLimit, std::size_t memoryLimit)
        : m_tape(document.m_tape), m_depthLimit(depthLimit), m_memoryLimit(memoryLimit) {
        // The tape takes at most a little more than the text; reserving it
        // whole spares the copies (and the peak) of growing it.
        m_tape.reserve(std::min(textSize + textSize / 4 + 64, memoryLimit));
    }

    const std::string& error() const { return m_error; }
    bool tooDeep() const { return m_tooDeep; }
    bool tooLarge() const { return m_tooLarge; }

    bool null() override { return put(Null); }
    bool boolean(bool value) override { return put(value ? True : False); }

    bool number_integer(number_integer_t value) override { return putInteger(value); }
    bool number_unsigned(number_unsigned_t value) override { return putInteger(value); }

    // The reader hands integers that do not fit 64 bits over as reals; their
    // text has neither a point nor an exponent, and they stay integers. The
    // reader's text carries the decimal point of the C library's locale.
    bool number_float(number_float_t value, const string_t& sent) override {
        std::string text = sent;
        for (char& c : text)
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != 'e' && c != 'E') c = '.';
        if (text.find_first_of(".eE") == std::string::npos) return put(Integer, text);
        double readBack = 0;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), readBack);
        if (failed == std::errc() && end == text.data() + text.size() &&
            std::bit_cast<std::uint64_t>(readBack) == std::bit_cast<std::uint64_t>(value))
            return put(Real, text);
        return put(RealBits, std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
    }

    bool string(string_t& value) override { return put(String, value); }
    bool binary(binary_t&) override { return false; }  // never produced by the JSON reader

    bool start_object(std::size_t) override { return open(Object); }
    bool start_array(std::size_t) override { return open(Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& key) override {
        m_keys.push_back(m_tape.size());
        append(Key, key);
        return withinMemory();
    }

    bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::detail::exception& failure) override {
        m_error = readableError(failure.what(), lastToken);
        return false;
    }

private:
    // An object with more keys than this finds repeated ones by sorting.
    static constexpr std::size_t scanLimit = 16;

    struct Frame {
        std::size_t tag;   // where the container's tag is
        std::size_t keys;  // its first key in m_keys
    };

    template <class Integer>
    bool putInteger(Integer value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return put(Tag::Integer, std::string_view(digits, end - digits));
    }

    void append(Tag tag, std::string_view text) {
        if (tag == RealBits) {
            m_tape += static_cast<char>(tag);
        } else if (text.size() < longText) {
            m_tape += static_cast<char>(tag | text.size() << 4);
        } else {
            m_tape += static_cast<char>(tag | longText << 4);
            std::size_t length = text.size();
            for (; length >= 0x80; length >>= 7) m_tape += static_cast<char>(0x80 | (length & 0x7f));
            m_tape += static_cast<char>(length);
        }
        m_tape.append(text);
    }

    bool put(Tag tag, std::string_view text = {}) {
        append(tag, text);
        return withinMemory();
    }

    // Checked after each value: the last growth may pass the limit, once.
    bool withinMemory() {
        const std::size_t held =
            m_tape.capacity() + m_keys.size() * sizeof(std::uint32_t) + m_frames.capacity() * sizeof(Frame);
        if (held <= m_memoryLimit && m_tape.size() <= std::numeric_limits<std::uint32_t>::max()) return true;
        m_error = "JSON document needs more than " + std::to_string(m_memoryLimit) + " bytes of memory";
        m_tooLarge = true;
        return false;
    }

    bool open(Tag tag) {
        if (m_frames.size() == m_depthLimit) {
            m_error = "JSON nested deeper than " + std::to_string(m_depthLimit) + " levels";
            m_tooDeep = true;
            return false;
        }
        m_frames.push_back({m_tape.size(), m_keys.size()});
        return put(tag);
    }

    bool close() {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        if (hasRepeatedKey(m_keys.begin() + static_cast<std::ptrdiff_t>(frame.keys), m_keys.end()))
            m_tape[frame.tag] = static_cast<char>(RepeatedKeys);
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(frame.keys), m_keys.end());
        return put(End);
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

    // The reader's message without its internal error id, and with a long
    // quoted token cut short: a malformed megabyte string must not end up
    // whole in a log line.
    static std::string readableError(std::string message, const std::string& lastToken) {
        if (message.starts_with("[json.exception.")) {
            if (auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
        }
        constexpr std::size_t longest = 40;
        if (lastToken.size() > longest) {
            if (auto at = message.find(lastToken); at != std::string::npos)
                message.replace(at, lastToken.size(), lastToken.substr(0, longest) + "...");
        }
        return message;
    }

    std::string& m_tape;
    std::size_t m_depthLimit;
    std::size_t m_memoryLimit;
    bool m_tooDeep = false;
    bool m_tooLarge = false;
    std::deque<std::uint32_t> m_keys;  // places of the open objects' keys; a deque grows without copying
    std::vector<Frame> m_frames;
    std::string m_error;
};

JsonDocument JsonDocument::parse(std::string_view text, std::size_t depthLimit, std::size_t memoryLimit) {
    JsonDocument document;
    JsonDocumentBuilder builder(document, text.size(), std::min(depthLimit, maxDepth), memoryLimit);
    const bool ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    if (builder.tooDeep()) throw JsonTooDeep(builder.error());
    if (builder.tooLarge()) throw JsonTooLarge(builder.error());
    if (!ok) throw JsonError(builder.error());
    return document;
}

namespace {

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[static_cast<unsigned char>(c) & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

}  // namespace

std::string formatReal(double value) {
    // Shortest round-trip digits d.ddd and exponent, then laid out the way a
    // reader of JSON numbers expects them.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view scientific(buffer, end - buffer);
    const auto e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                    exponent);

    std::string out;
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa)
        if (c != '.') digits += c;
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // value = 0.digits × 10^n

    if (k <= n && n <= 21) {
        out += digits;
        out.append(n - k, '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, n);
        out += '.';
        out += digits.substr(n);
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(-n, '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 < 0 ? '-' : '+';
        out += std::to_string(n - 1 < 0 ? 1 - n : n - 1);
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xc0) != 0x80) ++units;  // a sequence starts
        if (byte >= 0xf0) ++units;           // four bytes: a surrogate pair
    }
    return units;
}

std::string_view describeKind(JsonKind kind) {
    switch (kind) {
    case JsonKind::Null: return "null";
    case JsonKind::Boolean: return "a boolean";
    case JsonKind::Integer:
    case JsonKind::Real: return "a number";
    case JsonKind::String: return "a string";
    case JsonKind::Array: return "an array";
    case JsonKind::Object: return "an object";
    }
    return "a value";
}

JsonKind JsonValue::kind() const {
    switch (readHeader(m_document->m_tape, m_at).tag) {
    case Null: return JsonKind::Null;
    case False:
    case True: return JsonKind::Boolean;
    case Integer: return JsonKind::Integer;
    case Real:
    case RealBits: return JsonKind::Real;
    case String:
    case Key: return JsonKind::String;
    case Array: return JsonKind::Array;
    default: return JsonKind::Object;
    }
}

std::string_view JsonValue::text() const { return textAt(m_document->m_tape, m_at); }

bool JsonValue::boolean() const { return readHeader(m_document->m_tape, m_at).tag == True; }

double JsonValue::real() const { return realAt(m_document->m_tape, m_at); }

std::size_t JsonValue::size() const {
    const std::string_view tape = m_document->m_tape;
    const Header header = readHeader(tape, m_at);
    if (header.tag == RepeatedKeys) return membersOf(tape, m_at).list.size();
    if (header.tag != Array && header.tag != Object) return 0;
    std::size_t children = 0;  // an object's keys and values alike
    for (std::size_t at = header.payload; readHeader(tape, at).tag != End; at = skipValue(tape, at)) ++children;
    return header.tag == Object ? children / 2 : children;
}

JsonValue::Elements JsonValue::elements() const {
    const std::string_view tape = m_document->m_tape;
    const Header header = readHeader(tape, m_at);
    if (header.tag != Array) return {m_document, m_at, m_at};
    std::size_t end = header.payload;
    while (readHeader(tape, end).tag != End) end = skipValue(tape, end);
    return {m_document, header.payload, end};
}

JsonValue::Elements::iterator& JsonValue::Elements::iterator::operator++() {
    m_at = skipValue(m_document->m_tape, m_at);
    return *this;
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    const std::string_view tape = m_document->m_tape;
    const Header header = readHeader(tape, m_at);
    if (header.tag != Object && header.tag != RepeatedKeys) return std::nullopt;
    std::optional<JsonValue> found;
    for (std::size_t at = header.payload; readHeader(tape, at).tag != End;) {
        const std::size_t value = skipValue(tape, at);
        if (textAt(tape, at) == name) {
            found = JsonValue{m_document, value};
            if (header.tag == Object) break;  // no key comes twice
        }
        at = skipValue(tape, value);
    }
    return found;
}

std::string JsonValue::layout(std::size_t limit) const { return write(true, limit); }
std::string JsonValue::compact() const { return write(false, std::string::npos); }

// Writes a value in one pass over its tape, without recursion. An object
// with repeated keys is written from its member list.
class JsonWriter {
public:
    JsonWriter(const JsonDocument& document, bool indented, std::size_t limit)
        : m_tape(document.m_tape), m_indented(indented), m_limit(limit) {}

    std::string write(std::size_t at) {
        begin(at);
        while (!m_open.empty()) {
            if (m_out.size() > m_limit)
                throw JsonLayoutTooLarge("JSON laid out exceeds the limit of " + std::to_string(m_limit) + " bytes");
            next();
        }
        return std::move(m_out);
    }

private:
    struct Level {
        Tag tag;
        std::size_t at;  // the next child, or the end tag
        std::size_t written = 0;
        std::optional<Members> members;  // for an object with repeated keys
    };

    // Writes the next child of the innermost open container, or closes it.
    void next() {
        Level& level = m_open.back();
        const bool object = level.tag != Array;
        std::size_t key = level.at;
        std::size_t value = key;
        if (level.members) {
            if (level.written == level.members->list.size()) {
                level.at = level.members->end;
                return close();
            }
            key = level.members->list[level.written].key;
            value = level.members->list[level.written].value;
        } else if (readHeader(m_tape, level.at).tag == End) {
            return close();
        } else if (object) {
            value = skipValue(m_tape, key);
        }
        if (level.written++ > 0) m_out += ',';
        lineBreak(m_open.size());
        if (object) {
            appendEscaped(m_out, textAt(m_tape, key));
            m_out += m_indented ? ": " : ":";
        }
        begin(value);
    }

    void close() {
        const Level level = std::move(m_open.back());
        m_open.pop_back();
        lineBreak(m_open.size());
        m_out += level.tag == Array ? ']' : '}';
        continued(level.at + 1);
    }

    // The parent of a value that ended just before `end` goes on after it.
    void continued(std::size_t end) {
        if (!m_open.empty() && !m_open.back().members) m_open.back().at = end;
    }

    // Writes a scalar or an empty container whole; opens any other container.
    void begin(std::size_t at) {
        const Header header = readHeader(m_tape, at);
        switch (header.tag) {
        case Null: m_out += "null"; break;
        case False: m_out += "false"; break;
        case True: m_out += "true"; break;
        case Integer: m_out += m_tape.substr(header.payload, header.length); break;
        case Real:
        case RealBits: m_out += formatReal(realAt(m_tape, at)); break;
        case String:
        case Key: appendEscaped(m_out, m_tape.substr(header.payload, header.length)); break;
        case End: break;
        case Array:
        case Object:
        case RepeatedKeys:
            m_out += header.tag == Array ? '[' : '{';
            if (readHeader(m_tape, header.payload).tag == End) {
                m_out += header.tag == Array ? ']' : '}';
                return continued(header.payload + 1);
            }
            m_open.push_back({header.tag, header.payload, 0,
                              header.tag == RepeatedKeys ? std::optional(membersOf(m_tape, at)) : std::nullopt});
            return;
        }
        continued(header.payload + header.length);
    }

    void lineBreak(std::size_t depth) {
        if (!m_indented) return;
        m_out += '\n';
        m_out.append(2 * depth, ' ');
    }

    std::string_view m_tape;
    bool m_indented;
    std::size_t m_limit;
    std::string m_out;
    std::vector<Level> m_open;
};

std::string JsonValue::write(bool indented, std::size_t limit) const {
    return JsonWriter(*m_document, indented, limit).write(m_at);
}

}  // namespace pelnor
