// The JSON document the phone handlers read, and the layout of the files the
// service writes from it.

#include "phone/json_document.hpp"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelnor {
namespace {

using ::testing::HasSubstr;

// Parses then lays out the root; any parse failure propagates as an exception and fails the
// calling test.
std::string layoutOf(std::string_view text) { return JsonDocument::parse(text).root().layout(); }

// The layout indents by two spaces, puts ": " after keys and writes empty containers as {} or [].
// Members stay in arrival order, and a repeated key keeps its first place but takes its last
// value, even when that changes its kind.
TEST(JsonLayout, WritesEachDocumentInTheFileLayout) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"empty object", "{}", "{}"},
        {"empty array", "[]", "[]"},
        {"blanks around the document", " \r\n\t{ } \n", "{}"},
        {"members in arrival order", R"({"z":1,"a":2,"m":3})", "{\n  \"z\": 1,\n  \"a\": 2,\n  \"m\": 3\n}"},
        {"nesting", R"({"a":{"b":[1,{"c":[]},[[]]],"d":{}},"e":[{}]})",
         "{\n"
         "  \"a\": {\n"
         "    \"b\": [\n"
         "      1,\n"
         "      {\n"
         "        \"c\": []\n"
         "      },\n"
         "      [\n"
         "        []\n"
         "      ]\n"
         "    ],\n"
         "    \"d\": {}\n"
         "  },\n"
         "  \"e\": [\n"
         "    {}\n"
         "  ]\n"
         "}"},
        {"literals", R"([true,false,null])", "[\n  true,\n  false,\n  null\n]"},
        {"required escapes only", R"({"s":"q\" b\\ \b\f\n\r\t \u0001\u001F\u0000 \/ / \u007f <>&'"})",
         std::string("{\n  \"s\": \"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f\\u0000 / / \x7f <>&'\"\n}")},
        {"escaped key", R"({"a\"\n":1})", "{\n  \"a\\\"\\n\": 1\n}"},
        {"non-ASCII written as it is", R"({"é":"日本 😀 \u00e9\ud83d\ude00 \u2028"})",
         "{\n  \"é\": \"日本 😀 é😀 \u2028\"\n}"},
        {"repeated key keeps its first place and last value", R"({"a":1,"b":2,"a":3})",
         "{\n  \"a\": 3,\n  \"b\": 2\n}"},
        {"repeated key replaces a container by a scalar and back", R"({"a":{"x":[1]},"b":[2],"a":"s","b":{"y":3}})",
         "{\n  \"a\": \"s\",\n  \"b\": {\n    \"y\": 3\n  }\n}"},
        {"repeated keys only within their own object", R"({"a":{"a":1,"a":2},"b":{"a":3}})",
         "{\n  \"a\": {\n    \"a\": 2\n  },\n  \"b\": {\n    \"a\": 3\n  }\n}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layoutOf(c.input), c.expected);
    }
}

// Integers keep their digits at any size, even beyond 64 bits. A real always shows a point or an
// exponent: 12.50 becomes 12.5, and 0e5 becomes 0.0. Below 1e21 and down to 0.000001 a real is
// written in full, e.g. 1e20 as 100000000000000000000.0; outside that range it takes an exponent,
// with "+" only when positive (1e+21, 1e-7).
TEST(JsonLayout, WritesIntegersAsIntegersAndRealsInTheirShortestForm) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"1", "1"},
        {"-0", "0"},
        {"-42", "-42"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "18446744073709551616"},
        {"-123456789012345678901234567890", "-123456789012345678901234567890"},
        {"1.0", "1.0"},
        {"100.0", "100.0"},
        {"12.50", "12.5"},
        {"0.1", "0.1"},
        {"-0.0", "-0.0"},
        {"0e5", "0.0"},
        {"1e21", "1e+21"},
        {"1E+21", "1e+21"},
        {"1e20", "100000000000000000000.0"},
        {"1.5e300", "1.5e+300"},
        {"2.5E-3", "0.0025"},
        {"0.000001", "0.000001"},
        {"1e-7", "1e-7"},
        {"-1.25e-7", "-1.25e-7"},
        {"5e-324", "5e-324"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"123456789.125", "123456789.125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Each number is wrapped in an array because a document must be a single value, so the
        // expected text is an array of one element.
        EXPECT_EQ(layoutOf(std::string("[") + c.input + "]"), std::string("[\n  ") + c.expected + "\n]");
    }
}

