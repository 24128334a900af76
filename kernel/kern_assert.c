/* kern_assert.c - the kernel's assertion reporter, zenkns_kern_assert */
/* SPDX-License-Identifier: MIT */

#include <zenkns.h>

#include "kernel.h"

assert_hook kern_assert_hook;

/* Print the report as the format gives it, on a line of its own, and
 * return; or hand it to the hook, which the self-test sets to record. */
void
zenkns_kern_assert(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	if (kern_assert_hook != NULL) {
		kern_assert_hook(fmt, ap);
	} else {
		cons_lock();
		cons_puts("kern_assert: ");
		kvprintf(fmt, ap);
		cons_putc('\n');
		cons_unlock();
	}
	va_end(ap);
}
