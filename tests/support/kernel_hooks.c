/* kernel_hooks.c - the kernel's sanitizer hooks for the hosted programs */
/* SPDX-License-Identifier: MIT */

/*
 * For a unit built -fsanitize=kernel-address or -fsanitize=undefined, as
 * the kernel would provide them, with recovery and without.  KASAN's
 * out-of-line checks take any address here: the guarded pages already
 * fault on what the routine must not touch.  A report of KASAN's inline
 * checks, or any UBSAN handler, is a fault of the routine: the program
 * says which and stops, whichever the hook.
 */

#include <stdio.h>
#include <stdlib.h>

#include "hooks.h"

static void
check(const char *hook, uintptr_t addr, size_t size, int stop)
{
	(void)hook;
	(void)addr;
	(void)size;
	(void)stop;
}

static void
fault(const char *hook, uintptr_t addr, size_t size, int stop)
{
	(void)stop;
	fprintf(stderr, "%s called for 0x%lx, %lu bytes: the unit did wrong\n",
	        hook, (unsigned long)addr, (unsigned long)size);
	abort();
}

static void
ubsan(const char *hook, const struct source_location *loc, int stop)
{
	(void)stop;
	fprintf(stderr, "%s at %s:%u:%u\n", hook, loc->file,
	        (unsigned)loc->line, (unsigned)loc->column);
	abort();
}

#define KASAN_CHECK  check
#define KASAN_REPORT fault
KASAN_DEFINE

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
