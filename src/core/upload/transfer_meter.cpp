/*
 * Works out the transfer panel's figures. sample() turns the bytes so far into a percentage and a
 * speed since the previous sample, and raises the peak. averageSpeed() divides by whole seconds
 * since the start.
 */
#include "upload/transfer_meter.hpp"

namespace pelnor {

std::uint64_t nextTransferId() {
    static std::uint64_t last = 0;
    return ++last;
}

std::optional<ProgressSample> TransferMeter::sample(std::int64_t received, std::int64_t nowMicros) {
    const std::int64_t elapsedMillis = (nowMicros - m_lastSample) / 1000;
    if (elapsedMillis < m_intervalMillis || elapsedMillis <= 0) return std::nullopt;
    // Example: 3,000,000 more bytes over 1,500 ms gives 2,000,000 bytes per second.
    const std::int64_t speed = (received - m_bytesAtLastSample) * 1000 / elapsedMillis;
    if (speed > m_peakSpeed) m_peakSpeed = speed;
    m_lastSample = nowMicros;
    m_bytesAtLastSample = received;
    return ProgressSample{static_cast<double>(received) / static_cast<double>(m_contentLength) * 100.0, speed,
                          m_peakSpeed};
}

std::int64_t TransferMeter::averageSpeed(std::int64_t received, std::int64_t nowMicros) const {
    const std::int64_t wholeSeconds = (nowMicros - m_start) / 1'000'000;
    return wholeSeconds < 1 ? received : received / wholeSeconds;
}

}  // namespace pelnor
