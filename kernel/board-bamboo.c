/* board-bamboo.c - QEMU's bamboo board (PPC440EP) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

#define MAPPED 0x10000000u

/*
 * QEMU enters with two TLB entries of 2 GiB each, all 4 GiB one to one.
 * RAM and this image lie in the first 256 MiB, so that the addresses
 * above it up to 2 GiB fault: the guard.  The devices one to one: PCI
 * memory at 0xd0000000, the registers (the UART, the PCI bridge's) at
 * 0xe0000000.
 */
static void
early(void)
{
	tlb440_write(0, 0, TLB440_256M, 0, 0, TLB440_RAM, 1);
	tlb440_write(1, 0xd0000000u, TLB440_256M, 0, 0xd0000000u, TLB440_IO, 1);
	tlb440_write(2, 0xe0000000u, TLB440_256M, 0, 0xe0000000u, TLB440_IO, 1);
	tlb440_write(3, 0, 0, 0, 0, 0, 0);
}

const struct board board_bamboo = {
	BOARD_FACTS(bamboo),
	.entry = UINTPTR_MAX,
	.mapped = MAPPED,
	.early = early,
	.uart = (volatile uint8_t *)0xef600300u,
	.pci_select = ppc440_pci_select,
	/* The host bridge maps PCI memory one to one; nothing lives here. */
	.pci_window = 0xd0000000u,
	.pci_window_cpu = 0xd0000000u,
	.poweroff = ppc440_reset,
	/* Unmapped since early(): a TLB miss. */
	.guard = MAPPED,
};
