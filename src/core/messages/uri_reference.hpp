#pragma once
// A posted text read as a URI reference, leniently: the whole text is taken,
// words and blanks around a link included. Characters that may not stand in
// a URI are percent-encoded; only structural faults fail: a broken percent
// escape, an unterminated IPv6 bracket, an IPv6 host that is not one, a port
// that is not a number.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelnor {

class UriError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reference in its normal form: scheme in lower case, disallowed bytes
// (blanks, controls, non-ASCII, "<>\"\\^`{|}", a second "#" and brackets outside the host)
// as %XX. Throws UriError.
std::string parseUriReference(std::string_view text);

// The link test that gives a text the look of a link: "http://" or
// "https://", letter case exact, anywhere in the text.
bool looksLikeLink(std::string_view text);

// The URI the desktop may be asked to open for a text, or none. Only a text
// that looks like a link and is as a whole a web address is opened: it
// parses with the scheme http or https (in any letter case) and holds no
// blank or control character. Every other text is one the desktop cannot
// open. Throws UriError when a text that looks like a link cannot be parsed.
std::optional<std::string> linkToOpen(std::string_view text);

}  // namespace pelnor
