// The discovery responder over real UDP sockets on loopback addresses (all of
// 127.0.0.0/8 is local on Linux). The service is given an invented interface
// listing; a "phone" at 127.0.0.5 listens at the discovery port and sends its
// requests from another, random port.

#include "running_service.hpp"
#include "text/charset.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <boost/asio.hpp>

#include <array>
#include <optional>

namespace pelnor::test {
namespace {

namespace net = boost::asio;
using udp = net::ip::udp;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A port that is free on every local address: bound once on the wildcard
// address, then released.
std::uint16_t freeUdpPort() {
    // A probe socket on port 0 makes the operating system choose a port that is unused on every
    // IPv4 address at that moment; the socket closes when the function returns, so the port is
    // handed back free for the test to bind.
    net::io_context ioc;
    udp::socket probe(ioc, udp::endpoint(udp::v4(), 0));
    return probe.local_endpoint().port();
}

// Formats an endpoint as "address:port", the same form as the tail of the strings built by
// Desktop::at, so received replies and expected ones compare as plain strings.
std::string text(const udp::endpoint& endpoint) {
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

// A simulated phone that receives on one socket and sends from another, so that it can tell
// whether the responder answers at the discovery port rather than at the request's source port.
class Phone {
public:
    // The inbox is bound to the given address at the discovery port, and the outbox to the same
    // address at a port the system picks, so requests reach the responder from a source port that
    // is not the discovery port.
    Phone(const std::string& address, std::uint16_t port) : m_port(port), m_inbox(m_ioc), m_outbox(m_ioc) {
        m_inbox.open(udp::v4());
        m_inbox.set_option(net::socket_base::reuse_address(true));  // beside the desktop's wildcard socket
        m_inbox.bind(udp::endpoint(net::ip::make_address_v4(address), port));
        m_outbox.open(udp::v4());
        m_outbox.set_option(net::socket_base::broadcast(true));
        m_outbox.bind(udp::endpoint(net::ip::make_address_v4(address), 0));
    }

    std::uint16_t sourcePort() const { return m_outbox.local_endpoint().port(); }

    void send(std::string_view payload, const std::string& to) {
        // Requests always go to the discovery port of the target address, never to the phone's own
        // source port.
        m_outbox.send_to(net::buffer(payload.data(), payload.size()),
                         udp::endpoint(net::ip::make_address_v4(to), m_port));
    }

    // "<payload> from <address>:<port>" of the next reply at the phone's port.
    std::optional<std::string> receive(std::chrono::milliseconds timeout = 3s) {
        // poll lets the blocking receive_from below wait no longer than the timeout.
        pollfd ready{m_inbox.native_handle(), POLLIN, 0};
        // poll returns 0 on timeout and -1 on error; either way the caller gets no reply instead
        // of blocking.
        if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
        udp::endpoint from;
        // The 64 KiB buffer holds any IPv4 UDP payload, whose upper limit is 65507 bytes.
        const std::size_t size = m_inbox.receive_from(net::buffer(m_buffer), from);
        return std::string(m_buffer.data(), size) + " from " + text(from);
    }

    // The next `count` replies, then whatever else arrives within a short quiet time.
    std::vector<std::string> receive(int count) {
        std::vector<std::string> replies;
        // Each expected reply may take up to the default three seconds; a missing one returns
        // early with fewer entries, so ElementsAre fails with a visible shortfall.
        for (int i = 0; i < count; ++i) {
            auto reply = receive();
            if (!reply) return replies;
            replies.push_back(*reply);
        }
        // The quiet period catches surplus replies, so a check for exactly n replies also proves
        // there were no more. It ends at the first 200 ms gap and is capped at 100 extras. For
        // example, receive(1) with a single reply waits once, then returns after one 200 ms
        // silence.
        for (int extra = 0; extra < 100; ++extra) {
            auto reply = receive(200ms);
            if (!reply) break;
            replies.push_back(*reply);
        }
        return replies;
    }

private:
    std::uint16_t m_port;
    net::io_context m_ioc;
    udp::socket m_inbox;
    udp::socket m_outbox;
    std::array<char, 65536> m_buffer{};
};

// Starts the service under test with a fixed discovery port, a device limit and an invented
// interface listing, and formats the log lines and replies that the tests expect from it.
struct Desktop {
    Desktop(std::uint16_t port, std::vector<NetInterface> interfaces, std::size_t maxDevices = 256)
        : running([&] {
              RunningService::Options options;
              options.config.discoveryPort = port;
              options.config.maxDevices = maxDevices;
              // The listing is captured by value, so the function still returns it after the
              // constructor's parameter is gone.
              options.interfaces = [interfaces] { return interfaces; };
              return options;
          }()),
          port(port) {}

    // The responder's own log lines, in order (the HTTP service and the
    // loopback client write theirs in between).
    std::vector<std::string> lines() const {
        // Keeps only lines that begin with one of the six responder prefixes and preserves their
        // order, so the tests can compare the exact sequence of binding, discovery and reply
        // events.
        std::vector<std::string> found;
        for (const auto& line : running.log.lines()) {
            for (std::string_view prefix :
                 {"Listening on ", "Error binding to interface ", "Ignored self-IP: ", "Discovered Android device at: ",
                  "Sent response to Android at: ", "Error sending response to Android: "})
                if (line.starts_with(prefix)) found.push_back(line);
        }
        return found;
    }

    std::size_t countLines(std::string_view prefix) const { return running.log.linesStartingWith(prefix).size(); }

    // Blocks on the log until at least count lines begin with prefix, and returns the result of
    // waitUntil. The tests assert on it before they read the log, so that lines written on the
    // service's side are present.
    bool waitForLines(std::string_view prefix, std::size_t count) const {
        return running.log.waitUntil([&](const std::vector<std::string>& lines) {
            return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                       return l.starts_with(prefix);
                   })) >= count;
        });
    }

