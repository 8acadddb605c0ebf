// The diagnostic log's own rules: remote text bounded and escaped, and
// repeated lines about one peer folded.

#include "log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;

struct Captured {
    std::vector<std::string> lines;
    Log log{[this](std::string_view line) { lines.emplace_back(line); },
            [this](std::string_view line) { lines.emplace_back(line); }};
};

TEST(Log, ALineCarriesAtMostAKilobyteOfItsTextThenItsLength) {
    const std::string euro = "\xe2\x82\xac";  // three bytes
    struct Case {
        const char* name;
        std::string text;
        std::string line;
    } cases[] = {
        {"short", "Received from client: hi", "Received from client: hi"},
        {"exactly the bound", std::string(1024, 'a'), std::string(1024, 'a')},
        {"one byte more", std::string(1025, 'a'), std::string(1024, 'a') + "\xe2\x80\xa6 (1025 bytes)"},
        {"a megabyte", std::string(1 << 20, 'a'), std::string(1024, 'a') + "\xe2\x80\xa6 (1048576 bytes)"},
        {"a character across the bound", std::string(1023, 'a') + euro,
         std::string(1023, 'a') + "\xe2\x80\xa6 (1026 bytes)"},
        {"controls escaped after the cut", std::string(1020, 'a') + "\n\n\n\n\n\n",
         std::string(1020, 'a') + "\\n\\n\\n\\n\xe2\x80\xa6 (1026 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Captured captured;
        captured.log.line(c.text);
        captured.log.report(c.text);
        EXPECT_THAT(captured.lines, ElementsAre(c.line, c.line));
    }
}

// Five lines a second of one kind from one address; the next that goes out
// says how many were left out. Other addresses and other kinds are apart.
TEST(Log, RepeatedLinesAboutOnePeerAreFolded) {
    Captured captured;
    for (int i = 0; i < 50; ++i) captured.log.peerLine("Sent response", "10.0.0.2", "Sent response to 10.0.0.2");
    captured.log.peerLine("Sent response", "10.0.0.3", "Sent response to 10.0.0.3");
    captured.log.peerReport("not UTF-8", "10.0.0.2", "Datagram from 10.0.0.2 is not UTF-8");
    EXPECT_EQ(std::count(captured.lines.begin(), captured.lines.end(), "Sent response to 10.0.0.2"), 5);
    EXPECT_EQ(captured.lines.size(), 7u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    captured.log.peerLine("Sent response", "10.0.0.2", "Sent response to 10.0.0.2");
    EXPECT_EQ(captured.lines.back(), "Sent response to 10.0.0.2 (and 45 more like it)");
}

}  // namespace
}  // namespace pelnor::test
