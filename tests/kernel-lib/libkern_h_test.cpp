// libkern_h_test.cpp - libkern.h among a kernel's own KASSERT and NULL, in C++
// SPDX-License-Identifier: MIT

#include <libkern.h>

// A kernel header's NULL for C++, after libkern.h.
#define NULL nullptr

// A kernel's own assertion macro, after libkern.h.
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
