/* hooks-kasan.c - KASAN's hooks, for a unit built with KASAN */
/* SPDX-License-Identifier: MIT */

#include "hooks.h"
#include "kernel.h"

/*
 * No shadow memory here: an access is good when it lies in the kernel's
 * memory, from its text to the end of its data and stacks (kernel.ld),
 * where every string the kernel hands the unit lives.  An inline check's
 * report is always a fault (the unit's inline checks read shadow memory,
 * so that configuring leaves the kernel out).  A hook without recovery
 * ends the run at a fault.
 */
extern const char __kernel_start[], __bss_end[];

static int checked, outside;

static void
kasan_fault(const char *hook, uintptr_t addr, size_t size, int stop)
{
	outside++;
	kprintf("  KASAN: %s of 0x%x, %u bytes: outside the kernel's memory\n",
	        hook, (unsigned)addr, (unsigned)size);
	if (stop)
		kexit(1);
}

static void
kasan_check(const char *hook, uintptr_t addr, size_t size, int stop)
{
	checked++;
	if (addr < (uintptr_t)__kernel_start || addr + size < addr ||
	    addr + size > (uintptr_t)__bss_end)
		kasan_fault(hook, addr, size, stop);
}

#define KASAN_CHECK  kasan_check
#define KASAN_REPORT kasan_fault
KASAN_DEFINE

void
__asan_handle_no_return(void)
{
}

/* Called from constructors (--param asan-globals=1), which this kernel
 * does not run: there is no shadow memory to poison around globals. */
void
__asan_register_globals(void *globals, size_t n)
{
	(void)globals;
	(void)n;
}

void
__asan_unregister_globals(void *globals, size_t n)
{
	(void)globals;
	(void)n;
}

/* The unit's accesses were checked, and all lay in the kernel's memory. */
void
kasan_counts(struct hook_counts *c)
{
	c->what = "KASAN checks of the unit's accesses, in the kernel's memory";
	c->hooks = "__asan_*";
	c->calls = checked;
	c->bad = outside + (checked == 0);
}
