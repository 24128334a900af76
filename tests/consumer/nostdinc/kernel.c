/* kernel.c - a -nostdinc kernel's file: zenkns.h and nothing of a C library */
/* SPDX-License-Identifier: MIT */

#include <zenkns.h>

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
