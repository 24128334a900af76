/* zenkns_h_test.c - zenkns.h among a kernel's own KASSERT and NULL, in C */
/* SPDX-License-Identifier: MIT */

/* A kernel's own names before zenkns.h: a macro ZENKNS, its own libkern.h
 * read already (its guard), its own KASSERT. */
#define ZENKNS 1
#define LIBKERN_H
#define KASSERT(e) ((void)sizeof(e))

#include <zenkns.h>

/* The kernel's ZENKNS is still its own: the header defines no name
 * outside ZENKNS_ and zenkns_ (and a system header would not warn). */
#if ZENKNS != 1
#error "zenkns.h redefined ZENKNS"
#endif

/* A kernel header that defines NULL its own way, after zenkns.h. */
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
