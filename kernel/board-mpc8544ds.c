/* board-mpc8544ds.c - QEMU's mpc8544ds board (e500v2, CCSR at 0xe0000000) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

/* CCSR at physical 0xe0000000, seen where it lies. */
static void
early(void)
{
	e500_map_ccsr(0, 0xe0000000u);
}

/* No power-off: a reset, which QEMU's -no-reboot makes its exit. */
const struct board board_mpc8544ds = E500_BOARD(mpc8544ds, early, e500_reset);
