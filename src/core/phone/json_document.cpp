#include "phone/json_document.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <memory>
#include <unordered_map>

namespace pelnor {

// Builds a document from the reader's events. Containers in progress collect
// their children on a pending stack; a finished container moves them into the
// document in one contiguous run, so every container's children are adjacent.
class JsonDocumentBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonDocumentBuilder(JsonDocument& document, std::size_t depthLimit, std::size_t memoryLimit)
        : m_document(document), m_depthLimit(depthLimit), m_memoryLimit(memoryLimit) {}

    const std::string& error() const { return m_error; }
    bool tooDeep() const { return m_tooDeep; }
    bool tooLarge() const { return m_tooLarge; }

    bool null() override { return put({JsonKind::Null, 0, 0}); }
    bool boolean(bool value) override { return put({JsonKind::Boolean, 0, value ? 1u : 0u}); }

    bool number_integer(number_integer_t value) override { return putInteger(value); }
    bool number_unsigned(number_unsigned_t value) override { return putInteger(value); }

    // The reader hands integers that do not fit 64 bits over as reals; their
    // text has neither a point nor an exponent, and they stay integers.
    bool number_float(number_float_t value, const string_t& text) override {
        if (text.find_first_of(".eE") == std::string::npos) return put(poolText(JsonKind::Integer, text));
        return put({JsonKind::Real, std::bit_cast<std::uint64_t>(value), 0});
    }

    bool string(string_t& value) override { return put(poolText(JsonKind::String, value)); }
    bool binary(binary_t&) override { return false; }  // never produced by the JSON reader

    bool start_object(std::size_t) override { return open(JsonKind::Object); }
    bool start_array(std::size_t) override { return open(JsonKind::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& key) override {
        Frame& frame = m_frames.back();
        if (auto member = findMember(frame, key)) {
            frame.replaceAt = frame.start + 2 * *member + 1;
            return true;
        }
        const std::size_t member = (m_pending.size() - frame.start) / 2;
        m_pending.push_back(poolText(JsonKind::String, key));
        if (frame.index) frame.index->emplace(key, member);
        return true;
    }

    bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::detail::exception& failure) override {
        m_error = readableError(failure.what(), lastToken);
        return false;
    }

    JsonSlot root() const { return m_root; }

private:
    // An object with more members than this finds repeated keys through a
    // hash index instead of a scan.
    static constexpr std::size_t scanLimit = 16;

    struct Frame {
        JsonKind kind;
        std::size_t start;             // first pending slot of this container
        std::size_t replaceAt = npos;  // pending slot that the next value replaces (a repeated key)
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;  // key → member number
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    JsonSlot poolText(JsonKind kind, std::string_view text) {
        JsonSlot slot{kind, m_document.m_pool.size(), text.size()};
        m_document.m_pool.append(text);
        return slot;
    }

    template <class Integer>
    bool putInteger(Integer value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return put(poolText(JsonKind::Integer, std::string_view(digits, end - digits)));
    }

    bool put(JsonSlot slot) {
        if (m_frames.empty()) {
            m_root = slot;
            return true;
        }
        Frame& frame = m_frames.back();
        if (frame.replaceAt != npos) {
            m_pending[frame.replaceAt] = slot;
            frame.replaceAt = npos;
        } else {
            m_pending.push_back(slot);
        }
        return withinMemory();
    }

    // Checked after each value: the last growth may pass the limit, once.
    bool withinMemory() {
        const std::size_t held =
            m_document.m_pool.capacity() + (m_document.m_slots.capacity() + m_pending.capacity()) * sizeof(JsonSlot);
        if (held <= m_memoryLimit) return true;
        m_error = "JSON document needs more than " + std::to_string(m_memoryLimit) + " bytes of memory";
        m_tooLarge = true;
        return false;
    }

    bool open(JsonKind kind) {
        if (m_frames.size() == m_depthLimit) {
            m_error = "JSON nested deeper than " + std::to_string(m_depthLimit) + " levels";
            m_tooDeep = true;
            return false;
        }
        m_frames.push_back({kind, m_pending.size(), npos, nullptr});
        return true;
    }

    bool close() {
        Frame& frame = m_frames.back();
        const std::size_t slots = m_pending.size() - frame.start;
        const JsonSlot container{frame.kind, m_document.m_slots.size(),
                                 frame.kind == JsonKind::Object ? slots / 2 : slots};
        m_document.m_slots.insert(m_document.m_slots.end(), m_pending.begin() + frame.start, m_pending.end());
        m_pending.resize(frame.start);
        m_frames.pop_back();
        return put(container);
    }

