/* board-sam460ex.c - QEMU's sam460ex board (PPC460EX, I/O above 4 GiB) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

#define MAPPED 0x10000000u
/* The PCI-X bridge's outbound window 0 (little-endian registers, at
 * 0xc_0ec8_0000, mapped with its configuration space): the processor's
 * address, low and high half, then the size mask with bit 0 enabling it,
 * and the PCI address, low and high half. */
#define POM0_LAL   0xeec80068u
#define POM0_LAH   0xeec8006cu
#define POM0_SA    0xeec80070u
#define POM0_PCIAL 0xeec80074u
#define POM0_PCIAH 0xeec80078u
#define PCI_WINDOW 0xd0000000u

/*
 * QEMU enters with one TLB entry of 2 GiB at 0; the devices lie at 36-bit
 * physical addresses, which the 440's TLB reaches through each entry's
 * extended page number.  RAM and this image in the first 256 MiB (above
 * it faults: the guard); the peripherals at 0x4_ef60_0000 where bamboo
 * has them, 0xef600000; the PCI-X bridge's configuration space and
 * registers at 0xc_0ec0_0000, seen at 0xeec00000; and 256 MiB of PCI
 * memory at 0xd_0000_0000, seen at 0xd0000000, which the bridge's window
 * 0 then opens onto the bus at the same address.
 */
static void
early(void)
{
	tlb440_write(0, 0, TLB440_256M, 0, 0, TLB440_RAM, 1);
	tlb440_write(1, PCI_WINDOW, TLB440_256M, 0xd, 0, TLB440_IO, 1);
	tlb440_write(2, 0xef600000u, TLB440_1M, 0x4, 0xef600000u, TLB440_IO, 1);
	tlb440_write(3, 0xeec00000u, TLB440_1M, 0xc, 0x0ec00000u, TLB440_IO, 1);

	mmio_write32(POM0_SA, 0);
	mmio_write32(POM0_LAL, bswap32(0));
	mmio_write32(POM0_LAH, bswap32(0xd));
	mmio_write32(POM0_PCIAL, bswap32(PCI_WINDOW));
	mmio_write32(POM0_PCIAH, 0);
	mmio_write32(POM0_SA, bswap32(0xf0000001u));
}

const struct board board_sam460ex = {
	BOARD_FACTS(sam460ex),
	.entry = 0x80000000u,
	.mapped = MAPPED,
	.early = early,
	.uart = (volatile uint8_t *)0xef600300u,
	.pci_select = ppc440_pci_select,
	.pci_window = PCI_WINDOW,
	.pci_window_cpu = PCI_WINDOW,
	.poweroff = ppc440_reset,
	.guard = MAPPED,
};