// Random documents without reals or repeated keys, where a plain JSON
// tree's two-space dump is the expected layout.
std::string randomDocument(std::mt19937& random, int depth) {
    // Draws from the generator taken modulo n. A fixed seed in the caller makes every run produce
    // the same documents.
    const auto pick = [&](int n) { return static_cast<int>(random() % n); };
    // Builds a string from zero to five pieces. The pieces are JSON source text, so "\\\"" here is
    // the two characters \" in the document.
    const auto randomString = [&] {
        static const std::vector<std::string> pieces = {"a",       "Z",       " ",   "\\\"", "\\\\",           "\\n",
                                                        "\\u0007", "\\u001F", "é",   "😀",    "\\ud83d\\ude00", "/",
                                                        "\\/",     "\\t",     "\x7f"};
        std::string text = "\"";
        for (int i = pick(6); i > 0; --i) text += pieces[pick(static_cast<int>(pieces.size()))];
        return text + "\"";
    };
    // Below depth 0 only the scalar cases 0–4 can be drawn, which ends the recursion. Above it,
    // objects (5, 6) and arrays (7) are added.
    switch (depth > 0 ? pick(8) : pick(5)) {
    // mt19937 yields values in [0, 2^32), so subtracting 2^31 gives integers in [-2^31, 2^31 - 1]
    // and never a real.
    case 0: return std::to_string(static_cast<long long>(random()) - (1ll << 31));
    case 1: return pick(2) ? "true" : "false";
    case 2: return "null";
    case 3:
    case 4: return randomString();
    case 5:
    case 6: {
        std::string text = "{";
        const int members = pick(5);
        for (int i = 0; i < members; ++i)
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + randomDocument(random, depth - 1);
        return text + "}";
    }
    default: {
        std::string text = "[";
        const int elements = pick(5);
        for (int i = 0; i < elements; ++i) text += (i ? "," : "") + randomDocument(random, depth - 1);
        return text + "]";
    }
    }
}

// ordered_json keeps members in insertion order like the layout does. The two outputs must
// therefore agree on indentation, escaping and raw UTF-8 for each of the 300 documents.
TEST(JsonLayout, MatchesAPlainTreeDumpWhereBothApply) {
    std::mt19937 random(20240501);
    for (int round = 0; round < 300; ++round) {
        const std::string text = randomDocument(random, 5);
        SCOPED_TRACE(text);
        const JsonDocument document = JsonDocument::parse(text);
        EXPECT_EQ(document.root().layout(), nlohmann::ordered_json::parse(text).dump(2));
        EXPECT_EQ(document.root().compact(), nlohmann::ordered_json::parse(text).dump());
    }
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// JsonLayout hands out the layout through next() until it returns an empty view. The pieces must
// join to exactly layout(), none may exceed pieceSize by more than 100 KiB, and next() must stay
// empty once drained.
TEST(JsonLayout, PiecesJoinToTheLayoutAndStayNearTheirSize) {
    std::mt19937 random(20240502);
    struct Case {
        std::string name;
        std::string text;
        std::size_t pieceSize;
    };
    std::vector<Case> cases = {
        {"a long string of control characters, escaped six times its size",
         "{\"s\":\"" + repeated("\\t", 200'000) + repeated("\\u0001", 100'000) + "x\"}", 64 * 1024},
        {"a long key", "{\"" + std::string(300'000, 'k') + "\":[1,\"" + std::string(70'000, 'v') + "\"]}", 1},
        {"deep nesting", std::string(2000, '[') + "1.5" + std::string(2000, ']'), 4096},
        {"repeated keys", R"({"a":{"x":[1]},"b":[2],"a":"s","b":{"y":3}})", 1},
    };
    // Fifty random documents with a 7-byte piece size exercise cuts at many different points.
    for (int i = 0; i < 50; ++i) cases.push_back({"random " + std::to_string(i), randomDocument(random, 5), 7});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDocument document = JsonDocument::parse(c.text);
        const std::string whole = document.root().layout();
        std::string joined;
        std::size_t largest = 0;
        JsonLayout layout(document.root(), c.pieceSize);
        for (std::string_view piece = layout.next(); !piece.empty(); piece = layout.next()) {
            joined += piece;
            largest = std::max(largest, piece.size());
        }
        EXPECT_EQ(joined, whole);
        EXPECT_LE(largest, c.pieceSize + 100 * 1024);
        EXPECT_TRUE(layout.next().empty());

        // layoutSize() must equal the real length. With a limit it passes at exactly that length
        // but throws JsonLayoutTooLarge one byte below, as layout() does too.
        EXPECT_EQ(document.root().layoutSize(), whole.size());
        EXPECT_EQ(document.root().layoutSize(whole.size()), whole.size());
        EXPECT_THROW(document.root().layoutSize(whole.size() - 1), JsonLayoutTooLarge);
        EXPECT_THROW(document.root().layout(whole.size() - 1), JsonLayoutTooLarge);
    }
}

