/* hooks-ubsan.c - UBSAN's handlers, for a unit built -fsanitize=undefined */
/* SPDX-License-Identifier: MIT */

#include "hooks.h"
#include "kernel.h"

static int reports;

static void
ubsan_report(const char *what, const struct source_location *loc)
{
	reports++;
	kprintf("  UBSAN: %s at %s:%u:%u\n", what, loc->file,
	        (unsigned)loc->line, (unsigned)loc->column);
}

/* A report of the place alone needs neither value. */
#define UBSAN(name)                                                            \
	void __ubsan_handle_##name(const struct source_location *loc,          \
	                           uintptr_t a, uintptr_t b)                   \
	{                                                                      \
		(void)a;                                                       \
		(void)b;                                                       \
		ubsan_report(#name, loc);                                      \
	}
UBSAN_HANDLERS(UBSAN)

/* The unit did nothing undefined: no handler was called. */
void
ubsan_counts(struct hook_counts *c)
{
	c->what = "UBSAN reports from the unit, none wanted";
	c->hooks = "__ubsan_handle_*";
	c->calls = reports;
	c->bad = reports;
}
