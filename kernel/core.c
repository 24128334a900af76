/* core.c - the cores the kernel knows by their PVR, and their boards */
/* SPDX-License-Identifier: MIT */

#include "board.h"

/* The 440s carry their revision in the name; an e500's is the low half. */
static const struct core cores[] = {
	{0x42221850u, 0xffffffffu, "PPC440EPa", FAMILY_440, &board_bamboo},
	{0x422218d3u, 0xffffffffu, "PPC440EPb", FAMILY_440, &board_bamboo},
	{0x200008d0u, 0xffffffffu, "PPC440EPx", FAMILY_440, &board_bamboo},
	{0x7ff21910u, 0xffffffffu, "PPC440 Xilinx", FAMILY_440,
         &board_virtex_ml507},
	{0x130218a4u, 0xffffffffu, "PPC460EXb", FAMILY_440, &board_sam460ex},
	{0x80200000u, 0xffff0000u, "e500v1", FAMILY_E500, &board_ppce500},
	{0x80210000u, 0xffff0000u, "e500v2", FAMILY_E500, &board_ppce500},
	{0x80230000u, 0xffff0000u, "e500mc", FAMILY_E500, &board_ppce500},
};

/* The families this image knows none of (a build for the tests). */
#ifndef CORES_LEFT_OUT
#define CORES_LEFT_OUT 0u
#endif

const struct core *core;

const struct core *
core_find(uint32_t pvr)
{
	for (size_t i = 0; i < sizeof cores / sizeof cores[0]; i++)
		if ((pvr & cores[i].mask) == cores[i].pvr &&
		    !(cores[i].family & CORES_LEFT_OUT))
			return &cores[i];
	return NULL;
}

/* Freescale's Book E cores (PVR 0x80xx_xxxx, 0x81xx_xxxx: the e500s, the
 * e5500 and e6500, the e200s) program their TLB through the MAS
 * registers; the others are taken for 440s. */
unsigned
core_family(uint32_t pvr)
{
	return (pvr & 0xfe000000u) == 0x80000000u ? FAMILY_E500 : FAMILY_440;
}