// True only when parse succeeds. Only JsonError is caught, so any other exception type escapes and
// fails the test.
bool readable(std::string_view text) {
    try {
        JsonDocument::parse(text);
        return true;
    } catch (const JsonError&) {
        return false;
    }
}

// Random documents broken in one to three places (bytes replaced, dropped or
// put in): the reader takes exactly what a strict JSON reader takes.
TEST(JsonLayout, AcceptsWhatAStrictReaderAcceptsAfterRandomDamage) {
    // The damage mixes broken escapes, stray and partial byte sequences, number fragments,
    // structural characters and partial literals.
    static const std::string damage[] = {"\\",       "\"",
                                         "\\u",      "d834",
                                         "\\udd1e",  "\x01",
                                         "\x7f",     "\xc3",
                                         "\xa9",     "\xed\xa0\x80",
                                         "\xf4\x90", "\xef\xbb\xbf",
                                         "-",        "+",
                                         ".",        "e",
                                         "E",        "0",
                                         "9",        "1e400",
                                         "1e-400",   "[",
                                         "]",        "{",
                                         "}",        ":",
                                         ",",        " ",
                                         "\t",       "\n",
                                         "t",        "nul",
                                         "x",        "/"};
    std::mt19937 random(1734270000);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = randomDocument(random, 4);
        // `at` may equal the text's size. Erase there removes nothing, and replace there appends
        // the piece, since its count is clipped to zero.
        for (int cuts = 1 + static_cast<int>(random() % 3); cuts > 0; --cuts) {
            const std::size_t at = random() % (text.size() + 1);
            const std::string& piece = damage[random() % std::size(damage)];
            switch (random() % 3) {
            case 0: text.insert(at, piece); break;
            case 1: text.erase(at, 1 + random() % 3); break;
            default: text.replace(at, 1, piece);
            }
        }
        SCOPED_TRACE(text);
        // nlohmann::json::accept checks without throwing and, by default, refuses comments. The
        // ASSERT stops at the first disagreement, with SCOPED_TRACE showing the damaged text.
        const bool strict = nlohmann::json::accept(text);
        ASSERT_EQ(readable(text), strict);
        accepted += strict;
    }
    // If damage broke nearly every document, agreement would mostly show both sides refusing; at
    // least 100 of the 3000 must still be valid.
    EXPECT_GT(accepted, 100);  // the damage left enough documents whole to compare both ways
}

// formatReal must round-trip each value exactly through from_chars.
TEST(JsonLayout, RealsReadBackToTheSameValue) {
    for (const double value : {0.1, 1.0 / 3, 2.0 / 3 * 1e-9, 6.02214076e23, -1e-300, 4.9e-324, 1e15, 123.456}) {
        const std::string text = formatReal(value);
        SCOPED_TRACE(text);
        double readBack = 0;
        std::from_chars(text.data(), text.data() + text.size(), readBack);
        EXPECT_EQ(readBack, value);
        // A point or exponent must always appear so the text reads back as a real, not an integer;
        // as 1e20 shows above, a whole value under 1e21 gets ".0".
        EXPECT_NE(text.find_first_of(".e"), std::string::npos);
    }
}

