/* board-ppce500.c - QEMU's ppce500 board (e500v1, e500v2, e500mc) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

/*
 * CCSR lies at physical 0xf_e000_0000.  One TLB1 entry of 4 MiB maps it,
 * cache-inhibited and guarded, at 0xe0000000, together with the PCI
 * window this file opens just above it.
 */
#define CCSR                0xe0000000u
#define CCSR_PHYS_HIGH      0xfu
#define CCSR_PHYS_LOW       0xe0000000u
#define UART0               (CCSR + 0x4500u)
#define GPIO_DIR            (CCSR + 0xff000u)
#define GPIO_DAT            (CCSR + 0xff008u)
#define PCI_CFGADDR         (CCSR + 0x8000u) /* big-endian */
#define PCI_CFGDATA         (CCSR + 0x8004u) /* little-endian */
#define PCI_POW1            (CCSR + 0x8c20u) /* outbound window 1 */
#define PCI_WINDOW          (CCSR + 0x100000u)
#define PCI_WINDOW_PHYS_LOW (CCSR_PHYS_LOW + 0x100000u)
#define PCI_WINDOW_BUS      0xe0000000u
/* QEMU enters with the first 64 MiB mapped. */
#define MAPPED 0x04000000u

#define SPR_MAS0 624
#define SPR_MAS1 625
#define SPR_MAS2 626
#define SPR_MAS3 627
#define SPR_MAS7 944

#define mtspr(n, v) __asm__ volatile("mtspr %0, %1" ::"i"(n), "r"(v))

static void
early(void)
{
	mtspr(SPR_MAS0, 0x10010000u);           /* TLB1, entry 1 */
	mtspr(SPR_MAS1, 0xc0000600u);           /* valid, protected, 4 MiB */
	mtspr(SPR_MAS2, CCSR | 0xau);           /* inhibited, guarded */
	mtspr(SPR_MAS3, CCSR_PHYS_LOW | 0x05u); /* supervisor read, write */
	mtspr(SPR_MAS7, CCSR_PHYS_HIGH);
	__asm__ volatile("isync; tlbwe; isync" ::: "memory");

	/* PCI memory at bus address 0xe0000000, 4 KiB of it, seen at
	 * PCI_WINDOW: translation address, its extension, base, then
	 * attributes (enable, memory read and write, 2^(11+1) bytes). */
	mmio_write32(PCI_POW1 + 0x00, PCI_WINDOW_BUS >> 12);
	mmio_write32(PCI_POW1 + 0x04, 0);
	mmio_write32(PCI_POW1 + 0x08,
	             (CCSR_PHYS_HIGH << 20) | PCI_WINDOW_PHYS_LOW >> 12);
	mmio_write32(PCI_POW1 + 0x10, 0x80044000u | 11);
}

static volatile uint32_t *
pci_select(unsigned dev, unsigned fn, unsigned reg)
{
	mmio_write32(PCI_CFGADDR, 0x80000000u | dev << 11 | fn << 8 | reg);
	return (volatile uint32_t *)PCI_CFGDATA;
}

/* GPIO pin 0 powers the machine off. */
static void __attribute__((noreturn)) poweroff(void)
{
	mmio_write32(GPIO_DIR, 0x80000000u);
	mmio_write32(GPIO_DAT, 0x80000000u);
	for (;;)
		;
}

const struct board board_ppce500 = {
	.name = "ppce500",
	.compatible = "fsl,qemu-e500",
	.mapped = MAPPED,
	.early = early,
	.uart = (volatile uint8_t *)UART0,
	.pci_select = pci_select,
	.pci_window = PCI_WINDOW_BUS,
	.pci_window_cpu = PCI_WINDOW,
	.poweroff = poweroff,
	/* Beyond the first 64 MiB and CCSR nothing is mapped: a TLB miss. */
	.guard = 0x10000000u,
};
