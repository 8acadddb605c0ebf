// Which received links open on their own: the hosts that lead to this
// computer in every spelling a browser reads, links that name a user, and
// the pause between two links of one sender.

#include "messages/link_opening.hpp"
#include "messages/uri_reference.hpp"

#include <gtest/gtest.h>

namespace pelnor::test {
namespace {

const ThisComputer computer{{"192.168.1.20", "fd00::20"}, "Desk"};

Sender paired(std::string address) { return {std::move(address), "Pixel"}; }

TEST(LinkOpening, OpensOnlyLinksToAnotherComputerWithoutAUser) {
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {
        {"https://example.com/a", true},
        {"http://192.168.1.21:8080/", true},
        {"http://[fd00::21]/", true},
        {"http://m\xc3\xbcnchen.example/", true},
        {"http://127.0.0.1.example/", true},
        {"http://localhost.example/", true},
        {"http://desk.example/", true},
        {"http://example.com/?u=user@host", true},
        {"http://example.com/#@127.0.0.1", true},
        {"http://1.2.3.4/", true},
        // Loopback and the unspecified address, in every form a browser reads as them.
        {"http://127.0.0.1/", false},
        {"http://127.1.2.3:9000/x", false},
        {"http://127.1/", false},
        {"http://2130706433/", false},
        {"http://0x7f.1/", false},
        {"http://0x7F000001/", false},
        {"http://0177.0.0.1/", false},
        {"http://017700000001/", false},
        {"http://127.0.0.1./", false},
        {"http://%31%32%37.0.0.1/", false},
        {"http://\xef\xbc\x91\xef\xbc\x92\xef\xbc\x97\xe3\x80\x82\xef\xbc\x90\xef\xbc\x8e\xef\xbc\x90.1/", false},
        {"http://0.0.0.0/", false},
        {"http://0/", false},
        {"http://[::1]/", false},
        {"http://[0:0:0:0:0:0:0:1]:80/", false},
        {"http://[::]/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://[::ffff:7f00:1]/", false},
        {"http://[::ffff:c0a8:114]/", false},
        {"http://[fe80::1%25eth0]/", false},
        // Names of this computer.
        {"http://localhost/", false},
        {"http://LOCALHOST:631/admin", false},
        {"http://localhost./", false},
        {"http://printer.localhost/", false},
        {"http://local\xc2\xadhost/", false},
        {"http://"
         "\xef\xbd\x8c\xef\xbd\x8f\xef\xbd\x83\xef\xbd\x81\xef\xbd\x8c\xef\xbd\x88\xef\xbd\x8f\xef\xbd\x93\xef\xbd\x94"
         "/",
         false},
        {"http://desk/", false},
        {"http://Desk.local/", false},
        // The addresses of its interfaces.
        {"http://192.168.1.20/", false},
        {"http://3232235796/", false},
        {"http://[fd00::20]:8080/", false},
        {"http://[FD00:0::20]/", false},
        // Slashes a browser skips, or none.
        {"http:127.0.0.1/", false},
        {"http:///localhost/", false},
        // A user name or password.
        {"http://user:pw@example.com/", false},
        {"http://user@example.com/", false},
        {"http://@example.com/", false},
        {"https://example.com@127.0.0.1/", false},
        // Hosts a browser cannot read: nothing to open.
        {"http:///", false},
        {"http://256.256.256.256/", false},
        {"http://1.2.3.4.5/", false},
        {"http://0x100000000/", false},
        {"http://08.1.1.1/", false},
        {"http://exa%20mple.com/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        ManualClock clock;
        LinkOpening links(clock, [] { return computer; });
        EXPECT_EQ(links.toOpen(paired("10.0.0.9"), true, c.link).has_value(), c.opens);
    }
}

TEST(LinkOpening, OnlyAPairedPhonesLinksOpenAndOnlyWithTheSettingOn) {
    ManualClock clock;
    LinkOpening links(clock, [] { return computer; });
    EXPECT_EQ(links.toOpen(paired("10.0.0.9"), false, "https://example.com/"), std::nullopt);
    // Only a paired phone's links open.
    EXPECT_EQ(links.toOpen({"10.0.0.11"}, true, "https://example.com/"), std::nullopt);
    EXPECT_NO_THROW(links.toOpen({"10.0.0.11"}, true, "http://[::1/e"));
    EXPECT_EQ(links.toOpen(paired("10.0.0.9"), true, "see https://example.com/"), std::nullopt);
    EXPECT_EQ(links.toOpen(paired("10.0.0.9"), true, "https://example.com/caf\xc3\xa9"),
              "https://example.com/caf%C3%A9");
    EXPECT_THROW(links.toOpen(paired("10.0.0.10"), true, "http://[::1/e"), UriError);
    EXPECT_NO_THROW(links.toOpen(paired("10.0.0.10"), false, "http://[::1/e"));
}

TEST(LinkOpening, OneLinkPerSenderEveryTwoSeconds) {
    ManualClock clock;
    LinkOpening links(clock, [] { return computer; });
    const Sender phone = paired("10.0.0.9"), other = paired("10.0.0.10");
    int opened = 0;
    for (int i = 0; i < 200; ++i) {  // a burst over 5 s
        opened += links.toOpen(phone, true, "https://example.com/" + std::to_string(i)).has_value();
        clock.advance(25'000);
    }
    EXPECT_EQ(opened, 3);  // at 0, 2 and 4 s
    EXPECT_TRUE(links.toOpen(other, true, "https://example.com/other"));

    // A link that is not opened takes no turn.
    clock.advance(LinkOpening::pauseMicros);
    EXPECT_FALSE(links.toOpen(phone, true, "http://localhost/"));
    EXPECT_FALSE(links.toOpen(phone, true, "hello"));
    EXPECT_TRUE(links.toOpen(phone, true, "https://example.com/next"));
    clock.advance(LinkOpening::pauseMicros - 1);
    EXPECT_FALSE(links.toOpen(phone, true, "https://example.com/too-soon"));
}

TEST(LinkOpening, RemembersABoundedNumberOfSenders) {
    ManualClock clock;
    LinkOpening links(clock, [] { return computer; });
    const auto address = [](std::size_t i) {
        return "10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1";
    };
    for (std::size_t i = 0; i < LinkOpening::senders; ++i)
        ASSERT_TRUE(links.toOpen(paired(address(i)), true, "https://example.com/"));
    // Every remembered sender opened one within the pause: a new one waits.
    EXPECT_FALSE(links.toOpen(paired("10.200.0.1"), true, "https://example.com/"));
    clock.advance(LinkOpening::pauseMicros);
    EXPECT_TRUE(links.toOpen(paired("10.200.0.1"), true, "https://example.com/"));
    EXPECT_FALSE(links.toOpen(paired("10.200.0.1"), true, "https://example.com/"));
}

}  // namespace
}  // namespace pelnor::test
