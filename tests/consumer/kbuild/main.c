/* main.c - the kernel of the Kbuild-style link: the reporter, and a misuse */
/* SPDX-License-Identifier: MIT */

#include <stdarg.h>
#include <stdio.h>
#include <zenkns.h>

const char *kernel_name(int i);

void
zenkns_kern_assert(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	printf("report: ");
	vprintf(fmt, ap);
	printf("\n");
	va_end(ap);
}

int
main(void)
{
	char buf[] = "a b", *cur = buf;
	char *res = zenkns_strsep(NULL, " ");

	printf("misuse: %s\n", res == NULL ? "null" : "not null");
	printf("token: %s, %s\n", zenkns_strsep(&cur, " "), kernel_name(3));
	return 0;
}
