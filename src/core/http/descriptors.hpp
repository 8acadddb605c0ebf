#pragma once
// What the listener does per platform (descriptors_linux.cpp,
// descriptors_windows.cpp): its address option and the process's descriptors.

#include "net/beast.hpp"

namespace pelnor {

// Before the bind. Linux: SO_REUSEADDR, so a restarted service binds its port
// while connections of the last run linger. Windows: SO_EXCLUSIVEADDRUSE
// (there SO_REUSEADDR would let another program bind the same port beside
// it), so a taken port fails as it does on Linux.
void setAddressUse(tcp::acceptor& acceptor);

// Takes as many descriptors as the system allows: on Linux the soft limit
// (often 1,024) is raised to the hard one. Windows sockets have no such
// limit: nothing to do.
void raiseDescriptorLimit();

// A descriptor kept in reserve, given up to accept (and close) a connection
// when the process has run out; -1 where none is needed (Windows).
int openSpareDescriptor();
void closeSpareDescriptor(int descriptor);

}  // namespace pelnor