    // The reply as Phone::receive prints it: the payload "Windows here" sent from the asked
    // address at the discovery port itself.
    std::string at(const std::string& address) const { return "Windows here from " + address + ":" + p(); }
    std::string listening(const std::string& interface, const std::string& address) const {
        return "Listening on " + interface + " (" + address + "):" + p();
    }
    std::string p() const { return std::to_string(port); }

    RunningService running;
    std::uint16_t port;
};

// Builds an interface named "lo" and gives each address the true flag, which these tests pair with
// IPv4 addresses; IPv6 ones such as "::1" carry false.
NetInterface lo(std::vector<std::string> addresses) {
    NetInterface interface {
        "lo", {}
    };
    for (auto& address : addresses) interface.addresses.push_back({true, address});
    return interface;
}

// True only when the update carries no field at all, that is, a notification without any change.
bool isEmpty(const StateUpdate& u) {
    return !u.isServerRunning && !u.isReceivingFile && !u.isConnected && !u.progress && !u.transferSpeed &&
           !u.maxSpeed && !u.addedDevice && !u.appendedMessage && !u.storedFile;
}

TEST(Discovery, AnswersFromTheAddressAskedAtTheDiscoveryPortWhateverTheSourcePort) {
    const std::uint16_t port = freeUdpPort();
    Phone phone("127.0.0.5", port);
    // The test depends on replies going to the discovery port, so it would prove nothing if the
    // phone's source port happened to equal it.
    ASSERT_NE(phone.sourcePort(), port);
    // The IPv6 entry is flagged false and gets no listening line below; only the two IPv4
    // addresses are bound.
    Desktop desktop(port, {{"lo", {{true, "127.0.0.2"}, {false, "::1"}}}, {"dummy0", {{true, "127.0.0.3"}}}});

    phone.send("Android here", "127.0.0.2");
    EXPECT_THAT(phone.receive(1), ElementsAre(desktop.at("127.0.0.2")));
    phone.send("Android here", "127.0.0.3");
    EXPECT_THAT(phone.receive(1), ElementsAre(desktop.at("127.0.0.3")));

    ASSERT_TRUE(desktop.waitForLines("Sent response", 2));
    // Two requests give a single "Discovered" line but two "Sent response" lines, because the
    // second request comes from a phone that is already known.
    EXPECT_THAT(desktop.lines(),
                ElementsAre(desktop.listening("lo", "127.0.0.2"), desktop.listening("dummy0", "127.0.0.3"),
                            "Discovered Android device at: 127.0.0.5", "Sent response to Android at: 127.0.0.5",
                            "Sent response to Android at: 127.0.0.5"));
    EXPECT_THAT(desktop.running.frontend.screen().devices, ElementsAre("127.0.0.5 - Android Device"));
    // The device list is read on the service thread, which avoids racing the responder, and must
    // match what the frontend shows.
    EXPECT_THAT(desktop.running.onServiceThread([&] { return desktop.running.service().state().devices; }),
                ElementsAre("127.0.0.5 - Android Device"));
}

