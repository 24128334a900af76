/* lib.c - the memory routines GCC may call even when freestanding */
/* SPDX-License-Identifier: MIT */

#include "kernel.h"

void *
memcpy(void *d, const void *s, size_t n)
{
	return memmove(d, s, n);
}

void *
memmove(void *d, const void *s, size_t n)
{
	unsigned char *dp = d;
	const unsigned char *sp = s;

	/* Upwards when d lies below s, else down from the last byte: where they overlap, each source
	   byte is read before it is overwritten. */
	if (dp < sp)
		while (n-- > 0)
			*dp++ = *sp++;
	else
		while (n-- > 0)
			dp[n] = sp[n];
	return d;
}

void *
memset(void *d, int c, size_t n)
{
	unsigned char *dp = d;

	while (n-- > 0)
		*dp++ = (unsigned char)c;
	return d;
}

int
memcmp(const void *a, const void *b, size_t n)
{
	const unsigned char *ap = a, *bp = b;

	for (; n > 0; n--, ap++, bp++)
		if (*ap != *bp)
			return *ap - *bp;
	return 0;
}

int
kstreq(const char *a, const char *b)
{
	/* Compares b's 0 too, so "abc" is not "ab"; a shorter a differs at its own 0, where memcmp()
	   stops. */
	return memcmp(a, b, kstrlen(b) + 1) == 0;
}

size_t
kstrlen(const char *s)
{
	size_t n = 0;

	while (s[n] != '\0')
		n++;
	return n;
}

/* No byte equals the mark, 0x100, so "ab", "c" and "a", "bc" fold different sequences. */
void
fold(uint32_t *h, const char *s, uint32_t n)
{
	for (uint32_t i = 0; i < n; i++)
		*h = (*h ^ (unsigned char)s[i]) * 16777619u;
	*h = (*h ^ 0x100u) * 16777619u;
}
