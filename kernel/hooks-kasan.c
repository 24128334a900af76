/* hooks-kasan.c - KASAN's out-of-line hooks, for a unit built with KASAN */
/* SPDX-License-Identifier: MIT */

#include "hooks.h"
#include "kernel.h"

/*
 * No shadow memory here: an access is good when it lies in the kernel's
 * memory, from its text to the end of its data and stacks (kernel.ld),
 * where every string the kernel hands the unit lives.
 */
extern const char __kernel_start[], __bss_end[];

static int checked, outside;

static void
kasan_access(uintptr_t addr, size_t size, const char *what)
{
	checked++;
	if (addr < (uintptr_t)__kernel_start || addr + size < addr ||
	    addr + size > (uintptr_t)__bss_end) {
		outside++;
		kprintf("  KASAN: %s of %u bytes at 0x%x, outside the "
		        "kernel's memory\n",
		        what, (unsigned)size, (unsigned)addr);
	}
}

#define KASAN_SIZE(n)                                                          \
	void __asan_load##n##_noabort(uintptr_t addr)                          \
	{                                                                      \
		kasan_access(addr, n, "load");                                 \
	}                                                                      \
	void __asan_store##n##_noabort(uintptr_t addr)                         \
	{                                                                      \
		kasan_access(addr, n, "store");                                \
	}
KASAN_SIZES(KASAN_SIZE)

void
__asan_loadN_noabort(uintptr_t addr, size_t size)
{
	kasan_access(addr, size, "load");
}

void
__asan_storeN_noabort(uintptr_t addr, size_t size)
{
	kasan_access(addr, size, "store");
}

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
	c->hooks = "__asan_*_noabort";
	c->calls = checked;
	c->bad = outside + (checked == 0);
}
