#pragma once
// The byte tape a JsonDocument is kept in; shared by its reader and its
// readers' accessors, used nowhere else.
//
// Each value is a tag byte, then for numbers, strings and keys a length and
// the text; a container is its opening tag, its children (an object's as
// key, value, key, value...) and an End tag. A text-carrying tag keeps a
// short length in its high four bits; `longText` there means the length
// follows as a base-128 number, low bits first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelnor::json_tape {

enum Tag : std::uint8_t {
    Null,
    False,
    True,
    Integer,       // decimal digits
    Real,          // the number as sent, read back exactly
    RealBits,      // the eight bytes of a real whose text does not read back alone
    String,        // UTF-8 text
    Key,           // an object member's key, UTF-8 text
    Array,         // children, then End
    Object,        // key, value, key, value..., then End
    RepeatedKeys,  // an Object in which some key comes more than once
    End,
};
constexpr unsigned longText = 15;

inline bool carriesText(Tag tag) { return tag == Integer || tag == Real || tag == String || tag == Key; }
inline bool opens(Tag tag) { return tag == Array || tag == Object || tag == RepeatedKeys; }

// The tag and length of a text-carrying value; its text follows.
inline void appendHeader(std::string& tape, Tag tag, std::size_t length) {
    if (length < longText) {
        tape += static_cast<char>(tag | length << 4);
        return;
    }
    tape += static_cast<char>(tag | longText << 4);
    for (; length >= 0x80; length >>= 7) tape += static_cast<char>(0x80 | (length & 0x7f));
    tape += static_cast<char>(length);
}

struct Header {
    Tag tag;
    std::size_t length;   // of the text or bits
    std::size_t payload;  // where they start, or the first child
};

inline Header readHeader(std::string_view tape, std::size_t at) {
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

inline std::string_view textAt(std::string_view tape, std::size_t at) {
    const Header header = readHeader(tape, at);
    return tape.substr(header.payload, header.length);
}

}  // namespace pelnor::json_tape
