#pragma once
// One open connection as the listener sees it: the peer's address, when the
// connection last made progress, and whether it waits on its peer now. At a
// connection limit the listener closes a waiting connection to make room
// (see HttpServer); one that is busy with a request is never closed so.
//
// Progress is what moves the peer's business on: a request header once it
// is whole, body bytes, a WebSocket message's bytes, an answer written.
// Header bytes before the header is whole, and a WebSocket's answers to
// pings, are not progress: an idle or crawling peer ages.
// Used on the service loop only: nothing is locked.

#include "net/beast.hpp"

#include <chrono>

namespace pelnor {

class Connection {
public:
    using clock = std::chrono::steady_clock;

    explicit Connection(net::ip::address peer) : m_peer(peer) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const net::ip::address& peer() const { return m_peer; }

    void progressed() { m_lastProgress = clock::now(); }
    clock::time_point lastProgress() const { return m_lastProgress; }

    // The service's own loopback client: made to yield only when no other
    // connection can.
    void spareLast() { m_spareLast = true; }
    bool sparedLast() const { return m_spareLast; }

    // For its lifetime, the connection waits on its peer on `socket`: the
    // only time it may be closed to make room. Not nested.
    class Waiting {
    public:
        Waiting(Connection& connection, tcp::socket& socket) : m_connection(connection) {
            connection.m_waitingOn = &socket;
        }
        ~Waiting() { m_connection.m_waitingOn = nullptr; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        Connection& m_connection;
    };
    bool waiting() const { return m_waitingOn != nullptr && !m_closed; }

    // Closes the socket it waits on: the wait ends with operation_aborted,
    // and the connection ends. Only while waiting().
    void close() {
        beast::error_code ignored;
        m_waitingOn->close(ignored);
        m_closed = true;
    }
    // Whether close() ended it.
    bool closed() const { return m_closed; }

private:
    net::ip::address m_peer;
    clock::time_point m_lastProgress = clock::now();
    tcp::socket* m_waitingOn = nullptr;
    bool m_spareLast = false;
    bool m_closed = false;
};

}  // namespace pelnor