TEST(Discovery, OnlyTheExactRequestIsAnsweredAndNothingStopsTheSocket) {
    struct Case {
        std::string name;
        std::string payload;
        bool malformed;
    };
    // Every case must go unanswered; the malformed flag marks the five payloads that are not valid
    // UTF-8. "oversized" is 12 + 65495 = 65507 bytes, the largest IPv4 UDP payload.
    const std::vector<Case> cases = {
        {"line end", "Android here\n", false},
        {"carriage return and line end", "Android here\r\n", false},
        {"zero byte", std::string("Android here\0", 13), false},
        {"lower case", "android here", false},
        {"upper case", "ANDROID HERE", false},
        {"leading space", " Android here", false},
        {"prefix only", "Android her", false},
        {"longer text", "Android here and there", false},
        {"the reply", "Windows here", false},
        {"empty", "", false},
        {"oversized", "Android here" + std::string(65507 - 12, 'x'), false},
        {"invalid byte", "Android here\xff", true},
        {"truncated sequence", "Android here\xc3", true},
        {"overlong slash", "Android\xc0\xafhere", true},
        {"surrogate", "Android here\xed\xa0\x80", true},
        {"lone continuation byte",
         "\x80"
         "Android here",
         true},
    };
    const std::uint16_t port = freeUdpPort();
    Phone phone("127.0.0.5", port);
    Desktop desktop(port, {lo({"127.0.0.2"})});

    int malformed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phone.send(c.payload, "127.0.0.2");
        // Adds 0 or 1 per case, the number of UTF-8 reports expected at the end.
        malformed += c.malformed;
    }
    // Datagrams on one socket are taken in order: the answer to this one
    // shows that every case before it was taken and left unanswered.
    phone.send("Android here", "127.0.0.2");
    EXPECT_THAT(phone.receive(1), ElementsAre(desktop.at("127.0.0.2")));

    ASSERT_TRUE(desktop.waitForLines("Sent response", 1));
    EXPECT_THAT(desktop.lines(),
                ElementsAre(desktop.listening("lo", "127.0.0.2"), "Discovered Android device at: 127.0.0.5",
                            "Sent response to Android at: 127.0.0.5"));
    // A payload that is not UTF-8 is reported as a fault, outside the diagnostic lines.
    std::vector<std::string> utf8Reports;
    for (const auto& report : desktop.running.log.reports())
        if (report.find("UTF-8") != std::string::npos) utf8Reports.push_back(report);
    // Well-formed payloads that are not the exact request produce no report; each malformed one
    // produces exactly one.
    EXPECT_EQ(utf8Reports.size(), static_cast<std::size_t>(malformed));
}

TEST(Discovery, RequestFromAnOwnAddressIsOnlyLogged) {
    const std::uint16_t port = freeUdpPort();
    Desktop desktop(port, {lo({"127.0.0.2"}), {"dummy0", {{true, "127.0.0.3"}}}});
    Phone self("127.0.0.3", port);  // sends from a listed address
    self.send("Android here", "127.0.0.2");

    ASSERT_TRUE(desktop.running.log.waitForLine("Ignored self-IP: 127.0.0.3"));
    // A request from a phone after it shows the self request was finished.
    Phone phone("127.0.0.5", port);
    phone.send("Android here", "127.0.0.2");
    // Exactly one reply, to the real phone, also confirms that the self request received none.
    EXPECT_THAT(phone.receive(1), ElementsAre(desktop.at("127.0.0.2")));
    ASSERT_TRUE(desktop.waitForLines("Sent response", 1));
    EXPECT_THAT(desktop.lines(),
                ElementsAre(desktop.listening("lo", "127.0.0.2"), desktop.listening("dummy0", "127.0.0.3"),
                            "Ignored self-IP: 127.0.0.3", "Discovered Android device at: 127.0.0.5",
                            "Sent response to Android at: 127.0.0.5"));
    EXPECT_THAT(desktop.running.frontend.screen().devices, ElementsAre("127.0.0.5 - Android Device"));
}

