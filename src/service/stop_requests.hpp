#pragma once
// What ends the headless service from outside: SIGINT and SIGTERM on Linux;
// Ctrl+C, Ctrl+Break and closing the console window on Windows.

namespace pelnor {

class StopRequests {
public:
    // Made before any other thread starts: on Linux the stop signals are
    // blocked here, so every thread made later inherits the block and only
    // wait() takes them.
    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // Returns once a stop was requested.
    void wait();
    // Says that the service has stopped and written what it holds. Windows
    // ends a process as soon as its console-close handler returns, so the
    // handler waits for this (a few seconds at most).
    void stopped();
};

}  // namespace pelnor
