#include "phone/json_document.hpp"
#include "phone/json_tape.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace pelnor {

using namespace json_tape;

namespace {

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

namespace {

// Appends `text` with '"', '\\' and control characters escaped, without
// the quotes around it. Runs of plain bytes go in whole.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    const auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    for (auto at = text.begin(); at != text.end();) {
        const auto run = std::find_if_not(at, text.end(), plain);
        out.append(at, run);
        if (run == text.end()) break;
        switch (*run) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += hex[static_cast<unsigned char>(*run) >> 4];
            out += hex[static_cast<unsigned char>(*run) & 0xf];
        }
        at = run + 1;
    }
}

JsonLayoutTooLarge layoutTooLarge(std::size_t limit) {
    return JsonLayoutTooLarge("JSON laid out exceeds the limit of " + std::to_string(limit) + " bytes");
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

// Writes a value in pieces, in one pass over its tape, without recursion: a
// step writes a scalar, a line break with its indentation, a key or a part
// of a long text, so a piece passes its size by a bounded amount at most. An
// object with repeated keys is written from its member list.
class JsonWriter {
public:
    JsonWriter(const JsonValue& value, bool indented)
        : m_tape(value.m_document->m_tape), m_indented(indented), m_root(value.m_at) {}

    // Appends steps to `out` until it holds `size` bytes or the value is
    // written whole.
    void write(std::string& out, std::size_t size) {
        m_out = &out;
        while (out.size() < size && step()) {
        }
    }

private:
    // A long string goes out in parts of this many bytes (six times as many
    // escaped at most).
    static constexpr std::size_t textPart = 16 * 1024;

    struct Level {
        Tag tag;
        std::size_t at;  // the next child, or the end tag
        std::size_t written = 0;
        std::optional<Members> members;  // for an object with repeated keys
    };

    // False once everything is written.
    bool step() {
        if (m_root) {
            begin(*std::exchange(m_root, std::nullopt));
        } else if (m_inText) {
            const std::string_view part = m_text.substr(0, textPart);
            appendEscaped(*m_out, part);
            m_text.remove_prefix(part.size());
            if (m_text.empty()) {
                *m_out += '"';
                m_inText = false;
            }
        } else if (m_valueAfterKey) {
            *m_out += m_indented ? ": " : ":";
            begin(*std::exchange(m_valueAfterKey, std::nullopt));
        } else if (!m_open.empty()) {
            next();
        } else {
            return false;
        }
        return true;
    }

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
        if (level.written++ > 0) *m_out += ',';
        lineBreak(m_open.size());
        if (!object) return begin(value);
        startText(textAt(m_tape, key));
        m_valueAfterKey = value;
    }

    void close() {
        const Level level = std::move(m_open.back());
        m_open.pop_back();
        lineBreak(m_open.size());
        *m_out += level.tag == Array ? ']' : '}';
        continued(level.at + 1);
    }

    // The parent of a value that ended just before `end` goes on after it.
    void continued(std::size_t end) {
        if (!m_open.empty() && !m_open.back().members) m_open.back().at = end;
    }

    // Writes a scalar or an empty container whole (a string's opening quote,
    // its text to follow); opens any other container.
    void begin(std::size_t at) {
        std::string& out = *m_out;
        const Header header = readHeader(m_tape, at);
        switch (header.tag) {
        case Null: out += "null"; break;
        case False: out += "false"; break;
        case True: out += "true"; break;
        case Integer: out += m_tape.substr(header.payload, header.length); break;
        case Real:
        case RealBits: out += formatReal(realAt(m_tape, at)); break;
        case String:
        case Key: startText(m_tape.substr(header.payload, header.length)); break;
        case End: break;
        case Array:
        case Object:
        case RepeatedKeys:
            out += header.tag == Array ? '[' : '{';
            if (readHeader(m_tape, header.payload).tag == End) {
                out += header.tag == Array ? ']' : '}';
                return continued(header.payload + 1);
            }
            m_open.push_back({header.tag, header.payload, 0,
                              header.tag == RepeatedKeys ? std::optional(membersOf(m_tape, at)) : std::nullopt});
            return;
        }
        continued(header.payload + header.length);
    }

    void startText(std::string_view text) {
        *m_out += '"';
        m_text = text;
        m_inText = true;
    }

    void lineBreak(std::size_t depth) {
        if (!m_indented) return;
        *m_out += '\n';
        m_out->append(2 * depth, ' ');
    }

    std::string_view m_tape;
    bool m_indented;
    std::optional<std::size_t> m_root;  // until it is begun
    std::string* m_out = nullptr;
    std::string_view m_text;  // the rest of a string being written
    bool m_inText = false;
    std::optional<std::size_t> m_valueAfterKey;  // the value whose key is being written
    std::vector<Level> m_open;
};

JsonLayout::JsonLayout(const JsonValue& value, std::size_t pieceSize)
    : m_writer(std::make_unique<JsonWriter>(value, true)), m_pieceSize(pieceSize) {
    m_piece.reserve(pieceSize + 128 * 1024);  // a piece's last step fits
}

JsonLayout::~JsonLayout() = default;

std::string_view JsonLayout::next() {
    m_piece.clear();
    m_writer->write(m_piece, m_pieceSize);
    return m_piece;
}

std::size_t JsonValue::layoutSize(std::size_t limit) const {
    std::size_t size = 0;
    JsonLayout layout(*this);
    for (std::string_view piece = layout.next(); !piece.empty(); piece = layout.next()) {
        size += piece.size();
        if (size > limit) throw layoutTooLarge(limit);
    }
    return size;
}

std::string JsonValue::layout(std::size_t limit) const { return write(true, limit); }
std::string JsonValue::compact() const { return write(false, std::string::npos); }

std::string JsonValue::write(bool indented, std::size_t limit) const {
    std::string out;
    JsonWriter(*this, indented).write(out, limit == std::string::npos ? limit : limit + 1);
    if (out.size() > limit) throw layoutTooLarge(limit);
    return out;
}

}  // namespace pelnor
