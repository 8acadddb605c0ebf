// Reading posted texts: decoding by the request's charset, the lenient URI
// reading of a text with a link, and the text form of WebSocket messages.

#include "messages/message_text.hpp"
#include "messages/uri_reference.hpp"
#include "text/charset.hpp"
#include "text/utf8.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelnor {
namespace {

using ::testing::HasSubstr;

// Each case pairs raw bytes and an optional Content-Type with the UTF-8 text that decodeBody must
// return. No header, a non-text type, a charset it does not know and a bare "text/plain;" all
// leave the bytes read as UTF-8. ISO-8859-1 written quoted, without a space, after another
// parameter or as iso_8859-1 turns each byte into its UTF-8 form, so 0xE9 becomes C3 A9 and 0xFF
// becomes C3 BF. The last case keeps an embedded NUL, so its length must come from the std::string
// and not from a C string.
TEST(DecodeBody, DecodesByTheNamedCharset) {
    struct Case {
        std::string bytes;
        std::optional<std::string> contentType;
        std::string text;
    } cases[] = {
        {"plain", std::nullopt, "plain"},
        {"caf\xc3\xa9", std::nullopt, "caf\xc3\xa9"},
        {"caf\xc3\xa9", "text/plain; charset=utf-8", "caf\xc3\xa9"},
        {"caf\xe9", "text/plain; charset=ISO-8859-1", "caf\xc3\xa9"},
        {"caf\xe9", "text/plain;charset=\"latin1\"", "caf\xc3\xa9"},
        {"\xff", "text/plain; format=flowed; charset=iso_8859-1", "\xc3\xbf"},
        {"abc", "text/plain; charset=US-ASCII", "abc"},
        {"caf\xc3\xa9", "text/plain; charset=klingon", "caf\xc3\xa9"},  // unknown set: UTF-8
        {"caf\xc3\xa9", "application/json", "caf\xc3\xa9"},
        {"", "text/plain;", ""},
        {std::string("a\0b", 3), std::nullopt, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        // The table repeats byte strings under different headers, so the trace names both the
        // header, or "(none)", and the bytes.
        SCOPED_TRACE(c.contentType.value_or("(none)") + " / " + c.bytes);
        EXPECT_EQ(decodeBody(c.bytes, c.contentType), c.text);
    }
}

// Each case must throw a DecodeError whose message holds the expected text. Offsets count bytes
// from the start of the body: "caf\xe9" fails at 3 as Unfinished when the end cuts the sequence,
// and as Invalid when a '!' follows it. A malformed media type fails with "Invalid media type"
// whatever the body is: no slash, an empty header, a parameter without '=', an unclosed quote, or
// a list of types.
TEST(DecodeBody, RefusesWhatIsNotTextInItsCharset) {
    struct Case {
        std::string bytes;
        std::optional<std::string> contentType;
        const char* failure;
    } cases[] = {
        {"caf\xe9", std::nullopt, "Unfinished UTF-8 sequence at offset 3"},
        {"caf\xe9!", std::nullopt, "Invalid UTF-8 sequence at offset 3"},
        {"\xc0\xaf", std::nullopt, "Invalid UTF-8 byte at offset 0"},              // overlong
        {"\xed\xa0\x80", std::nullopt, "Invalid UTF-8 sequence at offset 0"},      // surrogate
        {"\xf4\x90\x80\x80", std::nullopt, "Invalid UTF-8 sequence at offset 0"},  // past U+10FFFF
        {"\x80", "text/plain; charset=utf-8", "Invalid UTF-8 byte at offset 0"},
        {"caf\xe9", "text/plain; charset=us-ascii", "Invalid US-ASCII byte 0xE9 at offset 3"},
        {"hi", "text plain", "Invalid media type"},
        {"hi", "", "Invalid media type"},
        {"hi", "text/plain; charset", "Invalid media type"},
        {"hi", "text/plain; charset=\"utf-8", "Invalid media type"},
        {"hi", "text/plain, text/html", "Invalid media type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType.value_or("(none)") + " / " + c.bytes);
        try {
            decodeBody(c.bytes, c.contentType);
            // ADD_FAILURE rather than FAIL, because FAIL returns from the test and would skip the
            // remaining cases; an exception of any other type still escapes the loop and fails the
            // test.
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.failure));
        }
    }
}

// The one reading of UTF-8: a well-formed sequence's length, or the start of
// an ill-formed one that a lossy reading replaces once.
TEST(Utf8, ReadsSequencesAndTheirLongestWellFormedStarts) {
    // For an ill-formed start, length is the longest prefix that could still begin a well-formed
    // sequence. "\xf0\x9f\x98" gives 3 because the end cuts it, and "\xe2\x82A" gives 2 because
    // 'A' is no continuation byte. Overlong, surrogate and out-of-range leads give 1, because
    // their second byte already rules them out.
    struct Case {
        std::string bytes;
        std::size_t length;
        bool wellFormed;
    } cases[] = {
        {"a", 1, true},
        {"\xc3\xa9", 2, true},
        {"\xe2\x82\xac", 3, true},
        {"\xf0\x9f\x98\x80", 4, true},
        {"\xf4\x8f\xbf\xbf", 4, true},  // U+10FFFF
        {"\xc3", 1, false},             // cut by the end
        {"\xf0\x9f\x98", 3, false},
        {"\xe2\x82"
         "A",
         2, false},              // broken by the byte after
        {"\x80", 1, false},      // a stray continuation
        {"\xc0\xaf", 1, false},  // overlong
        {"\xe0\x80\x80", 1, false},
        {"\xed\xa0\x80", 1, false},      // a surrogate
        {"\xf4\x90\x80\x80", 1, false},  // past U+10FFFF
        {"\xff", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const Utf8Sequence sequence = utf8SequenceAt(c.bytes, 0);
        EXPECT_EQ(sequence.length, c.length);
        EXPECT_EQ(sequence.wellFormed, c.wellFormed);
    }
    // Each code point sits on one side of a step in encoded length (0x7F/0x80, 0x7FF/0x800,
    // 0xFFFF/0x10000) or at the top, 0x10FFFF. What appendUtf8 writes must match utf8Length and
    // read back as one well-formed sequence covering every byte.
    for (const std::uint32_t codePoint :
         {0x41u, 0x7fu, 0x80u, 0xe9u, 0x7ffu, 0x800u, 0x20acu, 0xffffu, 0x10000u, 0x1f600u, 0x10ffffu}) {
        SCOPED_TRACE(codePoint);
        std::string bytes;
        appendUtf8(bytes, codePoint);
        EXPECT_EQ(bytes.size(), utf8Length(codePoint));
        EXPECT_EQ(utf8SequenceAt(bytes, 0).length, bytes.size());
        EXPECT_TRUE(utf8SequenceAt(bytes, 0).wellFormed);
    }
    std::string e;
    appendUtf8(e, 0xe9);
    EXPECT_EQ(e, "\xc3\xa9");
    // appendUtf8 appends: the second call leaves the two bytes of the first in place.
    appendUtf8(e, 0x1f600);
    EXPECT_EQ(e, "\xc3\xa9\xf0\x9f\x98\x80");
}

// The whole text becomes one reference; no link is searched for inside it. The scheme is
// lowercased but the host keeps its case, and spaces and non-ASCII bytes become escapes, so C3 A9
// turns into %C3%A9. An existing escape such as %41 stays. A second '#' inside the fragment is
// escaped as %23, while the first still starts the fragment.
TEST(ParseUriReference, TakesTheWholeTextLeniently) {
    struct Case {
        const char* text;
        const char* normal;
    } cases[] = {
        {"https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
        {"HTTPS://Example.com", "https://Example.com"},
        {"see https://example.com now", "see%20https://example.com%20now"},
        {"https://example.com/a b", "https://example.com/a%20b"},
        {"http://[::1]:8080/x", "http://[::1]:8080/x"},
        {"http://user:pw@host:/p", "http://user:pw@host:/p"},
        {"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
        {"https://example.com/%41#x#y", "https://example.com/%41#x%23y"},
        {"mailto:me@example.com?body=http://x", "mailto:me@example.com?body=http://x"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseUriReference(c.text), c.normal) << c.text;
}

TEST(ParseUriReference, FailsOnlyOnStructuralFaults) {
    struct Case {
        const char* text;
        const char* failure;
    } cases[] = {
        {"http://[::1/path", "Unterminated IPv6 address at character 8"},
        {"http://[zz]/", "Invalid IPv6 address"},
        {"http://[::1]x/", "Invalid character after IPv6 address"},
        {"http://host:8o8o/", "Invalid port at character 14"},
        {"https://example.com/%zz", "Invalid percent escape at character 21"},
        {"100% sure: https://example.com", "Invalid percent escape"},
        {"https://example.com/%4", "Invalid percent escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseUriReference(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const UriError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.failure));
        }
    }
}

// A binary message is shown as its byte values in decimal inside brackets, each byte read as
// unsigned, so 0xFF shows as 255. No bytes give "[]", and text messages come back unchanged. The
// (pointer, 2) constructor is needed because the leading NUL would end a C string.
TEST(MessageAsText, ShowsBinaryMessagesAsTheirBytes) {
    EXPECT_EQ(messageAsText("hi", false), "hi");
    EXPECT_EQ(messageAsText("hi", true), "[104, 105]");
    EXPECT_EQ(messageAsText("", true), "[]");
    EXPECT_EQ(messageAsText(std::string("\x00\xff", 2), true), "[0, 255]");
}

}  // namespace
}  // namespace pelnor
