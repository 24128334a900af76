/* move.c - the image copied to a second address, relocated, run there */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "kernel.h"

/* How far up the copy goes: 16 MiB, past the trees and the initrds QEMU
 * puts after a small image and inside what every board maps; less where
 * the RAM ends below (each a multiple of 64 KiB, for IVPR). */
static const uintptr_t distances[] = {0x01000000u, 0x00800000u, 0x00400000u,
                                      0x00200000u};
#define CACHE_LINE 32u

extern char __kernel_start[], __image_end[], __bss_end[];
extern const uint32_t __unit_got2_start[], __unit_got2_end[];
uint32_t relocate_image(uintptr_t image, uintptr_t base, uintptr_t skip);
void _start_moved(const void *fdt, const struct run *prev)
	__attribute__((noreturn));

/* What the copy's stores left in the data cache reaches the instruction
 * fetches. */
static void
sync_icache(uintptr_t start, uintptr_t size)
{
	for (uintptr_t a = start & ~(CACHE_LINE - 1); a < start + size;
	     a += CACHE_LINE)
		__asm__ volatile("dcbst 0, %0" ::"r"(a) : "memory");
	__asm__ volatile("msync" ::: "memory");
	for (uintptr_t a = start & ~(CACHE_LINE - 1); a < start + size;
	     a += CACHE_LINE)
		__asm__ volatile("icbi 0, %0" ::"r"(a) : "memory");
	__asm__ volatile("msync; isync" ::: "memory");
}

/* A cell of 32 or 64 bits, big-endian, as /chosen gives the initrd's
 * bounds; 0 for anything else, or a value above 4 GiB. */
static uintptr_t
cell(const unsigned char *v, uint32_t len)
{
	uint32_t hi = 0, lo;

	if (len == 8) {
		hi = (uint32_t)v[0] << 24 | v[1] << 16 | v[2] << 8 | v[3];
		v += 4;
	} else if (len != 4) {
		return 0;
	}
	lo = (uint32_t)v[0] << 24 | v[1] << 16 | v[2] << 8 | v[3];
	return hi != 0 ? 0 : lo;
}

/* Whether the copy at to, of end - to bytes, keeps clear of what must
 * stay where it is: the tree, and the initrd /chosen names.  Says why
 * not. */
static int
clear_of(uintptr_t to, uintptr_t end, const void *fdt, const struct fdt *t)
{
	uintptr_t tree = (uintptr_t)fdt, start = 0, stop = 0;
	const unsigned char *v;
	uint32_t n;
	struct fdt_problem why;

	if (t != NULL && tree < end && to < tree + t->size) {
		kprintf("move: 0x%x to 0x%x holds the device tree, at 0x%x\n",
		        (unsigned)to, (unsigned)end, (unsigned)tree);
		return 0;
	}
	if (t != NULL && fdt_prop(t, "chosen", "linux,initrd-start", &v, &n,
	                          &why) == FDT_FOUND)
		start = cell(v, n);
	if (t != NULL && fdt_prop(t, "chosen", "linux,initrd-end", &v, &n,
	                          &why) == FDT_FOUND)
		stop = cell(v, n);
	if (start < stop && start < end && to < stop) {
		kprintf("move: 0x%x to 0x%x holds the initrd, at 0x%x\n",
		        (unsigned)to, (unsigned)end, (unsigned)start);
		return 0;
	}
	return 1;
}

void
move(const void *fdt, const struct fdt *t, struct run *run, int leave_one)
{
	uintptr_t from = (uintptr_t)__kernel_start;
	uintptr_t size = (uintptr_t)__image_end - from;
	uintptr_t span = (uintptr_t)__bss_end - from, to = 0, skip = 0;

	for (size_t i = 0; i < sizeof distances / sizeof distances[0]; i++) {
		uintptr_t at = from + distances[i], end = at + span;
		if (distances[i] < span)
			break;
		if (end > board->mapped) {
			kprintf("move: 0x%x to 0x%x lies beyond what %s maps, "
			        "0x%x\n",
			        (unsigned)at, (unsigned)end, board->name,
			        (unsigned)board->mapped);
			continue;
		}
		if (!clear_of(at, end, fdt, t))
			continue;
		memcpy((void *)at, __kernel_start, size);
		if (memcmp((void *)at, __kernel_start, size) != 0) {
			kprintf("move: 0x%x to 0x%x does not keep what is "
			        "written there: no RAM\n",
			        (unsigned)at, (unsigned)end);
			continue;
		}
		to = at;
		break;
	}
	if (to == 0) {
		kprintf("FAIL move: no second address for the image's %u "
		        "bytes\n",
		        (unsigned)span);
		return;
	}
	if (leave_one && &__unit_got2_start[0] != &__unit_got2_end[0]) {
		skip = (uintptr_t)__unit_got2_start - from;
		kprintf("libkern.unrelocated: the unit's first .got2 word, at "
		        "0x%x, left as it is\n",
		        (unsigned)(to + skip));
	}
	run->moved = relocate_image(to, to, skip);
	sync_icache(to, size);
	kprintf("moved to 0x%x: %u bytes copied, %u words relocated for it\n",
	        (unsigned)to, (unsigned)size, run->moved);
	void (*entry)(const void *, const struct run *) =
		(void (*)(const void *, const struct run *))(
			to + ((uintptr_t)_start_moved - from));
	entry(fdt, run);
}
