/* board-bamboo.c - QEMU's bamboo board (PPC440EP) */
/* SPDX-License-Identifier: MIT */

#include "board.h"

#define UART0            0xef600300u
#define PCI_CFGADDR      0xeec00000u /* little-endian registers */
#define PCI_CFGDATA      0xeec00004u
#define SPR_DBCR0        308
#define DBCR0_RST_SYSTEM 0x30000000u
#define MAPPED           0x10000000u

/*
 * QEMU enters with two TLB entries of 2 GiB each.  The lower one becomes
 * 256 MiB (RAM and this image lie in it), so that the addresses above it
 * up to 2 GiB fault: the guard.  The devices stay in the upper one.
 */
static void
early(void)
{
	unsigned entry = 0;

	__asm__ volatile(".machine push\n\t.machine \"440\"\n\t"
	                 "tlbwe %0, %2, 0\n\t"
	                 "tlbwe %1, %2, 2\n\t"
	                 "isync\n\t.machine pop"
	                 :
	                 : "r"(0x00000290u), /* EPN 0, valid, 256 MiB */
	                   "r"(0x0000003fu), /* read, write, execute */
	                   "r"(entry)
	                 : "memory");
}

static volatile uint32_t *
pci_select(unsigned dev, unsigned fn, unsigned reg)
{
	mmio_write32(PCI_CFGADDR,
	             bswap32(0x80000000u | dev << 11 | fn << 8 | reg));
	return (volatile uint32_t *)PCI_CFGDATA;
}

/* A system reset, which -no-reboot turns into QEMU's exit. */
static void __attribute__((noreturn)) poweroff(void)
{
	__asm__ volatile("mtspr %0, %1" ::"i"(SPR_DBCR0),
	                 "r"(DBCR0_RST_SYSTEM));
	for (;;)
		;
}

const struct board board_bamboo = {
	.name = "bamboo",
	.compatible = "amcc,bamboo",
	.mapped = MAPPED,
	.early = early,
	.uart = (volatile uint8_t *)UART0,
	.pci_select = pci_select,
	/* The host bridge maps PCI memory one to one; nothing lives here. */
	.pci_window = 0xd0000000u,
	.pci_window_cpu = 0xd0000000u,
	.poweroff = poweroff,
	/* Unmapped since early(): a TLB miss. */
	.guard = MAPPED,
};
