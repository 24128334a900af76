/* board-ppce500.c - QEMU's ppce500 board (e500s, CCSR above 4 GiB) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

/* CCSR at physical 0xf_e000_0000. */
static void
early(void)
{
	e500_map_ccsr(0xfu, 0xe0000000u);
}

const struct board board_ppce500 = E500_BOARD(ppce500, early, e500_poweroff);
