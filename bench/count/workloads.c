/* workloads.c - one workload through zenkns_strsep, and its contract cost */
/* SPDX-License-Identifier: MIT */

/*
 * workloads NAME: tokenizes the workload's string to the end, calling
 * zenkns_strsep while the cursor is not null, and prints
 *
 *	NAME calls bytes comparisons
 *
 * where the figures come from the contract, not from the routine: every
 * call scans bytes until one matches the list, each scanned byte compared
 * with the list from its start up to the match (the list's own 0 matches
 * the string's terminator).  The workload "null" makes one call with a
 * null cursor.  "list" prints the names.  The instruction count itself
 * comes from the emulator (count.sh).
 */

#include <zenkns.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../workloads.h"

static char big[WORKLOAD_BIG + 1];

void
zenkns_kern_assert(const char *fmt, ...)
{
	(void)fmt;
	abort();
}

/* The contract's figures for tokenizing s with delim to the end. */
static void
contract(const char *s, const char *delim, long *calls, long *bytes, long *cmps)
{
	*calls = *bytes = *cmps = 0;
	for (;;) {
		(*calls)++;
		for (;;) {
			unsigned char c = (unsigned char)*s++;
			const char *p = delim;
			unsigned char sc;

			(*bytes)++;
			do {
				sc = (unsigned char)*p++;
				(*cmps)++;
			} while (sc != c && sc != 0);
			if (sc == c) {
				if (c == 0)
					return;
				break;
			}
		}
	}
}

int
main(int argc, char **argv)
{
	size_t n = sizeof workloads / sizeof workloads[0];

	if (argc != 2) {
		fprintf(stderr, "usage: workloads NAME|null|list\n");
		return 2;
	}
	if (strcmp(argv[1], "list") == 0) {
		for (size_t i = 0; i < n; i++)
			printf("%s\n", workloads[i].name);
		return 0;
	}
	if (strcmp(argv[1], "null") == 0) {
		char *cur = NULL;
		if (zenkns_strsep(&cur, ",") != NULL)
			return 1;
		printf("null 1 0 0\n");
		return 0;
	}
	for (size_t i = 0; i < n; i++) {
		const struct workload *w = &workloads[i];
		if (strcmp(argv[1], w->name) != 0)
			continue;

		memset(big, 'x', sizeof big - 1);
		const char *s = w->str != NULL ? w->str : big;
		size_t len = strlen(s);
		char *buf = malloc(len + 1);
		long calls, bytes, cmps, made = 0;

		if (buf == NULL)
			return 1;
		memcpy(buf, s, len + 1);
		char *cur = buf;
		while (cur != NULL) {
			zenkns_strsep(&cur, w->delim);
			made++;
		}
		contract(s, w->delim, &calls, &bytes, &cmps);
		free(buf);
		if (made != calls) {
			fprintf(stderr, "%s: %ld calls made, %ld expected\n",
			        w->name, made, calls);
			return 1;
		}
		printf("%s %ld %ld %ld\n", w->name, calls, bytes, cmps);
		return 0;
	}
	fprintf(stderr, "workloads: no workload %s\n", argv[1]);
	return 2;
}
