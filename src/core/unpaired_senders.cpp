/*
 * Maps the three choices to their setting texts and back; parsing compares against each choice's
 * text, so any other text gives none.
 */
#include "unpaired_senders.hpp"

namespace pelnor {

std::string_view settingText(UnpairedSenders choice) {
    switch (choice) {
    case UnpairedSenders::ask: return "ask";
    case UnpairedSenders::receive: return "receive";
    case UnpairedSenders::refuse: return "refuse";
    }
    // Reached only for a value outside the enum; it reads as ask.
    return "ask";
}

std::optional<UnpairedSenders> unpairedSendersFrom(std::string_view text) {
    for (const auto choice : {UnpairedSenders::ask, UnpairedSenders::receive, UnpairedSenders::refuse})
        if (settingText(choice) == text) return choice;
    return std::nullopt;
}

}  // namespace pelnor
