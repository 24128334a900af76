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

/* Read only what every board of the core's family maps before its
 * early() has run (QEMU enters the 440 boards with at least their mapping,
 * the e500 boards with the first 64 MiB). */
static uintptr_t
mapped_at_entry(unsigned family)
{
	uintptr_t mapped = UINTPTR_MAX;

	for (unsigned i = 0; i < nboards; i++)
		if ((boards[i]->family & family) && boards[i]->mapped < mapped)
			mapped = boards[i]->mapped;
	return mapped;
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
	uintptr_t mapped;
	unsigned family;

	*p = (struct pick){.pvr = pvr, .at = (uintptr_t)fdt};
	core = p->core = core_find(pvr);
	family = p->family = core != NULL ? core->family : core_family(pvr);
	mapped = mapped_at_entry(family);

	p->tree = FDT_NO_TREE;
	p->compat = FDT_NO_PROP;
	if (p->at < mapped)
		p->tree = fdt_open(&p->t, fdt, mapped - p->at, &p->why);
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
