/* words.c - the superproject kernel's string library (target strsep) */
/* SPDX-License-Identifier: MIT */
#include <libkern.h>

int
kern_words(const char *s)
{
	int n = 0, in = 0;

	for (; *s != '\0'; s++) {
		if (*s == ' ')
			in = 0;
		else if (!in)
			in = 1, n++;
	}
	return n;
}
