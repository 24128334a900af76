/* board-e500.c - what QEMU's e500 boards share: CCSR, PCI, power-off, TLB */
/* SPDX-License-Identifier: MIT */

#include "board.h"

/*
 * One TLB1 entry of 4 MiB maps CCSR, wherever the board has it,
 * cache-inhibited and guarded, at E500_CCSR, together with the PCI window
 * this file opens just above it.
 */
#define GPIO_DIR         (E500_CCSR + 0xff000u)
#define GPIO_DAT         (E500_CCSR + 0xff008u)
#define PCI_CFGADDR      (E500_CCSR + 0x8000u) /* big-endian */
#define PCI_CFGDATA      (E500_CCSR + 0x8004u) /* little-endian */
#define PCI_POW1         (E500_CCSR + 0x8c20u) /* outbound window 1 */
#define GUTS_RSTCR       (E500_CCSR + 0xe00b0u)
#define RSTCR_HRESET_REQ 0x2u

#define SPR_MAS0 624
#define SPR_MAS1 625
#define SPR_MAS2 626
#define SPR_MAS3 627
#define SPR_MAS7 944

#define mtspr(n, v) __asm__ volatile("mtspr %0, %1" ::"i"(n), "r"(v))

void
e500_map_ccsr(uint32_t phys_high, uint32_t phys_low)
{
	uint32_t window = phys_low + 0x100000u;
	struct e500_tlb e = {
		.mas1 = 0xc0000600u,      /* valid, protected, 4 MiB */
		.mas2 = E500_CCSR | 0xau, /* inhibited, guarded */
		.mas3 = phys_low | 0x05u, /* supervisor read, write */
		.mas7 = phys_high,
	};

	e500_tlb_write(E500_TLB_CCSR, &e);

	/* PCI memory at bus address 0xe0000000, 4 KiB of it, seen at
	 * E500_PCI_WINDOW: translation address, its extension, base, then
	 * attributes (enable, memory read and write, 2^(11+1) bytes). */
	mmio_write32(PCI_POW1 + 0x00, E500_PCI_WINDOW_BUS >> 12);
	mmio_write32(PCI_POW1 + 0x04, 0);
	mmio_write32(PCI_POW1 + 0x08, phys_high << 20 | window >> 12);
	mmio_write32(PCI_POW1 + 0x10, 0x80044000u | 11);
}

void
e500_tlb_read(unsigned entry, struct e500_tlb *e)
{
	mtspr(SPR_MAS0, 0x10000000u | entry << 16);
	__asm__ volatile("isync; tlbre; isync" ::: "memory");
	__asm__ volatile("mfspr %0, %1" : "=r"(e->mas1) : "i"(SPR_MAS1));
	__asm__ volatile("mfspr %0, %1" : "=r"(e->mas2) : "i"(SPR_MAS2));
	__asm__ volatile("mfspr %0, %1" : "=r"(e->mas3) : "i"(SPR_MAS3));
	__asm__ volatile("mfspr %0, %1" : "=r"(e->mas7) : "i"(SPR_MAS7));
}

void
e500_tlb_write(unsigned entry, const struct e500_tlb *e)
{
	mtspr(SPR_MAS0, 0x10000000u | entry << 16);
	mtspr(SPR_MAS1, e->mas1);
	mtspr(SPR_MAS2, e->mas2);
	mtspr(SPR_MAS3, e->mas3);
	mtspr(SPR_MAS7, e->mas7);
	__asm__ volatile("isync; tlbwe; isync" ::: "memory");
}

void
e500_map_page(uint32_t va, uint64_t phys)
{
	struct e500_tlb e = {
		.mas1 = 0xc0000100u,               /* valid, protected, 4 KiB */
		.mas2 = (va & 0xfffff000u) | 0xau, /* inhibited, guarded */
		.mas3 = ((uint32_t)phys & 0xfffff000u) | 0x05u,
		.mas7 = (uint32_t)(phys >> 32),
	};
	e500_tlb_write(E500_TLB_PAGE, &e);
}

volatile uint32_t *
e500_pci_select(unsigned dev, unsigned fn, unsigned reg)
{
	mmio_write32(PCI_CFGADDR, 0x80000000u | dev << 11 | fn << 8 | reg);
	return (volatile uint32_t *)PCI_CFGDATA;
}

/* GPIO pin 0 powers the machine off. */
void __attribute__((noreturn)) e500_poweroff(void)
{
	mmio_write32(GPIO_DIR, 0x80000000u);
	mmio_write32(GPIO_DAT, 0x80000000u);
	for (;;)
		;
}

/* A reset through the global utilities' RSTCR, which -no-reboot turns into
 * QEMU's exit. */
void __attribute__((noreturn)) e500_reset(void)
{
	mmio_write32(GUTS_RSTCR, RSTCR_HRESET_REQ);
	for (;;)
		;
}
