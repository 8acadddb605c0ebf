#pragma once
// What a tray icon tells of the service without a window toolkit: its
// tooltip, and the notes it gives of what arrived. Folds the core's updates;
// no platform, no locks (one thread feeds it).

#include "frontend.hpp"
#include "state_update.hpp"

#include <optional>
#include <string>

namespace pelnor {

// The longest text a note quotes, in characters; a longer one ends in "…".
inline constexpr std::size_t noteTextLength = 120;

struct TrayNote {
    std::string title;
    std::string text;

    bool operator==(const TrayNote&) const = default;
};

class TrayStatus {
public:
    // Takes the update's fields; the note it brings, if any: a stored file
    // ("Received file: <name>") or else a text ("Received message: <its
    // start>").
    std::optional<TrayNote> apply(const StateUpdate& update);

    // "Pelnor — starting", "Pelnor — ready", "Pelnor — receiving <name>
    // <percent>" ("Pelnor — receiving <percent>" before the name is known).
    std::string tooltip() const;

private:
    bool m_running = false;
    bool m_receiving = false;
    std::string m_file;
    double m_progress = 0;
};

// The note of an offer the user is to answer in the window.
TrayNote offerNote(const FileOffer& offer);
// The note of a question about a sender that is not paired, likewise.
TrayNote questionNote(const SenderQuestion& question);
// The note of the window's first close: Pelnor keeps running in the tray.
TrayNote keepsRunningNote();

// `text` on one line (each run of white space one space, none at the ends),
// at most noteTextLength characters, cut on a character with "…".
std::string noteText(std::string_view text);

}  // namespace pelnor
