/* libkern_h_test.c - libkern.h among a kernel's own KASSERT and NULL, in C */
/* SPDX-License-Identifier: MIT */

/* A kernel's own LIBKERN and KASSERT, before libkern.h. */
#define LIBKERN    1
#define KASSERT(e) ((void)sizeof(e))

#include <libkern.h>

/* The kernel's LIBKERN is still its own: the header defines no name
 * outside LIBKERN_ and zenkns_ (and a system header would not warn). */
#if LIBKERN != 1
#error "libkern.h redefined LIBKERN"
#endif

/* A kernel header that defines NULL its own way, after libkern.h. */
#define NULL ((void *)0L)

static int reports;

void
zenkns_kern_assert(const char *fmt, ...)
{
	(void)fmt;
	reports++;
}

int
main(void)
{
	char buf[] = "a b", *cur = buf, *tok = NULL;

	KASSERT(cur != NULL);
	tok = zenkns_strsep(&cur, " ");
	return !(tok == buf && cur == buf + 2 && reports == 0);
}
