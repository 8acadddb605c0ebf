#pragma once
// A JSON document kept as the phone sent it, and written back in the layout
// of the files the service saves.
//
// Reading keeps what a plain JSON tree would lose: members stay in arrival
// order, a key sent twice keeps its first place and its last value, and an
// integer beyond 64 bits stays an integer (its digits are kept as text; one
// beyond the range of a double, over 309 digits, is refused as an overflow).
// Writing never recurses, so a deeply nested document cannot exhaust the
// stack.
//
// Layout: two spaces per level, one member or element per line, "{}" and
// "[]" for empty containers, no final line break; in strings only '"', '\'
// and control characters are escaped (\b \t \n \f \r, else \u00xx in lower
// case); integers as decimal integers; reals in the shortest form that reads
// back to the same value, always with a point or an exponent (1.0, 0.1,
// 1e+21, 1e-7, -0.0).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

// Text that is not JSON. what() says where and why.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that nests deeper than its reader allows.
class JsonTooDeep : public JsonError {
public:
    using JsonError::JsonError;
};

// A document that would take more memory than its reader allows.
class JsonTooLarge : public JsonError {
public:
    using JsonError::JsonError;
};

// A layout that would pass its limit.
class JsonLayoutTooLarge : public JsonError {
public:
    using JsonError::JsonError;
};

class JsonDocument;

enum class JsonKind : std::uint8_t { Null, Boolean, Integer, Real, String, Array, Object };

// How a document stores one value.
struct JsonSlot {
    JsonKind kind = JsonKind::Null;
    std::uint64_t offset = 0;  // in the text pool, or of the first child slot, or a real's bits
    std::uint64_t size = 0;    // text length, or number of elements/members, or a boolean
};

// One value inside a document; valid while the document lives.
class JsonValue {
public:
    JsonKind kind() const { return m_slot.kind; }
    bool is(JsonKind kind) const { return m_slot.kind == kind; }

    // String: the text; Integer: its decimal digits.
    std::string_view text() const;
    bool boolean() const { return m_slot.size != 0; }
    double real() const;

    // Elements of an array, members of an object.
    std::size_t size() const { return isContainer() ? m_slot.size : 0; }
    JsonValue element(std::size_t index) const;
    std::string_view key(std::size_t index) const;   // of an object's member
    JsonValue memberValue(std::size_t index) const;  // of an object's member
    std::optional<JsonValue> member(std::string_view key) const;

    // The value in the file layout (two-space indentation), or compact (no
    // blanks, no line breaks). Indentation grows with depth, so the layout
    // of a small but deep document can be huge: past `limit` bytes it throws
    // JsonLayoutTooLarge.
    std::string layout(std::size_t limit = std::string::npos) const;
    std::string compact() const;

private:
    friend class JsonDocument;
    JsonValue(const JsonDocument* document, JsonSlot slot) : m_document(document), m_slot(slot) {}
    bool isContainer() const { return m_slot.kind == JsonKind::Array || m_slot.kind == JsonKind::Object; }
    std::string write(bool indented, std::size_t limit) const;

    const JsonDocument* m_document;
    JsonSlot m_slot;
};

class JsonDocument {
public:
    // Deeper nesting is refused: every open level costs memory while reading.
    static constexpr std::size_t maxDepth = 10000;

    // Throws JsonError for text that is not exactly one JSON value (blanks
    // around it allowed), JsonTooDeep for one that nests deeper than
    // `depthLimit` (at most maxDepth), JsonTooLarge soon after the document
    // takes more than `memoryLimit` bytes (its texts and slots; a document
    // of many small values takes many times its text).
    static JsonDocument parse(std::string_view text, std::size_t depthLimit = maxDepth,
                              std::size_t memoryLimit = static_cast<std::size_t>(-1));

    JsonValue root() const { return {this, m_root}; }

private:
    friend class JsonValue;
    friend class JsonDocumentBuilder;
    std::string m_pool;             // texts of strings, keys and integers
    std::vector<JsonSlot> m_slots;  // children of containers; an object's as key, value, key, value...
    JsonSlot m_root;
};

// What a kind of value is called in failure texts: "an array", "a number", ...
std::string_view describeKind(JsonKind kind);

// The shortest decimal form that reads back to `value`, with a point or an
// exponent: plain digits from 1e-6 up to below 1e21, exponent form beyond.
std::string formatReal(double value);

// Number of UTF-16 code units of UTF-8 text.
std::size_t utf16Length(std::string_view utf8);

}  // namespace pelnor
