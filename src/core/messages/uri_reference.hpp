#pragma once
// A posted text read as a URI reference, leniently: the whole text is taken,
// words and blanks around a link included. Characters that may not stand in
// a URI are percent-encoded; only structural faults fail: a broken percent
// escape, an unterminated IPv6 bracket, an IPv6 host that is not one, a port
// that is not a number.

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

}  // namespace pelnor