TEST(Discovery, PhoneAskingTwiceIsRecordedOnceAndAnsweredTwice) {
    const std::uint16_t port = freeUdpPort();
    Phone phone("127.0.0.5", port);
    Phone other("127.0.0.6", port);
    Desktop desktop(port, {lo({"127.0.0.2"})});

    phone.send("Android here", "127.0.0.2");
    phone.send("Android here", "127.0.0.2");
    EXPECT_THAT(phone.receive(2), ElementsAre(desktop.at("127.0.0.2"), desktop.at("127.0.0.2")));
    other.send("Android here", "127.0.0.2");
    EXPECT_THAT(other.receive(1), ElementsAre(desktop.at("127.0.0.2")));

    ASSERT_TRUE(desktop.waitForLines("Sent response", 3));
    EXPECT_THAT(desktop.lines(),
                ElementsAre(desktop.listening("lo", "127.0.0.2"), "Discovered Android device at: 127.0.0.5",
                            "Sent response to Android at: 127.0.0.5", "Sent response to Android at: 127.0.0.5",
                            "Discovered Android device at: 127.0.0.6", "Sent response to Android at: 127.0.0.6"));
    EXPECT_THAT(desktop.running.frontend.screen().devices,
                ElementsAre("127.0.0.5 - Android Device", "127.0.0.6 - Android Device"));
    // The known phone's request still makes a state update, one without a change.
    const auto updates = desktop.running.frontend.updates();
    EXPECT_EQ(std::count_if(updates.begin(), updates.end(), isEmpty), 1);
}

TEST(Discovery, TheDeviceListKeepsItsBoundDroppingTheOldestEntry) {
    const std::uint16_t port = freeUdpPort();
    // Limits the device list to two entries.
    Desktop desktop(port, {lo({"127.0.0.2"})}, 2);
    int answered = 0;
    // The trace runs [.5], [.5,.6], [.6,.7], then unchanged as .6 is already known, then [.7,.5].
    // A repeat does not refresh an entry's age, so .6 is still the oldest when .5 returns.
    for (const char* address : {"127.0.0.5", "127.0.0.6", "127.0.0.7", "127.0.0.6", "127.0.0.5"}) {
        Phone phone(address, port);
        phone.send("Android here", "127.0.0.2");
        // Waiting for each answer before the next phone is created keeps the arrival order fixed.
        // Each phone is destroyed unread at the end of its iteration.
        ASSERT_TRUE(desktop.waitForLines("Sent response", ++answered));
    }
    // .5 went first when .7 came; .6 when .5 came back.
    const auto expected = ElementsAre("127.0.0.7 - Android Device", "127.0.0.5 - Android Device");
    EXPECT_THAT(desktop.running.frontend.screen().devices, expected);
    EXPECT_THAT(desktop.running.onServiceThread([&] { return desktop.running.service().state().devices; }), expected);
    // Four discoveries for .5, .6, .7 and .5 again; the second request from .6 is not counted as a
    // discovery.
    EXPECT_EQ(desktop.countLines("Discovered Android device at: "), 4u);
}

TEST(Discovery, AddressThatCannotBeBoundIsLoggedAndTheOthersAnswer) {
    const std::uint16_t port = freeUdpPort();
    net::io_context ioc;
    udp::socket blocker(ioc, udp::endpoint(net::ip::make_address_v4("127.0.0.3"), port));  // no address reuse
    Phone phone("127.0.0.5", port);
    Desktop desktop(port, {lo({"127.0.0.2", "127.0.0.3", "127.0.0.4"})});

    // The listing order is kept, and a failed address sits between the two that succeeded; the
    // error text is the system's message.
    EXPECT_THAT(desktop.lines(), ElementsAre(desktop.listening("lo", "127.0.0.2"),
                                             "Error binding to interface lo (127.0.0.3): Address already in use",
                                             desktop.listening("lo", "127.0.0.4")));
    phone.send("Android here", "127.0.0.2");
    phone.send("Android here", "127.0.0.4");
    EXPECT_THAT(phone.receive(2), UnorderedElementsAre(desktop.at("127.0.0.2"), desktop.at("127.0.0.4")));
}

