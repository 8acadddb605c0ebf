#pragma once
// Unicode's composed normal form (NFC) of a UTF-8 text: one spelling for
// names that read the same, so "café" typed on one phone (é as one
// character) and on another (e and a combining accent) name one file.

#include <string>
#include <string_view>

namespace pelnor {

// `text` (well-formed UTF-8) in NFC; unchanged when it cannot be normalised.
std::string composedNormalForm(std::string_view text);

// `text` in the compatibility form (NFKC), as a browser reads a host name:
// full-width digits and letters, ligatures and the like become their plain
// letters ("\uFF11\uFF12\uFF17" is "127"). Unchanged when it cannot be
// normalised.
std::string compatibilityNormalForm(std::string_view text);

}  // namespace pelnor
