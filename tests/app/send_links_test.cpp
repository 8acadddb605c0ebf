// Which of this machine's addresses the window offers a phone: only those of
// networks a phone can be on, the default route's first, each named by its
// interface.

#include "send_links.hpp"

#include <QSignalSpy>
#include <QTest>

using namespace pelnor;

namespace {

using Interfaces = std::vector<NetInterface>;

// The third field true marks an interface with a broadcast address; pointToPoint below sets it
// false.
NetInterface lan(std::string name, std::string address) {
    return {std::move(name), {{true, std::move(address)}}, true};
}
// A point-to-point link: no broadcast address.
NetInterface pointToPoint(std::string name, std::string address) {
    return {std::move(name), {{true, std::move(address)}}, false};
}

// Two reachable LANs shared by the rows below.
const NetInterface wlan = lan("wlan0", "192.168.1.20");
const NetInterface eth = lan("eth0", "10.0.0.5");

}  // namespace

class SendLinksTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the listed interfaces, the default route's interface name (empty for none)
    // and the labels expected, in order. Together the rows keep interfaces without a broadcast
    // address out under any name, keep docker0, br-, virbr0, veth and tun names out even with one,
    // and put the default route's interface first.
    void onlyNetworksAPhoneCanBeOnDefaultRouteFirst_data() {
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<QString>("defaultRoute");
        QTest::addColumn<QStringList>("labels");

        QTest::newRow("Docker's bridge listed first")
            << Interfaces{lan("docker0", "172.17.0.1"), wlan} << "wlan0" << QStringList{"wlan0 — 192.168.1.20"};
        // Bridge and container interfaces are left out by name, although each has a broadcast
        // address.
        QTest::newRow("Docker networks, libvirt, container veths")
            << Interfaces{lan("br-4f1c2a9e7b10", "172.18.0.1"), lan("virbr0", "192.168.122.1"),
                          lan("veth3a1b2c4", "172.19.0.2"), eth}
            << "eth0" << QStringList{"eth0 — 10.0.0.5"};
        QTest::newRow("VPN tunnels") << Interfaces{pointToPoint("tun0", "10.8.0.6"), pointToPoint("wg0", "10.9.0.2"),
                                                   wlan}
                                     << "tun0" << QStringList{"wlan0 — 192.168.1.20"};
        QTest::newRow("any name without a broadcast address")
            << Interfaces{pointToPoint("ppp0", "100.64.3.7"), pointToPoint("office", "10.20.0.3"), eth} << ""
            << QStringList{"eth0 — 10.0.0.5"};
        // A tun name is left out even with a broadcast address, as in the Docker rows.
        QTest::newRow("a tunnel named so, with broadcast")
            << Interfaces{lan("tun0", "10.8.0.6"), wlan} << "wlan0" << QStringList{"wlan0 — 192.168.1.20"};
        QTest::newRow("default route's interface first")
            << Interfaces{eth, wlan} << "wlan0" << QStringList{"wlan0 — 192.168.1.20", "eth0 — 10.0.0.5"};
        QTest::newRow("no default route: the platform's order")
            << Interfaces{eth, wlan} << "" << QStringList{"eth0 — 10.0.0.5", "wlan0 — 192.168.1.20"};
        // A default route through a left-out interface changes nothing, so the platform's order
        // stays.
        QTest::newRow("default route through a VPN") << Interfaces{eth, pointToPoint("wg0", "10.9.0.2"), wlan} << "wg0"
                                                     << QStringList{"eth0 — 10.0.0.5", "wlan0 — 192.168.1.20"};
        // Each IPv4 address of an interface gets its own label, in the interface's order, and the
        // IPv6 one is dropped.
        QTest::newRow("every address of the interface, IPv6 left out")
            << Interfaces{eth, {"wlan0", {{false, "fd00::7"}, {true, "192.168.1.20"}, {true, "192.168.1.21"}}, true}}
            << "wlan0" << QStringList{"wlan0 — 192.168.1.20", "wlan0 — 192.168.1.21", "eth0 — 10.0.0.5"};
        QTest::newRow("an address on two interfaces, once")
            << Interfaces{eth, lan("wlan0", "10.0.0.5")} << "wlan0" << QStringList{"wlan0 — 10.0.0.5"};
        QTest::newRow("nothing a phone can reach")
            << Interfaces{lan("docker0", "172.17.0.1"), pointToPoint("tun0", "10.8.0.6")} << "tun0" << QStringList{};
    }
    void onlyNetworksAPhoneCanBeOnDefaultRouteFirst() {
        QFETCH(Interfaces, interfaces);
        QFETCH(QString, defaultRoute);
        QFETCH(QStringList, labels);
        SendLinks links;
        // The lambdas capture the fetched locals by reference; that holds because links is
        // destroyed at the end of this same function.
        links.setDefaultRoute([&] { return defaultRoute.toStdString(); });
        links.setLister([&] { return interfaces; });
        QCOMPARE(links.labels(), labels);
        QStringList addresses;
        QStringList urls;
        for (const QString& label : labels) {
            addresses << label.section(" — ", 1);
            urls << "http://" + addresses.last() + ":8080/send";
        }
        QCOMPARE(links.addresses(), addresses);
        QCOMPARE(links.urls(), urls);
    }

    // A new default route (Wi-Fi joined, cable pulled) reorders at the next look.
    void aChangedDefaultRouteReordersAtTheNextRefresh() {
        std::string route = "eth0";
        SendLinks links;
        links.setDefaultRoute([&] { return route; });
        links.setLister([] { return Interfaces{eth, wlan}; });
        // The spy is made after the lister is set, so only the refreshes below are counted.
        QSignalSpy changed(&links, &SendLinks::changed);
        links.refresh();
        // A refresh that finds the same order emits nothing.
        QCOMPARE(changed.size(), 0);
        route = "wlan0";
        links.refresh();
        // Only the refresh after the route changed emits, once.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(links.addresses(), (QStringList{"192.168.1.20", "10.0.0.5"}));
    }
};

// No window is needed, so the application runs without a GUI.
QTEST_GUILESS_MAIN(SendLinksTest)
#include "send_links_test.moc"
