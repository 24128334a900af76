/* kernel.c - a -nostdinc kernel's file: libkern.h and nothing of a C library */
/* SPDX-License-Identifier: MIT */

#include <libkern.h>

void
zenkns_kern_assert(const char *fmt, ...)
{
	(void)fmt;
}

char *kernel_first_word(char *line);

char *
kernel_first_word(char *line)
{
	return zenkns_strsep(&line, " ");
}
