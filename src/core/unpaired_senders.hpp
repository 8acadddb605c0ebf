#pragma once
// What the service does with a sender that is not paired (no key, and no
// address always accepted): the user's setting "When a phone that is not
// paired sends", kept in the settings file under "unpairedSenders".

#include <atomic>
#include <optional>
#include <string_view>

namespace pelnor {

enum class UnpairedSenders {
    ask,      // the user is asked each time (where a window or a page can ask)
    receive,  // received like a paired phone's
    refuse,   // 403 at once
};

// Its key in the settings file and in the desktop page's settings.
inline constexpr std::string_view unpairedSendersKey = "unpairedSenders";

// The setting's text in the settings file and the page: "ask", "receive", "refuse".
std::string_view settingText(UnpairedSenders choice);
std::optional<UnpairedSenders> unpairedSendersFrom(std::string_view text);

// The setting as the running service reads it: changed from any thread, it
// holds from the next request on.
class UnpairedSendersSetting {
public:
    explicit UnpairedSendersSetting(UnpairedSenders choice) : m_choice(choice) {}
    UnpairedSenders get() const { return m_choice.load(std::memory_order_relaxed); }
    void set(UnpairedSenders choice) { m_choice.store(choice, std::memory_order_relaxed); }

private:
    std::atomic<UnpairedSenders> m_choice;
};

}  // namespace pelnor
