/* board.c - the boards' table; the board the tree and the core pick */
/* SPDX-License-Identifier: MIT */

#include "board.h"

#define UART_IER 1
#define UART_FCR 2 /* written; read, the IIR */
#define UART_SCR 7

#define BOARD_ENTRY(id) &board_##id,
const struct board *const boards[] = {BOARDS(BOARD_ENTRY)};
const unsigned nboards = sizeof boards / sizeof boards[0];

const struct board *board;
uintptr_t ram_end;

/* Whether a 16550 answers at b's console: its scratch register keeps
 * what is written to it, where nothing there reads 0; and it is no RAM
 * (another board's RAM may lie there), which keeps the 0 written to the
 * FIFO control register where a 16550 then reads "no interrupt pending"
 * (1) from the same address, its interrupts off. */
static int
console_answers(const struct board *b)
{
	volatile uint8_t *u = b->uart;
	unsigned sh = b->uart_shift;

	for (unsigned v = 0x5a; v <= 0xa5; v += 0x4b) {
		u[UART_SCR << sh] = (uint8_t)v;
		__asm__ volatile("msync" ::: "memory");
		if (u[UART_SCR << sh] != v)
			return 0;
	}
	u[UART_IER << sh] = 0;
	u[UART_FCR << sh] = 0;
	__asm__ volatile("msync" ::: "memory");
	return (u[UART_FCR << sh] & 0x0f) == 0x01;
}

/* Bring b up; take it if its console answers. */
static int
take_if_console_answers(struct pick *p, const struct board *b)
{
	for (unsigned i = 0; i < p->nsilent; i++)
		if (p->silent[i] == b)
			return 0;
	b->early();
	if (console_answers(b)) {
		board = b;
		return 1;
	}
	if (p->nsilent < PICK_TRIED)
		p->silent[p->nsilent++] = b;
	return 0;
}

#define PAGE 4096u

/* Whether the word below a keeps what is written to it, as RAM does and
 * nothing else below the pick's bound does; what it held is put back. */
static int
keeps(uintptr_t a)
{
	volatile uint32_t *w = (volatile uint32_t *)a - 1;
	uint32_t old = *w, v[2] = {~old, old ^ 0x5a5a5a5au};
	int kept = 1;

	for (int i = 0; i < 2; i++) {
		*w = v[i];
		__asm__ volatile("msync" ::: "memory");
		kept &= *w == v[i];
	}
	*w = old;
	__asm__ volatile("msync" ::: "memory");
	return kept;
}

/* Where RAM ends below bound (UINTPTR_MAX: it reaches bound), in halves
 * from the end of this image, which is RAM, to bound: RAM is one block. */
static uintptr_t
find_ram_end(uintptr_t bound)
{
	extern char __bss_end[];
	uintptr_t lo =
		((uintptr_t)__bss_end + PAGE - 1) & ~(uintptr_t)(PAGE - 1);
	uintptr_t hi = bound & ~(uintptr_t)(PAGE - 1);

	if (hi <= lo || keeps(hi))
		return UINTPTR_MAX;
	/* RAM up to lo, not up to hi; it ends on a page boundary. */
	while (hi - lo > PAGE) {
		uintptr_t mid = (lo + (hi - lo) / 2) & ~(uintptr_t)(PAGE - 1);
		if (keeps(mid))
			lo = mid;
		else
			hi = mid;
	}
	return lo;
}

/*
 * What the tree may be read from.  It is read both before any board's
 * early() has run and after the board's, which the pick does not know
 * yet: so below what every board of the core's family maps from 0 both at
 * entry (QEMU 7.2: 4 GiB on bamboo and virtex-ml507, 2 GiB on sam460ex,
 * 64 MiB on the e500s) and once brought up (256 MiB on the 440s, 64 MiB on
 * the e500s).  And inside RAM, one block from 0 of -m's size on every
 * board.  The tree's /memory says that size, but only once the tree is
 * read (and virtex-ml507's is the project's own, which QEMU leaves as it
 * is whatever -m says): so RAM's end is where memory stops keeping what is
 * written to it, below that bound, where no board of the family has
 * anything but RAM.
 */
static void
reach(struct pick *p, unsigned family)
{
	uintptr_t entry = UINTPTR_MAX, mapped = UINTPTR_MAX;

	for (unsigned i = 0; i < nboards; i++)
		if (boards[i]->family & family) {
			if (boards[i]->entry < entry)
				entry = boards[i]->entry;
			if (boards[i]->mapped < mapped)
				mapped = boards[i]->mapped;
		}
	p->readable = entry <= mapped ? entry : mapped;
	p->limit = entry <= mapped ? "what QEMU maps at entry on every board "
	                             "of the core's family"
	                           : "what the kernel maps on every board of "
	                             "the core's family";
	ram_end = find_ram_end(p->readable);
	if (ram_end < p->readable) {
		p->readable = ram_end;
		p->limit = "RAM";
	}
}

/* Where the root's compatible names each board (its strings go from the
 * most specific on): the place of the board's string in the list, or -1. */
static void
where_named(const struct pick *p, int *at)
{
	for (unsigned i = 0; i < nboards; i++)
		at[i] = p->compat == FDT_FOUND
		                ? fdt_string_index(p->compatible,
		                                   p->ncompatible,
		                                   boards[i]->compatible)
		                : -1;
}

/* The named board next after place from, among those that take a core of
 * family (any, for ~0u), or null. */
static const struct board *
next_named(const int *at, int *from, unsigned family)
{
	const struct board *b = NULL;
	int best = -1;

	for (unsigned i = 0; i < nboards; i++)
		if (at[i] > *from && (best < 0 || at[i] < best) &&
		    (boards[i]->family & family)) {
			best = at[i];
			b = boards[i];
		}
	if (b != NULL)
		*from = best;
	return b;
}

void
board_pick(struct pick *p, const void *fdt, uint32_t pvr)
{
	unsigned family;

	*p = (struct pick){.pvr = pvr, .at = (uintptr_t)fdt};
	core = p->core = core_find(pvr);
	family = p->family = core != NULL ? core->family : core_family(pvr);
	reach(p, family);

	p->tree = FDT_NO_TREE;
	p->compat = FDT_NO_PROP;
	if (p->at < p->readable)
		p->tree = fdt_open(&p->t, fdt, p->readable - p->at, &p->why);
	/* A totalsize (at offset 4) past what may be read. */
	p->overrun = p->tree == FDT_MALFORMED && p->why.offset == 4 &&
	             p->why.valued && p->why.value > p->readable - p->at;
	if (p->tree == FDT_FOUND)
		p->compat = fdt_compatible(&p->t, &p->compatible,
		                           &p->ncompatible, &p->why);
	/* The boards the tree names that take this core, in its order; the
	 * one whose console answers is the one it names.  Else the board the
	 * core suggests, then the others of its family, and the tree is
	 * said to name the first it names at all. */
	int at[sizeof boards / sizeof boards[0]], from = -1;
	const struct board *b;
	where_named(p, at);
	while ((b = next_named(at, &from, family)) != NULL)
		if (take_if_console_answers(p, b)) {
			p->named = b;
			return;
		}
	from = -1;
	p->named = next_named(at, &from, family);
	if (p->named == NULL) {
		from = -1;
		p->named = next_named(at, &from, ~0u);
	}
	if (core != NULL && take_if_console_answers(p, core->board))
		return;
	for (unsigned i = 0; i < nboards; i++)
		if ((boards[i]->family & family) &&
		    take_if_console_answers(p, boards[i]))
			return;
	board = NULL;
}
