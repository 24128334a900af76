/* core.c - the cores the kernel knows by their PVR, and their boards */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "fdtwalk.h"
#include "kernel.h"

/* The 440s carry their revision in the name; an e500's is the low half. */
static const struct core cores[] = {
	{0x42221850u, 0xffffffffu, "PPC440EPa", &board_bamboo},
	{0x422218d3u, 0xffffffffu, "PPC440EPb", &board_bamboo},
	{0x200008d0u, 0xffffffffu, "PPC440EPx", &board_bamboo},
	{0x7ff21910u, 0xffffffffu, "PPC440 Xilinx", &board_bamboo},
	{0x80200000u, 0xffff0000u, "e500v1", &board_ppce500},
	{0x80210000u, 0xffff0000u, "e500v2", &board_ppce500},
	{0x80230000u, 0xffff0000u, "e500mc", &board_ppce500},
};

const struct core *core;
const struct board *board;

const struct core *
core_find(uint32_t pvr)
{
	for (size_t i = 0; i < sizeof cores / sizeof cores[0]; i++)
		if ((pvr & cores[i].mask) == cores[i].pvr)
			return &cores[i];
	return NULL;
}

static const struct board *const boards[] = {&board_bamboo, &board_ppce500};

const struct board *
board_named(const void *fdt)
{
	uintptr_t at = (uintptr_t)fdt, mapped = UINTPTR_MAX;
	struct fdt t;
	struct fdt_problem why;
	const unsigned char *compat;
	uint32_t n;

	/* Read only what every board maps before its early() has run. */
	for (size_t i = 0; i < sizeof boards / sizeof boards[0]; i++)
		if (boards[i]->mapped < mapped)
			mapped = boards[i]->mapped;
	if (at >= mapped || fdt_open(&t, fdt, mapped - at, &why) != FDT_FOUND ||
	    fdt_compatible(&t, &compat, &n, &why) != FDT_FOUND)
		return NULL;
	for (size_t i = 0; i < sizeof boards / sizeof boards[0]; i++)
		if (fdt_has_string(compat, n, boards[i]->compatible))
			return boards[i];
	return NULL;
}
