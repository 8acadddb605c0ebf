/*
 * A single shared SystemClock reports system_clock time, truncated to whole microseconds since the
 * epoch.
 */
#include "clock.hpp"

#include <chrono>

namespace pelnor {

std::int64_t SystemClock::nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace pelnor
