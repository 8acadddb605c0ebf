/*
 * Linux version of the listener helpers: it sets SO_REUSEADDR, raises the RLIMIT_NOFILE soft limit
 * to the hard one, and keeps a spare descriptor open on /dev/null.
 */
#include "http/descriptors.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace pelnor {

void setAddressUse(tcp::acceptor& acceptor) { acceptor.set_option(net::socket_base::reuse_address(true)); }

void raiseDescriptorLimit() {
    rlimit limit{};
    // If getrlimit or setrlimit fails, the limit stays as it was and nothing is reported.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// open gives -1 on failure, and closeSpareDescriptor skips any negative value.
int openSpareDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

void closeSpareDescriptor(int descriptor) {
    if (descriptor >= 0) ::close(descriptor);
}

}  // namespace pelnor