    std::string_view keyText(const JsonSlot& slot) const {
        return std::string_view(m_document.m_pool).substr(slot.offset, slot.size);
    }

    std::optional<std::size_t> findMember(Frame& frame, const std::string& key) {
        const std::size_t members = (m_pending.size() - frame.start) / 2;
        if (!frame.index && members > scanLimit) {
            frame.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < members; ++i)
                frame.index->emplace(std::string(keyText(m_pending[frame.start + 2 * i])), i);
        }
        if (frame.index) {
            auto found = frame.index->find(key);
            if (found == frame.index->end()) return std::nullopt;
            return found->second;
        }
        for (std::size_t i = 0; i < members; ++i)
            if (keyText(m_pending[frame.start + 2 * i]) == key) return i;
        return std::nullopt;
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

    JsonDocument& m_document;
    std::size_t m_depthLimit;
    std::size_t m_memoryLimit;
    bool m_tooDeep = false;
    bool m_tooLarge = false;
    std::vector<JsonSlot> m_pending;
    std::vector<Frame> m_frames;
    JsonSlot m_root;
    std::string m_error;
};

JsonDocument JsonDocument::parse(std::string_view text, std::size_t depthLimit, std::size_t memoryLimit) {
    JsonDocument document;
    JsonDocumentBuilder builder(document, std::min(depthLimit, maxDepth), memoryLimit);
    const bool ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    if (builder.tooDeep()) throw JsonTooDeep(builder.error());
    if (builder.tooLarge()) throw JsonTooLarge(builder.error());
    if (!ok) throw JsonError(builder.error());
    document.m_root = builder.root();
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

std::string_view JsonValue::text() const {
    return std::string_view(m_document->m_pool).substr(m_slot.offset, m_slot.size);
}

double JsonValue::real() const { return std::bit_cast<double>(m_slot.offset); }

JsonValue JsonValue::element(std::size_t index) const {
    return {m_document, m_document->m_slots[m_slot.offset + index]};
}

std::string_view JsonValue::key(std::size_t index) const {
    return JsonValue{m_document, m_document->m_slots[m_slot.offset + 2 * index]}.text();
}

JsonValue JsonValue::memberValue(std::size_t index) const {
    return {m_document, m_document->m_slots[m_slot.offset + 2 * index + 1]};
}

std::optional<JsonValue> JsonValue::member(std::string_view name) const {
    if (!is(JsonKind::Object)) return std::nullopt;
    for (std::size_t i = 0; i < size(); ++i)
        if (key(i) == name) return memberValue(i);
    return std::nullopt;
}

std::string JsonValue::layout(std::size_t limit) const { return write(true, limit); }
std::string JsonValue::compact() const { return write(false, std::string::npos); }

std::string JsonValue::write(bool indented, std::size_t limit) const {
    std::string out;
    struct Level {
        JsonValue container;
        std::size_t next;
    };
    std::vector<Level> open;

    const auto lineBreak = [&](std::size_t depth) {
        if (!indented) return;
        out += '\n';
        out.append(2 * depth, ' ');
    };
    // Writes a scalar or an empty container whole; opens any other container.
    const auto begin = [&](const JsonValue& value) {
        switch (value.kind()) {
        case JsonKind::Null: out += "null"; break;
        case JsonKind::Boolean: out += value.boolean() ? "true" : "false"; break;
        case JsonKind::Integer: out += value.text(); break;
        case JsonKind::Real: out += formatReal(value.real()); break;
        case JsonKind::String: appendEscaped(out, value.text()); break;
        case JsonKind::Array:
        case JsonKind::Object:
            out += value.is(JsonKind::Array) ? '[' : '{';
            if (value.size() == 0) {
                out += value.is(JsonKind::Array) ? ']' : '}';
            } else {
                open.push_back({value, 0});
            }
            break;
        }
    };

    begin(*this);
    while (!open.empty()) {
        if (out.size() > limit)
            throw JsonLayoutTooLarge("JSON laid out exceeds the limit of " + std::to_string(limit) + " bytes");
        const JsonValue container = open.back().container;
        const std::size_t index = open.back().next++;
        const std::size_t depth = open.size();
        if (index == container.size()) {
            open.pop_back();
            lineBreak(depth - 1);
            out += container.is(JsonKind::Array) ? ']' : '}';
            continue;
        }
        if (index > 0) out += ',';
        lineBreak(depth);
        if (container.is(JsonKind::Object)) {
            appendEscaped(out, container.key(index));
            out += indented ? ": " : ":";
            begin(container.memberValue(index));
        } else {
            begin(container.element(index));
        }
    }
    return out;
}

}  // namespace pelnor
