/* kernel.c - the superproject's kernel: its own names and zenkns_strsep */
/* SPDX-License-Identifier: MIT */
#include <kassert.h>
#include <libkern.h>
#include <stdio.h>
#include <zenkns.h>

static int reports;

void
zenkns_kern_assert(const char *fmt, ...)
{
	(void)fmt;
	/* Returns instead of ending the run, so the misuse call in main can come back and have its
	   result checked. */
	reports++;
}

int
main(void)
{
	char buf[] = "root=/dev/sd0a rw", *cur = buf, *tok;
	int words = 0;

	KASSERT(kern_version() == 7);
	/* Must run before the loop: zenkns_strsep writes a 0 over the blank, after which
	   kern_words(buf) would count 1. */
	KASSERT(kern_words(buf) == 2);
	while ((tok = zenkns_strsep(&cur, " ")) != NULL)
		words++;
	KASSERT(words == 2 && reports == 0);
	KASSERT(zenkns_strsep(NULL, " ") == NULL && reports == 1);
	printf("superproject: its own names, and zenkns_strsep\n");
	return 0;
}
