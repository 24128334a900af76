/* board-ppce500.c - QEMU's ppce500 board (e500s, CCSR above 4 GiB) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

/* CCSR at physical 0xf_e000_0000. */
static void
early(void)
{
	e500_map_ccsr(0xfu, 0xe0000000u);
}

const struct board board_ppce500 = {
	.name = "ppce500",
	.compatible = "fsl,qemu-e500",
	.family = FAMILY_E500,
	.mapped = E500_MAPPED,
	.early = early,
	.uart = (volatile uint8_t *)E500_UART0,
	.pci_select = e500_pci_select,
	.pci_window = E500_PCI_WINDOW_BUS,
	.pci_window_cpu = E500_PCI_WINDOW,
	.poweroff = e500_poweroff,
	.guard = E500_GUARD,
};
