/* board.c - the boards' table; the board the tree and the core pick */
/* SPDX-License-Identifier: MIT */

#include "board.h"

#define UART_SCR 7

const struct board *const boards[] = {
	&board_bamboo,  &board_sam460ex,  &board_virtex_ml507,
	&board_ppce500, &board_mpc8544ds,
};
const unsigned nboards = sizeof boards / sizeof boards[0];

const struct board *board;

/* Whether a 16550 answers at b's console: its scratch register keeps
 * what is written to it, where nothing there reads 0. */
static int
console_answers(const struct board *b)
{
	volatile uint8_t *scr = b->uart + (UART_SCR << b->uart_shift);

	for (unsigned v = 0x5a; v <= 0xa5; v += 0x4b) {
		*scr = (uint8_t)v;
		__asm__ volatile("msync" ::: "memory");
		if (*scr != v)
			return 0;
	}
	return 1;
}

/* Bring b up; take it if its console answers. */
static int
try(struct pick *p, const struct board *b)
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

/* Read only what every board maps before its early() has run. */
static uintptr_t
mapped_at_entry(void)
{
	uintptr_t mapped = UINTPTR_MAX;

	for (unsigned i = 0; i < nboards; i++)
		if (boards[i]->mapped < mapped)
			mapped = boards[i]->mapped;
	return mapped;
}

/* The board the root's compatible names first (its strings go from the
 * most specific on) among those that take a core of family; else the
 * first it names at all. */
static const struct board *
board_named(const unsigned char *list, uint32_t len, unsigned family)
{
	const struct board *best = NULL;
	int at = -1, taken = 0;

	for (unsigned i = 0; i < nboards; i++) {
		int n = fdt_string_index(list, len, boards[i]->compatible);
		int takes = (boards[i]->family & family) != 0;
		if (n >= 0 && (best == NULL || takes > taken ||
		               (takes == taken && n < at))) {
			best = boards[i];
			at = n;
			taken = takes;
		}
	}
	return best;
}

void
board_pick(struct pick *p, const void *fdt, uint32_t pvr)
{
	uintptr_t mapped = mapped_at_entry();
	unsigned family;

	*p = (struct pick){.pvr = pvr, .at = (uintptr_t)fdt};
	core = p->core = core_find(pvr);
	family = p->family = core != NULL ? core->family : core_family(pvr);

	p->tree = FDT_NO_TREE;
	p->compat = FDT_NO_PROP;
	if (p->at < mapped)
		p->tree = fdt_open(&p->t, fdt, mapped - p->at, &p->why);
	if (p->tree == FDT_FOUND)
		p->compat = fdt_compatible(&p->t, &p->compatible,
		                           &p->ncompatible, &p->why);
	if (p->compat == FDT_FOUND)
		p->named = board_named(p->compatible, p->ncompatible, family);

	/* The board the tree names, when it takes this core; else the
	 * board the core suggests, then the others of its family. */
	if (p->named != NULL && (p->named->family & family) && try(p, p->named))
		return;
	if (core != NULL && try(p, core->board))
		return;
	for (unsigned i = 0; i < nboards; i++)
		if ((boards[i]->family & family) && try(p, boards[i]))
			return;
	board = NULL;
}
