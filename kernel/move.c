/* move.c - the image copied to a second address, relocated, run there */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "kernel.h"

/* How far up the copy goes: 16 MiB, past the trees and the small initrds
 * QEMU puts after a small image and inside what every board maps; less
 * where the RAM ends below (each a multiple of 64 KiB, for IVPR).  Past a
 * larger initrd, where each of these holds it (move()). */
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

/* The value of len bytes at v, one big-endian cell or two, as /chosen
 * gives an initrd's bound.  Whether it is one. */
static int
read_cells(const unsigned char *v, uint32_t len, uint64_t *out)
{
	uint64_t x = 0;

	if (len != 4 && len != 8)
		return 0;
	for (uint32_t i = 0; i < len; i++)
		x = x << 8 | v[i];
	*out = x;
	return 1;
}

void
initrd_bounds(const struct fdt *t, uint64_t *start, uint64_t *stop, int say)
{
	const unsigned char *v, *w;
	uint32_t n, m;
	struct fdt_problem why;
	int has_start, has_stop;

	*start = *stop = 0;
	if (t == NULL)
		return;
	has_start = fdt_prop(t, "chosen", "linux,initrd-start", &v, &n, &why) ==
	            FDT_FOUND;
	has_stop = fdt_prop(t, "chosen", "linux,initrd-end", &w, &m, &why) ==
	           FDT_FOUND;
	if (!has_start && !has_stop)
		return;
	if (!has_start || !has_stop || !read_cells(v, n, start) ||
	    !read_cells(w, m, stop)) {
		*start = *stop = 0;
		if (say)
			kprintf("move: /chosen's linux,initrd-start and -end "
			        "are not two bounds of one or two cells each: "
			        "no initrd taken\n");
	} else if (*start > *stop) {
		*start = *stop = 0;
		if (say)
			kprintf("move: /chosen's linux,initrd-start lies past "
			        "its -end: no initrd taken\n");
	} else if (ram_end != UINTPTR_MAX && *stop > ram_end) {
		*start = *stop = 0;
		if (say)
			kprintf("move: /chosen's initrd runs past the end of "
			        "RAM, 0x%x: no initrd taken\n",
			        (unsigned)ram_end);
	}
}

/* What the copy keeps clear of: the tree, the initrd, and what the
 * tree reserves. */
struct keep {
	const struct fdt *t;     /* the tree, once checked, or null */
	uint64_t tree, tree_end; /* the tree, as far as it is bounded */
	uint64_t start, stop;    /* the initrd, or none (start >= stop) */
};

/* Whether the copy at to, of end - to bytes, keeps clear of what must
 * stay where it is.  Says why not. */
static int
clear_of(uintptr_t to, uintptr_t end, const struct keep *k)
{
	uint32_t i = 0;
	uint64_t at, size;

	if (k->tree < end && to < k->tree_end) {
		kprintf("move: 0x%x to 0x%x holds the device tree, at 0x%x\n",
		        (unsigned)to, (unsigned)end, (unsigned)k->tree);
		return 0;
	}
	if (k->start < k->stop && k->start < end && to < k->stop) {
		kprintf("move: 0x%x to 0x%x holds the initrd, at 0x%x\n",
		        (unsigned)to, (unsigned)end, (unsigned)k->start);
		return 0;
	}
	/* Where QEMU puts one, if it was given one, whatever the tree says
	 * (one of one's own may name another, or none): all above it may be
	 * the initrd.  It lies above every distance up (or past what is
	 * mapped): this bounds the copy past the tree or a named initrd. */
	if (board->initrd_at != 0 && end > board->initrd_at) {
		kprintf("move: 0x%x to 0x%x reaches 0x%x, where QEMU puts an "
		        "initrd on %s\n",
		        (unsigned)to, (unsigned)end, (unsigned)board->initrd_at,
		        board->name);
		return 0;
	}
	while (k->t != NULL &&
	       fdt_next_reservation(k->t, &i, &at, &size) == FDT_FOUND)
		if (at < end && (at >= to || size > to - at)) {
			kprintf("move: 0x%x to 0x%x holds memory the tree "
			        "reserves, from 0x%x\n",
			        (unsigned)to, (unsigned)end, (unsigned)at);
			return 0;
		}
	return 1;
}

void
move(const struct pick *p, struct run *run, int leave_one)
{
	uintptr_t from = (uintptr_t)__kernel_start;
	uintptr_t size = (uintptr_t)__image_end - from;
	uintptr_t span = (uintptr_t)__bss_end - from, to = 0, skip = 0;
	struct keep k = {.t = p->tree == FDT_FOUND ? &p->t : NULL,
	                 .tree = p->at,
	                 .tree_end = p->at};

	/*
	 * The tree, as far as it can be bounded.  One that fdt_open()
	 * refused ends where its header's totalsize says, where its magic
	 * number and totalsize lie in what may be read: that assumes what
	 * was written there (QEMU writes totalsize bytes) is no longer, and
	 * a totalsize past readable memory keeps the copy below the tree.
	 * Nothing else of a refused tree is trusted: it names no initrd and
	 * reserves nothing.  Without the magic number there is no tree to
	 * keep clear of.
	 */
	if (k.t != NULL)
		k.tree_end += k.t->size;
	else if (p->at < p->readable)
		k.tree_end +=
			fdt_claimed((const void *)p->at, p->readable - p->at);
	initrd_bounds(k.t, &k.start, &k.stop, 1);
	/* None named (the tree refused, or not QEMU's), where QEMU puts an
	 * initrd right after the image and the tree after it: whatever lies
	 * between them, when the tree lies past where QEMU puts it without
	 * one (16 KiB past the image's end, rounded down to 8 KiB). */
	if (k.start >= k.stop && board->initrd_at == 0 &&
	    p->at > ((from + span + 0x4000u) & ~(uintptr_t)0x1fffu)) {
		k.start = from + span;
		k.stop = p->at;
		kprintf("move: no initrd named; what lies between the image "
		        "and the tree, 0x%x to 0x%x, is taken for QEMU's\n",
		        (unsigned)k.start, (unsigned)k.stop);
	}

	/* The distances up; then the first 64 KiB past the initrd and the
	 * tree, where they lie beyond the image (QEMU puts a large initrd
	 * right after a small image, and the tree after it). */
	uintptr_t cand[sizeof distances / sizeof distances[0] + 1];
	size_t n = 0;
	for (size_t i = 0; i < sizeof distances / sizeof distances[0]; i++)
		if (distances[i] >= span)
			cand[n++] = from + distances[i];
	uint64_t past = k.start < k.stop ? k.stop : 0;
	if (k.tree_end > past)
		past = k.tree_end;
	past = (past + 0xffffu) & ~(uint64_t)0xffffu;
	if (past >= from + span && past < board->mapped)
		cand[n++] = (uintptr_t)past;

	for (size_t i = 0; i < n; i++) {
		uintptr_t at = cand[i], end = at + span;
		if (end > board->mapped) {
			kprintf("move: 0x%x to 0x%x lies beyond what %s maps, "
			        "0x%x\n",
			        (unsigned)at, (unsigned)end, board->name,
			        (unsigned)board->mapped);
			continue;
		}
		if (end > ram_end) {
			kprintf("move: 0x%x to 0x%x lies beyond the end of "
			        "RAM, 0x%x\n",
			        (unsigned)at, (unsigned)end, (unsigned)ram_end);
			continue;
		}
		if (!clear_of(at, end, &k))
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
		kprintf("zenkns.unrelocated: the unit's first .got2 word, at "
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
	entry((const void *)p->at, run);
}
