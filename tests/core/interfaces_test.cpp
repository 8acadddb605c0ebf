// The interface listing's broadcast flag and the default route, read from a
// network namespace the test makes (a LAN-like veth, a VPN-like
// tunnel, an address on loopback), and the routing table's reading by cases.

#include "net/interfaces.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace pelnor {
namespace {

// Each case's rows are appended after this heading, so they must use the same tab-separated
// columns: Iface, Destination, Gateway, Flags, RefCnt, Use, Metric, Mask and the rest.
constexpr const char* heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// `expected` is the name of the interface that carries the default route, or empty where no row
// qualifies.
struct RouteCase {
    const char* name;
    std::string routes;  // lines after the heading
    std::string expected;
};

class DefaultRouteInTable : public ::testing::TestWithParam<RouteCase> {};

TEST_P(DefaultRouteInTable, IsTheRouteToEverywhereThatIsUpWithTheLowestMetric) {
    // In the rows, flag bit 0001 marks a route that is up: "a route that is down" has 0002 and
    // yields nothing, while 0003 and 0001 rows count.
    EXPECT_EQ(defaultRouteInTable(heading + GetParam().routes), GetParam().expected);
}

// Traced: in "lowest metric wins" both rows are up defaults, wlan0 with metric 600 and eth0 with
// 100, so eth0 wins. In "a damaged line is passed over" the first row has too few columns and
// tun0's destination is not hex, which leaves wlan0.
INSTANTIATE_TEST_SUITE_P(
    Tables, DefaultRouteInTable,
    ::testing::Values(
        RouteCase{"one",
                  "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
                  "eth0"},
        RouteCase{"subnet routes first",
                  "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
                  "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
                  "wlan0"},
        RouteCase{"lowest metric wins",
                  "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
                  "eth0"},
        RouteCase{"a route that is down", "eth0\t00000000\t0100000A\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", ""},
        RouteCase{"a host route to 0.0.0.0 is no default",
                  "eth0\t00000000\t00000000\t0005\t0\t0\t0\tFFFFFFFF\t0\t0\t0\n", ""},
        RouteCase{"only subnet routes", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", ""},
        RouteCase{"a damaged line is passed over",
                  "eth0\t00000000\tzz\n"
                  "tun0\t0000000G\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
                  "wlan0"},
        RouteCase{"no routes", "", ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Without even the heading, the reader still returns an empty name rather than failing.
TEST(DefaultRouteInTable, ReadsNothingFromAnEmptyText) { EXPECT_EQ(defaultRouteInTable(""), ""); }

// Runs `setup` (ip commands) in a new network namespace, in a child process,
// and gives back what `look` wrote there; "skip" when no namespace can be made.
template <typename Look>
std::string inNamespace(const char* setup, Look look) {
    // The namespace exists only in the child, so its answer reaches the parent through this pipe.
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    // Forking keeps unshare() away from the test process itself, whose own network stays as it
    // was.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // "skip" stays the answer when unshare fails, as it does without the privilege to make a
        // network namespace.
        std::string answer = "skip";
        // `look` runs only if every ip command in `setup` succeeded; otherwise the shell's nonzero
        // status turns into "setup failed".
        if (::unshare(CLONE_NEWNET) == 0) answer = std::system(setup) == 0 ? look() : "setup failed";
        // A single write carries the whole answer. _exit then ends the child without running
        // atexit handlers or static destructors inherited from the test process.
        [[maybe_unused]] auto written = ::write(pipe[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string answer;
    char buffer[512];
    // Reading stops at end of file. That comes only after the child exits, because the parent
    // closed its own copy of the write end beforehand.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, std::size_t(n));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

// lo gets an address and the default route goes via lan0. The expected listing has lo and tun7
// without broadcast, lan0 with it, and no lan1, which has no address.
TEST(InterfaceListing, ReportsWhichInterfacesBroadcastAndWhichCarriesTheDefaultRoute) {
    const std::string seen = inNamespace(
        "ip link set lo up && ip addr add 10.7.0.1/24 dev lo"
        " && ip link add lan0 type veth peer name lan1 && ip addr add 192.168.50.2/24 dev lan0"
        " && ip link set lan0 up && ip link set lan1 up"
        " && ip tuntap add dev tun7 mode tun && ip addr add 10.8.0.1 peer 10.8.0.2 dev tun7 && ip link set tun7 up"
        " && ip route add default via 192.168.50.1 dev lan0",
        [] {
            // This lambda runs inside the child, so it lists the namespace's interfaces, not the
            // host's.
            std::string text;
            for (const NetInterface& interface : listNetInterfaces())
                text += interface.name + (interface.broadcast ? " broadcast\n" : " no broadcast\n");
            return text + "default route: " + defaultRouteInterface();
        });
    // A skip here means the child could not unshare, so nothing was checked.
    if (seen == "skip") GTEST_SKIP() << "no network namespace (not root)";
    EXPECT_EQ(seen, "lo no broadcast\nlan0 broadcast\ntun7 no broadcast\ndefault route: lan0");
}

// Only a connected subnet route exists here, so defaultRouteInterface() is expected to return an
// empty string.
TEST(InterfaceListing, NoDefaultRouteReadsAsNone) {
    const std::string seen = inNamespace(
        "ip link set lo up && ip link add lan0 type veth peer name lan1 && ip addr add 192.168.50.2/24 dev lan0"
        " && ip link set lan0 up && ip link set lan1 up",
        [] { return "default route: " + defaultRouteInterface(); });
    if (seen == "skip") GTEST_SKIP() << "no network namespace (not root)";
    EXPECT_EQ(seen, "default route: ");
}

}  // namespace
}  // namespace pelnor
