/* board-virtex-ml507.c - QEMU's virtex-ml507 board (PPC440x5, no PCI) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

#define MAPPED 0x10000000u

/*
 * QEMU enters with two TLB entries of 2 GiB each, all 4 GiB one to one.
 * RAM and this image in the first 256 MiB (above it faults: the guard); the
 * Xilinx peripherals one to one at 0x80000000, among them the 16550, whose
 * byte-wide registers lie in the last byte of a word each.
 */
static void
early(void)
{
	tlb440_write(0, 0, TLB440_256M, 0, 0, TLB440_RAM, 1);
	tlb440_write(1, 0x80000000u, TLB440_256M, 0, 0x80000000u, TLB440_IO, 1);
	tlb440_write(2, 0, 0, 0, 0, 0, 0);
	tlb440_write(3, 0, 0, 0, 0, 0, 0);
}

const struct board board_virtex_ml507 = {
	BOARD_FACTS(virtex_ml507),
	.entry = UINTPTR_MAX,
	.mapped = MAPPED,
	.early = early,
	.uart = (volatile uint8_t *)0x83e01003u,
	.uart_shift = 2,
	/* No PCI, and so no panic device (boards.txt, FAILURE). */
	.pci_select = NULL,
	.poweroff = ppc440_reset,
	.guard = MAPPED,
};
