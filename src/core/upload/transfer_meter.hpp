#pragma once
// The figures of one upload in the transfer panel: progress, speed and peak
// speed at most once per interval, and the average at the end. All times
// are microseconds of the service clock; all speeds bytes per second.

#include <cstdint>
#include <optional>

namespace pelnor {

struct ProgressSample {
    double progress;         // percent of the declared body length
    std::int64_t speed;      // since the previous sample
    std::int64_t peakSpeed;  // of this upload so far
};

// A new transfer row's id (StateUpdate::transfer), unique for the life of
// the process. Service loop only.
std::uint64_t nextTransferId();

class TransferMeter {
public:
    // `alreadyReceived`: bytes of the total that arrived before (a resumed
    // upload's), counted in the progress, not in the speeds.
    TransferMeter(std::int64_t startMicros, std::int64_t contentLength, std::int64_t intervalMillis,
                  std::int64_t alreadyReceived = 0)
        : m_start(startMicros),
          m_contentLength(contentLength),
          m_intervalMillis(intervalMillis),
          m_lastSample(startMicros),
          m_bytesAtLastSample(alreadyReceived) {}

    // After a chunk of the data phase: a sample when at least one whole
    // interval of milliseconds has passed since the previous one.
    std::optional<ProgressSample> sample(std::int64_t received, std::int64_t nowMicros);

    // Received bytes over whole seconds elapsed; the byte count itself when
    // less than one second has passed.
    std::int64_t averageSpeed(std::int64_t received, std::int64_t nowMicros) const;

    std::int64_t peakSpeed() const { return m_peakSpeed; }

private:
    std::int64_t m_start;
    std::int64_t m_contentLength;
    std::int64_t m_intervalMillis;
    std::int64_t m_lastSample;
    std::int64_t m_bytesAtLastSample = 0;
    std::int64_t m_peakSpeed = 0;
};

}  // namespace pelnor
