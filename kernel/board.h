/* board.h - what the kernel needs of a board */
/* SPDX-License-Identifier: MIT */

#ifndef BOARD_H
#define BOARD_H

#include <stdint.h>

/* The board's name, as the kernel prints it. */
extern const char board_name[];

/* Map what the board needs before the console works. */
void board_early(void);

/* The 16550's registers. */
volatile uint8_t *board_uart(void);

/* Select a register of a device's PCI configuration space on bus 0; the
 * result is the (little-endian) data register through which it reads
 * and writes.  And a free PCI memory address for a BAR, returned, with the
 * address the processor reaches it at in *cpu. */
volatile uint32_t *board_pci_select(unsigned dev, unsigned reg);
uint32_t board_pci_window(uintptr_t *cpu);

/* Power off: QEMU then exits 0. */
void board_poweroff(void) __attribute__((noreturn));

/* An address whose every access faults. */
uintptr_t board_guard(void);

static inline void
mmio_write32(uintptr_t addr, uint32_t val)
{
	*(volatile uint32_t *)addr = val;
	__asm__ volatile("msync" ::: "memory");
}

static inline uint32_t
bswap32(uint32_t v)
{
	return v >> 24 | (v >> 8 & 0xff00) | (v << 8 & 0xff0000) | v << 24;
}

#endif
