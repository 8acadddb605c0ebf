#pragma once
// Limits against guessing keys and pairing codes, by the address a try
// comes from. A wrong try costs its address a second before its next try is
// looked at; the tenth wrong try within a minute blocks the address for ten
// minutes. Tries that come sooner are not looked at (the service answers
// 429). Only addresses that made wrong tries are remembered, at most
// `addresses` of them: a new one beyond replaces the one whose wait ends
// first. An address that never tried wrong is never held back. Service
// thread only.

#include "clock.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace pelnor {

class GuessLimits {
public:
    static constexpr std::int64_t pauseMicros = 1'000'000;
    static constexpr std::int64_t windowMicros = 60'000'000;
    static constexpr int triesInWindow = 10;
    static constexpr std::int64_t blockMicros = 600'000'000;
    static constexpr std::size_t addresses = 4096;

    explicit GuessLimits(Clock& clock);

    // Whether a try from `address` is looked at now.
    bool mayTry(const std::string& address);
    // A try from `address` was wrong.
    void wrong(const std::string& address);

    // How many addresses are remembered (for tests of the bound).
    std::size_t remembered() const { return m_tries.size(); }

private:
    struct Tries {
        std::int64_t windowStart = 0;  // the first wrong try of the current minute
        int wrongInWindow = 0;
        std::int64_t nextTry = 0;  // no try is looked at before this
    };
    void makeRoom(std::int64_t now);

    Clock& m_clock;
    std::unordered_map<std::string, Tries> m_tries;
};

}  // namespace pelnor
