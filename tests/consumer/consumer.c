/* consumer.c - mount options split by an installed libkern */
/* SPDX-License-Identifier: MIT */

#include <libkern.h>

#include <stdio.h>
#include <string.h>

static int reports;

/* The kernel's reporter, as a stand-in. */
void
zenkns_kern_assert(const char *fmt, ...)
{
	(void)fmt;
	reports++;
}

int
main(void)
{
	static const char *const want[] = {"rw", "nosuid", "", "mode=755"};
	char opts[] = "rw,nosuid,,mode=755";
	char *cur = opts, *opt;
	size_t n = 0;
	int bad = 0;

	while ((opt = zenkns_strsep(&cur, ",")) != NULL) {
		if (n >= sizeof want / sizeof want[0] ||
		    strcmp(opt, want[n]) != 0)
			bad = 1;
		n++;
	}
	if (n != sizeof want / sizeof want[0] || cur != NULL || reports != 0)
		bad = 1;
	if (zenkns_strsep(NULL, ",") != NULL || reports != 1)
		bad = 1;

	printf("%s: %zu options split through libkern\n", bad ? "FAIL" : "ok",
	       n);
	return bad;
}
