/* kernel_hooks.c - the kernel's sanitizer hooks for the hosted programs */
/* SPDX-License-Identifier: MIT */

/*
 * For a unit built -fsanitize=kernel-address or -fsanitize=undefined, as
 * the kernel would provide them.  KASAN's out-of-line checks take any
 * address here: the guarded pages already fault on what the routine must
 * not touch.  A report of KASAN's inline checks, or any UBSAN handler, is
 * a fault of the routine: the program says which and stops.
 */

#include <stdio.h>
#include <stdlib.h>

#include "hooks.h"

static void
fault(const char *hook, uintptr_t addr)
{
	fprintf(stderr, "%s called for 0x%lx: the unit did wrong\n", hook,
	        (unsigned long)addr);
	abort();
}

static void
ubsan(const char *check, const struct source_location *loc)
{
	fprintf(stderr, "__ubsan_handle_%s at %s:%u:%u\n", check, loc->file,
	        (unsigned)loc->line, (unsigned)loc->column);
	abort();
}

#define KASAN_SIZE(n)                                                          \
	void __asan_load##n##_noabort(uintptr_t a)                             \
	{                                                                      \
		(void)a;                                                       \
	}                                                                      \
	void __asan_store##n##_noabort(uintptr_t a)                            \
	{                                                                      \
		(void)a;                                                       \
	}                                                                      \
	void __asan_report_load##n##_noabort(uintptr_t a)                      \
	{                                                                      \
		fault("__asan_report_load" #n "_noabort", a);                  \
	}                                                                      \
	void __asan_report_store##n##_noabort(uintptr_t a)                     \
	{                                                                      \
		fault("__asan_report_store" #n "_noabort", a);                 \
	}
KASAN_SIZES(KASAN_SIZE)

void
__asan_loadN_noabort(uintptr_t a, size_t n)
{
	(void)a;
	(void)n;
}

void
__asan_storeN_noabort(uintptr_t a, size_t n)
{
	(void)a;
	(void)n;
}

void
__asan_handle_no_return(void)
{
}

void
__asan_register_globals(void *g, size_t n)
{
	(void)g;
	(void)n;
}

void
__asan_unregister_globals(void *g, size_t n)
{
	(void)g;
	(void)n;
}

#define UBSAN_REPORT ubsan
UBSAN_HANDLERS(UBSAN_DEFINE)
