// What a download answers to Range and If-Range (RFC 9110), and how it
// names its file (RFC 6266), on the pure rules.

#include "http/byte_range.hpp"
#include "http/attachment.hpp"
#include "http/response.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace pelnor {
namespace {

using Kind = RangeAnswer::Kind;

struct RangeCase {
    std::optional<std::string_view> field;
    std::uint64_t size;
    RangeAnswer answer;
    std::string_view contentRange;  // of a Partial or Unsatisfiable answer
};

RangeAnswer partial(std::uint64_t first, std::uint64_t length) { return {Kind::Partial, {first, length}}; }
constexpr RangeAnswer whole{};
constexpr RangeAnswer unsatisfiable{Kind::Unsatisfiable, {}};

TEST(ByteRange, AnswersEachFormAsTheRfcSays) {
    const RangeCase cases[] = {
        {std::nullopt, 1000, whole, ""},
        {"bytes=0-499", 1000, partial(0, 500), "bytes 0-499/1000"},
        {"bytes=500-999", 1000, partial(500, 500), "bytes 500-999/1000"},
        {"bytes=500-", 1000, partial(500, 500), "bytes 500-999/1000"},      // open-ended
        {"bytes=-500", 1000, partial(500, 500), "bytes 500-999/1000"},      // suffix
        {"bytes=-5000", 1000, partial(0, 1000), "bytes 0-999/1000"},        // suffix past the start
        {"bytes=0-0", 1000, partial(0, 1), "bytes 0-0/1000"},               // the first byte
        {"bytes=999-999", 1000, partial(999, 1), "bytes 999-999/1000"},     // the last byte
        {"bytes=900-5000", 1000, partial(900, 100), "bytes 900-999/1000"},  // end past the end: cut
        {"bytes=0-18446744073709551615", 1000, partial(0, 1000), "bytes 0-999/1000"},
        {"bytes=0-99999999999999999999999", 1000, partial(0, 1000), "bytes 0-999/1000"},  // saturates
        {"BYTES=10-19", 1000, partial(10, 10), "bytes 10-19/1000"},  // the unit's case does not matter
        {" bytes=10-19 ", 1000, partial(10, 10), "bytes 10-19/1000"},
        {"bytes= 10-19 ,", 1000, partial(10, 10), "bytes 10-19/1000"},  // empty list elements do not count
        {"bytes=1000-", 1000, unsatisfiable, "bytes */1000"},           // starts at the end
        {"bytes=5000-6000", 1000, unsatisfiable, "bytes */1000"},
        {"bytes=-0", 1000, unsatisfiable, "bytes */1000"},  // an empty suffix
        {"bytes=0-1,5-6", 1000, whole, ""},                 // several ranges: the whole, in one piece
        {"bytes=0-1, 2000-3000", 1000, whole, ""},
        {"bytes=5-1", 1000, whole, ""},  // last before first: the field is ignored
        {"bytes=abc", 1000, whole, ""},
        {"bytes=1-2-3", 1000, whole, ""},
        {"bytes=-", 1000, whole, ""},
        {"bytes=+1-2", 1000, whole, ""},
        {"bytes=", 1000, whole, ""},
        {"bytes 0-1", 1000, whole, ""},
        {"items=0-1", 1000, whole, ""},  // another unit
        {"", 1000, whole, ""},
        {"bytes=0-0", 0, whole, ""},  // an empty file is answered whole
        {"bytes=-1", 0, whole, ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.field ? std::string(*c.field) : "(none)");
        const RangeAnswer answer = answerRange(c.field, c.size);
        EXPECT_EQ(answer, c.answer);
        if (answer.kind != Kind::Whole) {
            EXPECT_EQ(contentRange(answer, c.size), c.contentRange);
        }
    }
}

TEST(ByteRange, IfRangeHoldsOnlyForTheCurrentValidatorExactly) {
    const std::string etag = "\"3e8-17f-0123abcd\"";
    const std::string date = "Tue, 14 Nov 2023 22:13:20 GMT";
    const struct {
        std::optional<std::string_view> ifRange;
        bool holds;
    } cases[] = {
        {std::nullopt, true},
        {"\"3e8-17f-0123abcd\"", true},
        {" \"3e8-17f-0123abcd\" ", true},
        {"\"3e8-180-0123abcd\"", false},    // another version of the file
        {"W/\"3e8-17f-0123abcd\"", false},  // a weak tag never holds
        {"Tue, 14 Nov 2023 22:13:20 GMT", true},
        {"Tue, 14 Nov 2023 22:13:21 GMT", false},
        {"Wed, 15 Nov 2023 22:13:20 GMT", false},  // a later date is no match either
        {"garbage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ifRange ? std::string(*c.ifRange) : "(none)");
        EXPECT_EQ(ifRangeHolds(c.ifRange, etag, date), c.holds);
    }
}

TEST(ByteRange, DatesAreImfFixdates) {
    EXPECT_EQ(httpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(httpDate(1'700'000'000), "Tue, 14 Nov 2023 22:13:20 GMT");
    EXPECT_EQ(httpDate(951'782'400), "Tue, 29 Feb 2000 00:00:00 GMT");
}

TEST(Attachment, NamesTheFileInAsciiAndWholeInUtf8) {
    const struct {
        std::string_view name;
        std::string_view disposition;
    } cases[] = {
        {"report.pdf", "attachment; filename=\"report.pdf\"; filename*=UTF-8''report.pdf"},
        {"my report (1).pdf", "attachment; filename=\"my report (1).pdf\"; filename*=UTF-8''my%20report%20%281%29.pdf"},
        {"Grüße €.txt", "attachment; filename=\"Gr__e _.txt\"; filename*=UTF-8''Gr%C3%BC%C3%9Fe%20%E2%82%AC.txt"},
        {"a\"b\\c%d;e.txt", "attachment; filename=\"a_b_c_d;e.txt\"; filename*=UTF-8''a%22b%5Cc%25d%3Be.txt"},
        {"line\r\nbreak", "attachment; filename=\"line__break\"; filename*=UTF-8''line%0D%0Abreak"},
        {"", "attachment; filename=\"download\"; filename*=UTF-8''download"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(attachmentDisposition(c.name), c.disposition);
    }
}

}  // namespace
}  // namespace pelnor
