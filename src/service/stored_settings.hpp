#pragma once
// The settings the service takes from the user's settings file, without
// Qt: the window keeps its choices there with QSettings (INI format, UTF-8),
// and the programs without the window read the same file and keys, and
// change them from the desktop page.

#include "desktop/desktop_page.hpp"
#include "unpaired_senders.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace pelnor {

struct ServiceConfig;

// $XDG_CONFIG_HOME, else <home>/.config.
std::filesystem::path configHome();
// <config home>/pelnor/pelnor.conf.
std::filesystem::path settingsFile();

// The top-level keys of an INI text as QSettings writes and reads it (its
// [General] section, and keys before any section): values unquoted and
// unescaped; a value that is not a text (a list: an unquoted comma) reads as
// empty, as QSettings' toString() gives it. A later key of one name wins.
std::map<std::string, std::string> readIniValues(std::string_view text);

// The stored Downloads folder ("downloadFolder": when present, an empty one
// means the default), link setting ("openLinks", default on) and choice for
// senders that are not paired ("unpairedSenders": ask, receive or refuse)
// applied to `config`. An unreadable file leaves the defaults. That choice
// is "receive" in a file without the key (one an earlier Pelnor wrote, which
// received from anyone), else "ask": a missing file is made with
// "unpairedSenders=ask" (where it can be), so a new install keeps asking
// whatever is stored later.
void applyStoredSettings(const std::filesystem::path& file, ServiceConfig& config);

// The choice for senders that are not paired as `file` holds it (the rule of
// applyStoredSettings; the window reads it here too).
UnpairedSenders storedUnpairedSenders(const std::filesystem::path& file);

// Sets the top-level `key` of the INI file `file` to the text `value` (a
// switch: "true" or "false"), as QSettings would write it and read it back;
// every other line, key and section stays as it was. The file (and its
// folder) is made when missing, and replaced at once: a new file, flushed
// to disk, renamed over it. Throws std::system_error (a file that cannot be
// read or written), and then leaves it as it was.
void storeIniValue(const std::filesystem::path& file, std::string_view key, std::string_view value);

// The desktop page's settings kept in `file`: "downloadDirectory" (a folder
// that exists and takes a new file, else the refusal "<text> is not a
// folder" or "Pelnor cannot write to <text>"), "openLinksAutomatically" and
// "unpairedSenders" ("ask", "receive" or "refuse", as applyStoredSettings
// reads it). The first two take effect at the next start: restart is needed
// while the file holds other values for them than it did when this was
// made (at this run's start); the service takes the third at once.
// No restart: the program adds it when it can start itself again.
PageSettings pageSettingsIn(std::filesystem::path file);

}  // namespace pelnor
