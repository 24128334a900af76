/* hooks-ubsan.c - UBSAN's handlers, for a unit built -fsanitize=undefined */
/* SPDX-License-Identifier: MIT */

#include "hooks.h"
#include "kernel.h"

static int reports;

/* A handler without recovery ends the run at its report. */
static void
ubsan_report(const char *hook, const struct source_location *loc, int stop)
{
	reports++;
	kprintf("  UBSAN: %s at %s:%u:%u\n", hook, loc->file,
	        (unsigned)loc->line, (unsigned)loc->column);
	if (stop)
		kexit(1);
}

#define UBSAN_REPORT ubsan_report
UBSAN_HANDLERS(UBSAN_DEFINE)

/* The unit did nothing undefined: no handler was called. */
void
ubsan_counts(struct hook_counts *c)
{
	c->what = "UBSAN reports from the unit, none wanted";
	c->hooks = "__ubsan_handle_*";
	c->calls = reports;
	c->bad = reports;
}
