/* board-mpc8544ds.c - QEMU's mpc8544ds board (e500v2, CCSR at 0xe0000000) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

/* CCSR at physical 0xe0000000, seen where it lies. */
static void
early(void)
{
	e500_map_ccsr(0, 0xe0000000u);
}

const struct board board_mpc8544ds = {
	.name = "mpc8544ds",
	.compatible = "MPC8544DS",
	.family = FAMILY_E500,
	.mapped = E500_MAPPED,
	.early = early,
	.uart = (volatile uint8_t *)E500_UART0,
	.pci_select = e500_pci_select,
	.pci_window = E500_PCI_WINDOW_BUS,
	.pci_window_cpu = E500_PCI_WINDOW,
	/* No power-off: a reset, which QEMU's -no-reboot makes its exit. */
	.poweroff = e500_reset,
	.guard = E500_GUARD,
};