// Each message must contain the listed phrase and must not carry the "json.exception" tag. The
// last case has a NUL byte after a complete document, which counts as trailing input rather than
// the end.
TEST(JsonLayout, RefusesTextThatIsNotOneJsonValue) {
    struct Case {
        std::string input;
        const char* says;
    } cases[] = {
        {"", "unexpected end of input"},
        {"   ", "unexpected end of input"},
        {"{\"a\":1,}", "expected string literal"},
        {"{\"a\":1} x", "expected end of input"},
        {"[1][2]", "expected end of input"},
        {"{'a':1}", "invalid literal"},
        {"[01]", "parse error"},
        {"[NaN]", "invalid literal"},
        {"[1e400]", "number overflow"},
        {"[1" + std::string(400, '0') + "]", "number overflow"},
        {"[\"\\ud800\"]", "surrogate"},
        {"[\"a\xff\"]", "ill-formed UTF-8"},
        {"{\"a\":1 // note\n}", "parse error"},
        {"[\"\\udc00\"]", "surrogate U+DC00..U+DFFF must follow"},
        {"[\"\\ud800\\u0041\"]", "surrogate U+D800..U+DBFF must be followed"},
        {"[\"\\u12\"]", "must be followed by 4 hex digits"},
        {"[\"\\x\"]", "forbidden character after backslash"},
        {"[\"a\tb\"]", "control character U+0009 must be escaped; last read: '\"a<U+0009>'"},
        {"[\"abc", "missing closing quote"},
        {"[\"\xed\xa0\x80\"]", "ill-formed UTF-8"},
        {"[\"\xc0\xaf\"]", "ill-formed UTF-8"},
        {"[tru]", "invalid literal; last read: 'tru]'"},
        {"[-]", "expected digit after '-'"},
        {"[1.]", "expected digit after '.'"},
        {"[1e]", "expected '+', '-', or digit after exponent"},
        {"[.5]", "invalid literal"},
        {"[1,]", "unexpected ']'; expected '[', '{', or a literal"},
        {"{\"a\" 1}", "while parsing object separator - unexpected number literal; expected ':'"},
        {"[1 2]", "while parsing array - unexpected number literal; expected ']'"},
        {"{\n\"a\":\n  x}", "line 3, column 3"},
        {std::string("{}\0", 3), "expected end of input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        try {
            JsonDocument::parse(c.input);
            ADD_FAILURE() << "parsed";
        } catch (const JsonError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
            EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("json.exception")));
        }
    }
}

// A 100,000-character token before the bad control character must be shortened with "..." so the
// whole message stays under 400 characters.
TEST(JsonLayout, ErrorTextCutsALongTokenShort) {
    const std::string longString = "[\"" + std::string(100000, 'x') + "\x01\"]";
    try {
        JsonDocument::parse(longString);
        FAIL() << "parsed";
    } catch (const JsonError& e) {
        EXPECT_LT(std::string_view(e.what()).size(), 400u);
        EXPECT_THAT(e.what(), HasSubstr("xxx..."));
    }
}

// Exactly maxDepth levels are accepted and round-trip through compact(); one more level is
// refused.
TEST(JsonLayout, DeepNestingIsWrittenWithoutRecursionAndRefusedPastTheDepthLimit) {
    const std::size_t depth = JsonDocument::maxDepth;
    const std::string deepest = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(JsonDocument::parse(deepest).root().compact(), deepest);
    const std::string laidOut = layoutOf(std::string(2000, '[') + std::string(2000, ']'));
    EXPECT_EQ(laidOut.substr(laidOut.size() - 6), "\n  ]\n]");
    // Level i puts its opening and closing brackets on lines indented by 2i spaces. Summed over n
    // levels with the brackets and newlines, that is exactly 2·n², so 2000 levels give 8,000,000
    // bytes.
    EXPECT_EQ(laidOut.size(), 2u * 2000u * 2000u);

    const std::string tooDeep = "[" + deepest + "]";
    EXPECT_THROW(JsonDocument::parse(tooDeep), JsonError);
}

// A limit of 1,000,000 is well under this document's layout, so layout(limit) throws while
// layout() without a limit succeeds.
TEST(JsonLayout, LayoutPastItsLimitFails) {
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');  // ~9 MB laid out
    const JsonDocument document = JsonDocument::parse(deep);
    EXPECT_THROW(document.root().layout(1'000'000), JsonError);
    EXPECT_GT(document.root().layout().size(), 1'000'000u);
}

// 40 distinct keys plus repeats of k3 and k39 and one new key give 41 members. The repeats take
// new values but keep their original places, as the compact form's start and end show.
TEST(JsonLayout, LargeObjectsFindRepeatedKeys) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k3\":\"again\",\"k39\":[],\"new\":true}";
    const JsonDocument document = JsonDocument::parse(text);
    const JsonValue root = document.root();
    EXPECT_EQ(root.size(), 41u);
    EXPECT_EQ(root.member("k3")->text(), "again");
    EXPECT_TRUE(root.member("k39")->is(JsonKind::Array));
    EXPECT_EQ(root.member("k2")->text(), "2");
    EXPECT_FALSE(root.member("k40"));
    const std::string compact = root.compact();
    EXPECT_THAT(compact, ::testing::StartsWith(R"({"k0":0,"k1":1,"k2":2,"k3":"again","k4":4,)"));
    EXPECT_THAT(compact, ::testing::EndsWith(R"("k38":38,"k39":[],"new":true})"));
}

