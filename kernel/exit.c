/* exit.c - ending the machine: power off, or QEMU's PCI panic device */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "kernel.h"

#define PVPANIC_ID         0x00111b36u /* device 0x0011, vendor 0x1b36 */
#define PVPANIC_PANICKED   1
#define PCI_ID             0x00
#define PCI_COMMAND        0x04
#define PCI_BAR0           0x10
#define PCI_COMMAND_MEMORY 0x2

static uint32_t
pci_read(unsigned dev, unsigned reg)
{
	return bswap32(*board_pci_select(dev, reg));
}

static void
pci_write(unsigned dev, unsigned reg, uint32_t val)
{
	mmio_write32((uintptr_t)board_pci_select(dev, reg), bswap32(val));
}

/*
 * There is no firmware to have placed the panic device: find it on bus 0,
 * give its BAR the board's free window, turn on memory decoding and write
 * PANICKED.  QEMU, started with -action panic=exit-failure, exits 1.
 */
static void
pvpanic(void)
{
	for (unsigned dev = 0; dev < 32; dev++) {
		if (pci_read(dev, PCI_ID) != PVPANIC_ID)
			continue;
		uintptr_t cpu;
		uint32_t bus = board_pci_window(&cpu);
		pci_write(dev, PCI_BAR0, bus);
		pci_write(dev, PCI_COMMAND, PCI_COMMAND_MEMORY);
		*(volatile uint8_t *)cpu = PVPANIC_PANICKED;
		__asm__ volatile("msync" ::: "memory");
	}
}

void
kexit(int failed)
{
	if (failed) {
		pvpanic();
		/* No panic device: stop here, for the time limit to end. */
		cons_puts("kexit: no panic device; halting\n");
		for (;;)
			;
	}
	board_poweroff();
}
