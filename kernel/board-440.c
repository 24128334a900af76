/* board-440.c - what QEMU's 440 boards share: reset, PCI config space */
/* SPDX-License-Identifier: MIT */

#include "board.h"

#define SPR_DBCR0        308
#define DBCR0_RST_SYSTEM 0x30000000u
/* Where the boards' early() map the bridge's little-endian registers. */
#define PCI_CFGADDR 0xeec00000u
#define PCI_CFGDATA 0xeec00004u

volatile uint32_t *
ppc440_pci_select(unsigned dev, unsigned fn, unsigned reg)
{
	mmio_write32(PCI_CFGADDR,
	             bswap32(0x80000000u | dev << 11 | fn << 8 | reg));
	return (volatile uint32_t *)PCI_CFGDATA;
}

/* A system reset, which -no-reboot turns into QEMU's exit. */
void __attribute__((noreturn)) ppc440_reset(void)
{
	__asm__ volatile("mtspr %0, %1" ::"i"(SPR_DBCR0),
	                 "r"(DBCR0_RST_SYSTEM));
	for (;;)
		;
}
