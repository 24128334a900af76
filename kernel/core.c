/* core.c - the cores the kernel knows by their PVR, and their boards */
/* SPDX-License-Identifier: MIT */

#include "board.h"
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
