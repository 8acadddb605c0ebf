#include "discovery/broadcast_receiver.hpp"

#include "errors.hpp"

#include <boost/asio.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace pelnor::discovery {

namespace net = boost::asio;
using udp = net::ip::udp;

namespace {

constexpr std::uint32_t limitedBroadcast = 0xFFFFFFFF;  // 255.255.255.255
// After this many datagrams in one drain, the loop yields to the event loop.
constexpr int datagramsPerTurn = 64;                    // then other handlers get a turn

// Every subnet broadcast address of the machine, host byte order, as the
// listing shows them at start (the responder lists only once).
std::vector<std::uint32_t> subnetBroadcasts() {
    std::vector<std::uint32_t> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (auto* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask) continue;
        const auto address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        const auto mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        // /31 and /32 networks have no broadcast address. The loopback
        // network's (127.255.255.255) counts although lo has no broadcast flag.
        if ((~mask) > 1) addresses.push_back(address | ~mask);
        // The interface's announced broadcast address is listed as well, even when it repeats the
        // computed one.
        if ((entry->ifa_flags & IFF_BROADCAST) && entry->ifa_broadaddr)
            addresses.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr));
    }
    freeifaddrs(list);
    return addresses;
}

struct Datagram {
    std::size_t size = 0;
    udp::endpoint sender;
    std::uint32_t destination = 0;  // host byte order
    unsigned interfaceIndex = 0;
};

// One datagram without waiting. Empty when none is queued; throws on a
// failure of the socket itself.
std::optional<Datagram> receiveOne(int fd, std::vector<char>& buffer) {
    sockaddr_in from{};
    iovec part{buffer.data(), buffer.size()};
    // Room for exactly one IP_PKTINFO control message, aligned as cmsghdr requires.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;

    ssize_t size;
    do {
        // MSG_DONTWAIT makes this call return at once, and an interrupted call is retried.
        size = ::recvmsg(fd, &message, MSG_DONTWAIT);
    } while (size < 0 && errno == EINTR);
    if (size < 0) {
        // An empty queue is no failure: nullopt ends the caller's drain.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
        throw std::system_error(errno, std::generic_category(), "recvmsg");
    }

    Datagram datagram;
    datagram.size = static_cast<std::size_t>(size);
    datagram.sender = udp::endpoint(net::ip::address_v4(ntohl(from.sin_addr.s_addr)), ntohs(from.sin_port));
    // If no IP_PKTINFO header comes back, the destination and the interface index keep their zero
    // defaults.
    for (auto* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO) continue;
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        datagram.destination = ntohl(info.ipi_addr.s_addr);
        datagram.interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
    }
    return datagram;
}

bool isBroadcast(std::uint32_t destination, const std::vector<std::uint32_t>& subnetBroadcasts) {
    if (destination == limitedBroadcast) return true;
    return std::find(subnetBroadcasts.begin(), subnetBroadcasts.end(), destination) != subnetBroadcasts.end();
}

net::awaitable<void> receiveLoop(udp::socket socket, BroadcastHandler handler, Log log) {
    const std::vector<std::uint32_t> broadcasts = subnetBroadcasts();
    // The buffer is allocated once and reused for every datagram.
    std::vector<char> buffer(65536);  // any UDP payload fits: nothing is cut short
    for (;;) {
        auto [waited] = co_await socket.async_wait(udp::socket::wait_read, net::as_tuple(net::use_awaitable));
        // These two errors mean the socket was closed, which ends the loop; any other wait error
        // falls through to a drain attempt.
        if (waited == net::error::operation_aborted || waited == net::error::bad_descriptor) co_return;

        // The wait reports new arrivals only: take everything queued before
        // waiting again, yielding to the other handlers now and then.
        for (int taken = 0;; ++taken) {
            if (taken == datagramsPerTurn) {
                // Posting re-queues the coroutine behind the loop's other work, then the count
                // starts again.
                co_await net::post(socket.get_executor(), net::use_awaitable);
                taken = 0;
            }
            std::optional<Datagram> datagram;
            try {
                datagram = receiveOne(socket.native_handle(), buffer);
            } catch (const std::exception& e) {
                log.report("Discovery broadcast socket: " + describe(e));
                // A failing recvmsg is logged and tried again while the socket stays open, and
                // these tries still count toward the yield.
                if (!socket.is_open()) co_return;
                continue;
            }
            if (!datagram) break;
            // A unicast datagram is dropped without a word.
            if (!isBroadcast(datagram->destination, broadcasts)) continue;
            try {
                // A handler's exception is logged and the drain goes on with the next datagram.
                handler({{buffer.data(), datagram->size}, datagram->sender, datagram->interfaceIndex});
            } catch (const std::exception& e) {
                log.report("Discovery request failed: " + describe(e));
            }
        }
    }
}

}  // namespace

// This Linux build always needs the wildcard socket.
bool broadcastsNeedOwnSocket() { return true; }

void receiveBroadcasts(net::io_context::executor_type loop, std::uint16_t port, BroadcastHandler handler, Log log) {
    udp::socket socket(loop, udp::v4());
    // Address reuse lets the per-interface sockets bind the same port next to this one.
    socket.set_option(net::socket_base::reuse_address(true));
    const int on = 1;
    // Without IP_PKTINFO, no destination would come back and no datagram could be told to be a
    // broadcast.
    if (::setsockopt(socket.native_handle(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0)
        throw std::system_error(errno, std::generic_category(), "IP_PKTINFO");
    socket.bind(udp::endpoint(net::ip::address_v4::any(), port));
    // Set together with MSG_DONTWAIT, so no read on this socket blocks the loop.
    socket.non_blocking(true);
    // The socket is moved into the detached coroutine, which runs until the socket is closed or
    // the loop stops.
    net::co_spawn(loop, receiveLoop(std::move(socket), std::move(handler), log), net::detached);
}

// "eth0:1" is looked up as "eth0"; if_nametoindex returns 0 for an unknown name.
unsigned interfaceIndex(const std::string& name) { return ::if_nametoindex(name.substr(0, name.find(':')).c_str()); }

}  // namespace pelnor::discovery
