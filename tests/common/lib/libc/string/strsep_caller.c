/* strsep_caller.c - C code calling zenkns_strsep through zenkns.h */
/* SPDX-License-Identifier: MIT */

#include <zenkns.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Splits one string to its end through the C interface, then passes a null list; failed checks set
   the exit status, and the reporter's count shows which calls complained. */
static int reported;
static int failed;

/* The kernel's reporter, as a stand-in: count the reports and show them. */
void
zenkns_kern_assert(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	vprintf(fmt, ap);
	va_end(ap);
	printf("\n");
	reported++;
}

static void
expect(int ok, const char *what)
{
	if (!ok) {
		printf("FAIL: %s\n", what);
		failed = 1;
	}
}

int
main(void)
{
	static const char *const want[] = {
		"root", "/dev/sd0a", "console", "ttyS0,115200", "", "-s"};
	/* The two blanks before -s enclose the empty fifth token. */
	char buf[] = "root=/dev/sd0a console=ttyS0,115200  -s";
	char *cur = buf, *tok;
	size_t n = 0;

	while ((tok = zenkns_strsep(&cur, " =")) != NULL) {
		expect(n < sizeof want / sizeof want[0], "no more tokens");
		/* expect returns even on failure, so the bound is tested again before want is indexed. */
		if (n < sizeof want / sizeof want[0])
			expect(strcmp(tok, want[n]) == 0, want[n]);
		n++;
	}
	expect(n == sizeof want / sizeof want[0], "token count");
	expect(cur == NULL, "cursor null at the end");
	expect(reported == 0, "no report on good arguments");

	/* The loop left cur null; reset it so that the list is the only null argument. */
	cur = buf;
	expect(zenkns_strsep(&cur, NULL) == NULL, "null for a null list");
	expect(reported == 1, "one report for a null list");
	expect(cur == buf, "cursor untouched after a report");

	if (!failed)
		printf("ok: %zu tokens from C\n", n);
	return failed;
}
