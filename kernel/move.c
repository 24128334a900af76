/* move.c - the second run: the image copied to a second address, relocated for it, and entered there */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "kernel.h"

/* 16 MiB up: past the trees QEMU puts after a small image, inside what
 * every board maps. */
#define MOVE_BY 0x01000000u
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

void
move(const void *fdt, uint32_t tree_size, struct run *run, int leave_one)
{
	uintptr_t from = (uintptr_t)__kernel_start;
	uintptr_t size = (uintptr_t)__image_end - from;
	uintptr_t to = from + MOVE_BY;
	uintptr_t end = to + ((uintptr_t)__bss_end - from);
	uintptr_t tree = (uintptr_t)fdt, skip = 0;

	if (end > board->mapped) {
		kprintf("FAIL move: 0x%x to 0x%x lies beyond what %s maps, "
		        "0x%x\n",
		        (unsigned)to, (unsigned)end, board->name,
		        (unsigned)board->mapped);
		return;
	}
	if (tree < end && to < tree + tree_size) {
		kprintf("FAIL move: 0x%x to 0x%x holds the device tree, at "
		        "0x%x\n",
		        (unsigned)to, (unsigned)end, (unsigned)tree);
		return;
	}
	memcpy((void *)to, __kernel_start, size);
	if (memcmp((void *)to, __kernel_start, size) != 0) {
		kprintf("FAIL move: 0x%x to 0x%x does not keep what is "
		        "written there: no RAM\n",
		        (unsigned)to, (unsigned)end);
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
