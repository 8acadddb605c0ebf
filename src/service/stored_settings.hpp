#pragma once
// The settings the service takes from the user's settings file, read
// without Qt: the window keeps its choices there with QSettings (INI format,
// UTF-8), and the headless service reads the same file and keys.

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
// means the default) and link setting ("openLinks", default on) applied to
// `config`. A missing or unreadable file leaves the defaults.
void applyStoredSettings(const std::filesystem::path& file, ServiceConfig& config);

}  // namespace pelnor