TEST(Discovery, BroadcastIsAnsweredFromEachAddressOfTheInterfaceItArrivedOn) {
    const std::uint16_t port = freeUdpPort();
    Phone phone("127.0.0.5", port);
    // nosuch0's address is bound, but as it does not belong to "lo", the broadcast reaching "lo"
    // must not be answered from 127.0.0.4.
    Desktop desktop(port, {lo({"127.0.0.2", "127.0.0.3"}), {"nosuch0", {{true, "127.0.0.4"}}}});

    // The loopback network's broadcast address: as a subnet broadcast from a
    // phone, one request received by both sockets of "lo".
    phone.send("Android here\xff", "127.255.255.255");
    // The malformed broadcast just before this one gets no reply, so exactly two replies, one per
    // "lo" address, answer the valid one.
    phone.send("Android here", "127.255.255.255");
    EXPECT_THAT(phone.receive(2), UnorderedElementsAre(desktop.at("127.0.0.2"), desktop.at("127.0.0.3")));
    ASSERT_TRUE(desktop.waitForLines("Sent response", 2));
    // The two sockets receive the same request, yet the phone is discovered once.
    EXPECT_EQ(desktop.countLines("Discovered Android device at: 127.0.0.5"), 1u);
    EXPECT_THAT(desktop.running.frontend.screen().devices, ElementsAre("127.0.0.5 - Android Device"));

    // Unicast reaches only the socket of its address, never also the
    // broadcast socket; an address without a socket of its own gets nothing.
    phone.send("Android here", "127.0.0.1");
    phone.send("Android here", "127.0.0.2");
    EXPECT_THAT(phone.receive(1), ElementsAre(desktop.at("127.0.0.2")));
    ASSERT_TRUE(desktop.waitForLines("Sent response", 3));
    EXPECT_EQ(desktop.countLines("Sent response to Android at: 127.0.0.5"), 3u);
}

TEST(Discovery, NoIpv4AddressBindsNothing) {
    const std::uint16_t port = freeUdpPort();
    Phone phone("127.0.0.5", port);
    // Every address is flagged false, so there is no IPv4 address to bind.
    Desktop desktop(port, {{"lo", {{false, "::1"}}}, {"eth9", {{false, "2001:db8::7"}}}});

    phone.send("Android here", "127.255.255.255");
    // A short timeout is enough here, because with no socket bound nothing is ever expected to
    // arrive.
    EXPECT_EQ(phone.receive(300ms), std::nullopt);
    EXPECT_THAT(desktop.lines(), IsEmpty());
    EXPECT_THAT(desktop.running.log.reports(), IsEmpty());
    // Not even the broadcast socket holds the port: a socket without address
    // reuse can take it (the wildcard address would conflict with it).
    net::io_context ioc;
    udp::socket probe(ioc, udp::v4());
    boost::system::error_code ec;
    // The error_code overload reports a failed bind in ec instead of throwing, so the message can
    // be printed with the failed expectation.
    probe.bind(udp::endpoint(net::ip::make_address_v4("127.0.0.9"), port), ec);
    EXPECT_FALSE(ec) << ec.message();
}

// checkUtf8 must return normally for well-formed text and throw DecodeError otherwise; the cases
// probe the bounds of each sequence length and the surrogate range on both sides.
TEST(StrictUtf8, AcceptsWellFormedAndRefusesMalformedText) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii with zero byte", std::string("a\0b", 3), true},
        {"two-byte", "\xc3\xa9", true},
        {"three-byte", "\xe2\x82\xac", true},
        {"four-byte", "\xf0\x9f\x98\x80", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"last before surrogates", "\xed\x9f\xbf", true},
        {"first after surrogates", "\xee\x80\x80", true},
        {"lone continuation", "\x80", false},
        {"lead at end", "abc\xc3", false},
        {"three-byte cut short", "\xe2\x82", false},
        {"lead followed by ascii",
         "\xc3"
         "a",
         false},
        {"overlong two-byte", "\xc1\xbf", false},
        {"overlong three-byte", "\xe0\x9f\xbf", false},
        {"overlong four-byte", "\xf0\x8f\xbf\xbf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", false},
        {"byte FF", "\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.valid) EXPECT_NO_THROW(checkUtf8(c.bytes));
        else EXPECT_THROW(checkUtf8(c.bytes), DecodeError);
    }
}

}  // namespace
}  // namespace pelnor::test
