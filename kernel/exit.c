/* exit.c - ending the machine: power off, or QEMU's PCI panic device */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "kernel.h"

#define PVPANIC_ID         0x00111b36u /* device 0x0011, vendor 0x1b36 */
#define PVPANIC_PANICKED   1
#define PCI_ID             0x00
#define PCI_COMMAND        0x04
#define PCI_HEADER         0x0c /* its byte 2: the header type */
#define PCI_MULTIFUNCTION  0x00800000u
#define PCI_BAR0           0x10
#define PCI_COMMAND_MEMORY 0x2
#define PCI_NONE           0xffffffffu

static uint32_t
pci_read(unsigned dev, unsigned fn, unsigned reg)
{
	return bswap32(*board->pci_select(dev, fn, reg));
}

static void
pci_write(unsigned dev, unsigned fn, unsigned reg, uint32_t val)
{
	mmio_write32((uintptr_t)board->pci_select(dev, fn, reg), bswap32(val));
}

/*
 * There is no firmware to have placed the panic device: find it on bus 0,
 * in any slot and behind any function, give its BAR the board's free
 * window, turn on memory decoding and write PANICKED.  QEMU, started with
 * -action panic=exit-failure, exits 1.
 */
static void
pvpanic(void)
{
	for (unsigned dev = 0; dev < 32; dev++) {
		unsigned fns = 1;
		for (unsigned fn = 0; fn < fns; fn++) {
			uint32_t id = pci_read(dev, fn, PCI_ID);
			if (fn == 0 && id == PCI_NONE)
				break;
			if (fn == 0 &&
			    (pci_read(dev, 0, PCI_HEADER) & PCI_MULTIFUNCTION))
				fns = 8;
			if (id != PVPANIC_ID)
				continue;
			pci_write(dev, fn, PCI_BAR0, board->pci_window);
			pci_write(dev, fn, PCI_COMMAND, PCI_COMMAND_MEMORY);
			*(volatile uint8_t *)board->pci_window_cpu =
				PVPANIC_PANICKED;
			__asm__ volatile("msync" ::: "memory");
		}
	}
}

void
halt(void)
{
	for (;;)
		;
}

void
kexit(int failed)
{
	/* No panic device without PCI (boards.txt says how such runs end). */
	if (failed && board->pci_select != NULL) {
		pvpanic();
		/* No panic device: stop here, for the time limit to end. */
		cons_puts("kexit: no panic device; halting\n");
		for (;;)
			;
	}
	board->poweroff();
}
