#pragma once
// The system's own socket declarations (inet_pton, inet_ntop, gethostname,
// sockaddr_in), for the few
// sources that call them rather than Asio.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>
#endif
