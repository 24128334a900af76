// libkern_h_test.cpp - libkern.h among a kernel's own KASSERT and NULL, in C++
// SPDX-License-Identifier: MIT

// A kernel's own LIBKERN, before libkern.h.
#define LIBKERN 1

#include <libkern.h>

// The kernel's LIBKERN is still its own: the header defines no name
// outside LIBKERN_ and zenkns_ (and a system header would not warn).
#if LIBKERN != 1
#error "libkern.h redefined LIBKERN"
#endif

// A kernel header's NULL for C++, after libkern.h.
#define NULL nullptr

// A kernel's own assertion macro, after libkern.h.
// A kernel's own LIBKERN and KASSERT, before libkern.h.
#define LIBKERN    1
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
