// no_getaddrinfo.cpp - a getaddrinfo that fails, for the static test programs
// SPDX-License-Identifier: MIT

// GoogleTest names getaddrinfo for streaming results to a socket, which
// the suite never asks for.  Linked static, the C library's own warns on
// every link that it needs the shared libraries at run time; this one
// keeps it out of the link.

#include <netdb.h>

extern "C" int
getaddrinfo(const char *, const char *, const struct addrinfo *,
            struct addrinfo **res)
{
	*res = nullptr;
	return EAI_FAIL;
}

extern "C" void
freeaddrinfo(struct addrinfo *)
{
}
