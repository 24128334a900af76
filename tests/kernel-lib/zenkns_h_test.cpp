// zenkns_h_test.cpp - zenkns.h among a kernel's own KASSERT and NULL, in C++
// SPDX-License-Identifier: MIT

// A kernel's own names before zenkns.h: a macro ZENKNS, and its own
// libkern.h read already (its guard).
#define ZENKNS 1
#define LIBKERN_H

#include <zenkns.h>

// The kernel's ZENKNS is still its own: the header defines no name
// outside ZENKNS_ and zenkns_ (and a system header would not warn).
#if ZENKNS != 1
#error "zenkns.h redefined ZENKNS"
#endif

// A kernel header's NULL for C++, after zenkns.h.
#define NULL nullptr

// A kernel's own assertion macro, after zenkns.h.
#define KASSERT(e) static_cast<void>(sizeof(e))

namespace {
int reports;
}

extern "C" void
zenkns_kern_assert(const char *fmt, ...)
{
	static_cast<void>(fmt);
	reports++;
}

int
main()
{
	char buf[] = "a b";
	char *cur = buf;
	char *tok = NULL;

	KASSERT(cur != NULL);
	tok = zenkns_strsep(&cur, " ");
	return tok == buf && cur == buf + 2 && reports == 0 ? 0 : 1;
}