// The big integer keeps its digits through text(). 1e-400 underflows to 0.0 and is accepted,
// whereas 1e400 is refused as an overflow in the error test.
TEST(JsonLayout, ReadsEachKindOfValue) {
    const JsonDocument document = JsonDocument::parse(
        R"({"n":null,"t":true,"f":false,"i":-12,"big":123456789012345678901234567890,"r":2.5,"tiny":1e-400,)"
        R"("s":"a\u00e9","a":[1,[2],{"x":3}],"o":{"y":[]}})");
    const JsonValue root = document.root();
    EXPECT_TRUE(root.member("n")->is(JsonKind::Null));
    EXPECT_TRUE(root.member("t")->boolean());
    EXPECT_FALSE(root.member("f")->boolean());
    EXPECT_EQ(root.member("i")->text(), "-12");
    EXPECT_EQ(root.member("big")->text(), "123456789012345678901234567890");
    EXPECT_EQ(root.member("r")->real(), 2.5);
    EXPECT_EQ(root.member("tiny")->real(), 0.0);
    EXPECT_EQ(root.member("s")->text(), "a\u00e9");

    const JsonValue array = *root.member("a");
    ASSERT_EQ(array.size(), 3u);
    std::vector<std::string> elements;
    for (const JsonValue element : array.elements()) elements.push_back(element.compact());
    EXPECT_THAT(elements, ::testing::ElementsAre("1", "[2]", R"({"x":3})"));
    EXPECT_EQ(root.member("o")->size(), 1u);
    // elements() yields nothing for an object even though it has one member, and member() on an
    // array finds nothing.
    EXPECT_TRUE(root.member("o")->elements().begin() == root.member("o")->elements().end());
    EXPECT_FALSE(array.member("x"));
}

// The third argument caps the reader's memory. Half the text's size (about 100 KB of the roughly
// 200 KB text) throws JsonTooLarge, while twice its size reads all 100001 elements.
TEST(JsonLayout, ReadingPastTheMemoryLimitIsRefused) {
    std::string text = "[";
    for (int i = 0; i < 100000; ++i) text += "1,";
    text += "1]";
    EXPECT_THROW(JsonDocument::parse(text, JsonDocument::maxDepth, text.size() / 2), JsonTooLarge);
    EXPECT_EQ(JsonDocument::parse(text, JsonDocument::maxDepth, 2 * text.size()).root().size(), 100001u);
}

#ifndef _WIN32  // POSIX locales, made with localedef
// The window's process takes the desktop's locale, whose decimal separator
// may be a comma; a real must still be written with its point.
TEST(JsonLayout, RealsKeepTheirPointUnderADecimalCommaLocale) {
    // The locale is built into a temporary folder, and LOCPATH points there only while newlocale
    // loads it.
    const std::string locales = ::testing::TempDir() + "json_layout_locales";
    std::filesystem::create_directories(locales);
    const std::string make = "localedef -i de_DE -f UTF-8 " + locales + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no German locale can be made here";
    ::setenv("LOCPATH", locales.c_str(), 1);
    const locale_t german = ::newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(german);
    // uselocale changes only this thread's locale, and the earlier one is restored before the
    // checks so a failure cannot leave it set.
    const locale_t before = ::uselocale(german);
    const std::string compact = JsonDocument::parse(R"({"a":[1.5,-0.25,2e3,7]})").root().compact();
    ::uselocale(before);
    ::freelocale(german);
    // The comma locale must not leak in: 1.5 keeps its point, 2e3 becomes 2000.0, and 7 stays an
    // integer.
    EXPECT_EQ(compact, R"({"a":[1.5,-0.25,2000.0,7]})");
}
#endif

// compact() drops all blanks between tokens but keeps those inside strings, and normalises 2.50 to
// 2.5 as the layout does.
TEST(JsonLayout, CompactFormHasNoBlanks) {
    EXPECT_EQ(JsonDocument::parse(R"( { "a" : [ 1 , 2.50 , { } ] , "b" : "x y" } )").root().compact(),
              R"({"a":[1,2.5,{}],"b":"x y"})");
}

// é and 日 are one UTF-16 unit each, while 😀 lies outside the Basic Multilingual Plane and takes a
// surrogate pair, so "😀a" counts 3.
TEST(JsonLayout, CountsUtf16CodeUnits) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("é日"), 2u);
    EXPECT_EQ(utf16Length("😀a"), 3u);
}

}  // namespace
}  // namespace pelnor
