#pragma once
// Wall-clock time in microseconds, injectable so that tests drive upload
// speeds and timestamps without sleeping.

#include <atomic>
#include <cstdint>

namespace pelnor {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the Unix epoch.
    virtual std::int64_t nowMicros() = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t nowMicros() override;
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t start = 1'700'000'000'000'000) : m_now(start) {}
    std::int64_t nowMicros() override { return m_now.load(); }
    void set(std::int64_t micros) { m_now = micros; }
    void advance(std::int64_t micros) { m_now += micros; }

private:
    std::atomic<std::int64_t> m_now;
};

Clock& systemClock();

}  // namespace pelnor
