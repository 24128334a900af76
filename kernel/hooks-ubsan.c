/* hooks-ubsan.c - UBSAN's handlers, for a unit built -fsanitize=undefined */
/* SPDX-License-Identifier: MIT */

#include "kernel.h"

/* Every handler's record starts with the check's source location. */
struct source_location {
	const char *file;
	uint32_t line;
	uint32_t column;
};

static int reports;

static void
ubsan_report(const char *what, const struct source_location *loc)
{
	reports++;
	kprintf("  UBSAN: %s at %s:%u:%u\n", what, loc->file,
	        (unsigned)loc->line, (unsigned)loc->column);
}

/* Each handler takes its record and up to two values, which a report of
 * the place alone does not need. */
#define UBSAN(name)                                                            \
	void __ubsan_handle_##name(const struct source_location *loc,          \
	                           uintptr_t a, uintptr_t b);                  \
	void __ubsan_handle_##name(const struct source_location *loc,          \
	                           uintptr_t a, uintptr_t b)                   \
	{                                                                      \
		(void)a;                                                       \
		(void)b;                                                       \
		ubsan_report(#name, loc);                                      \
	}
UBSAN(type_mismatch_v1)
UBSAN(pointer_overflow)
UBSAN(out_of_bounds)
UBSAN(shift_out_of_bounds)
UBSAN(add_overflow)
UBSAN(sub_overflow)
UBSAN(mul_overflow)
UBSAN(negate_overflow)
UBSAN(divrem_overflow)
UBSAN(load_invalid_value)
UBSAN(nonnull_arg)
UBSAN(nonnull_return_v1)
UBSAN(builtin_unreachable)
UBSAN(missing_return)
UBSAN(vla_bound_not_positive)
UBSAN(invalid_builtin)

/* The unit did nothing undefined: no handler was called. */
void
ubsan_counts(struct hook_counts *c)
{
	c->what = "UBSAN reports from the unit, none wanted";
	c->hooks = "__ubsan_handle_*";
	c->calls = reports;
	c->bad = reports;
}
