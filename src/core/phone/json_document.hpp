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
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// One value inside a document; valid while the document lives. Containers
// are read in order: counting, iterating and finding a member each take a
// pass over the container.
class JsonValue {
public:
    class Elements;

    JsonKind kind() const;
    bool is(JsonKind kind) const { return this->kind() == kind; }

    // String: the text; Integer: its decimal digits.
    std::string_view text() const;
    bool boolean() const;
    double real() const;

    // Elements of an array, distinct keys of an object, 0 for the rest.
    std::size_t size() const;
    // An array's elements in order; none for other kinds.
    Elements elements() const;
    // An object's member; a key sent twice gives its last value.
    std::optional<JsonValue> member(std::string_view key) const;

    // The value in the file layout (two-space indentation), or compact (no
    // blanks, no line breaks). Indentation grows with depth, so the layout
    // of a small but deep document can be huge: past `limit` bytes it throws
    // JsonLayoutTooLarge. JsonLayout writes it in pieces instead.
    std::string layout(std::size_t limit = std::string::npos) const;
    std::string compact() const;
    // The size of layout(), counted piece by piece (nothing but a piece is
    // held); past `limit` bytes it throws JsonLayoutTooLarge, as soon as it
    // gets there.
    std::size_t layoutSize(std::size_t limit = std::string::npos) const;

private:
    friend class JsonDocument;
    friend class JsonLayout;
    friend class JsonWriter;
    JsonValue(const JsonDocument* document, std::size_t at) : m_document(document), m_at(at) {}
    std::string write(bool indented, std::size_t limit) const;

    const JsonDocument* m_document;
    std::size_t m_at;  // where the value starts in the document's tape
};

class JsonValue::Elements {
public:
    class iterator {
    public:
        JsonValue operator*() const { return {m_document, m_at}; }
        iterator& operator++();
        bool operator==(const iterator& other) const { return m_at == other.m_at; }

    private:
        friend class Elements;
        iterator(const JsonDocument* document, std::size_t at) : m_document(document), m_at(at) {}
        const JsonDocument* m_document;
        std::size_t m_at;
    };
    iterator begin() const { return {m_document, m_first}; }
    iterator end() const { return {m_document, m_end}; }

private:
    friend class JsonValue;
    Elements(const JsonDocument* document, std::size_t first, std::size_t end)
        : m_document(document), m_first(first), m_end(end) {}
    const JsonDocument* m_document;
    std::size_t m_first;
    std::size_t m_end;
};

class JsonWriter;

// The file layout of a value (see JsonValue::layout) in pieces of about
// `pieceSize` bytes, so that a layout far larger than its document never has
// to be held whole: a long string is cut into parts, and a piece passes its
// size by less than a step (at most about 100 KiB). Valid while the
// document lives.
class JsonLayout {
public:
    static constexpr std::size_t defaultPieceSize = 1024 * 1024;

    explicit JsonLayout(const JsonValue& value, std::size_t pieceSize = defaultPieceSize);
    ~JsonLayout();
    JsonLayout(const JsonLayout&) = delete;
    JsonLayout& operator=(const JsonLayout&) = delete;

    // The next piece, valid until the next call; empty once all is written.
    std::string_view next();

private:
    std::unique_ptr<JsonWriter> m_writer;
    std::size_t m_pieceSize;
    std::string m_piece;
};

// The document is one byte tape in reading order: each value is a tag byte,
// then a length and its text for numbers, strings and keys; a container is
// its opening tag, its children (an object's as key, value, key, value...)
// and an end tag. It takes about as many bytes as the JSON text it came
// from, never many times more, whatever the text holds.
class JsonDocument {
public:
    // Deeper nesting is refused: every open level costs memory while reading.
    static constexpr std::size_t maxDepth = 10000;

    // Throws JsonError for text that is not exactly one JSON value (RFC
    // 8259; blanks around it and a byte order mark before it allowed), with
    // the line and column where reading stopped; JsonTooDeep for one that nests deeper than
    // `depthLimit` (at most maxDepth), JsonTooLarge as soon as reading it
    // would take more than `memoryLimit` bytes.
    static JsonDocument parse(std::string_view text, std::size_t depthLimit = maxDepth,
                              std::size_t memoryLimit = static_cast<std::size_t>(-1));

    JsonValue root() const { return {this, 0}; }
    // The memory the document holds.
    std::size_t memory() const { return m_tape.capacity(); }

private:
    friend class JsonValue;
    friend class JsonWriter;
    std::string m_tape;
};

// What a kind of value is called in failure texts: "an array", "a number", ...
std::string_view describeKind(JsonKind kind);

// The shortest decimal form that reads back to `value`, with a point or an
// exponent: plain digits from 1e-6 up to below 1e21, exponent form beyond.
std::string formatReal(double value);

// Number of UTF-16 code units of UTF-8 text.
std::size_t utf16Length(std::string_view utf8);

}  // namespace pelnor
