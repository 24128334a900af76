/* board.h - a board's table, and the core that picks it */
/* SPDX-License-Identifier: MIT */

#ifndef BOARD_H
#define BOARD_H

#include <stdint.h>

struct board {
	const char *name;       /* as the banner prints it */
	const char *compatible; /* what the tree's root must say */
	/* The tree may lie anywhere below this once early() has run. */
	uintptr_t mapped;
	/* Map what the board needs before the console works. */
	void (*early)(void);
	/* The 16550's registers. */
	volatile uint8_t *uart;
	/* Select a register of the configuration space of bus 0's device
	 * dev, function fn; the result is the (little-endian) data
	 * register through which it reads and writes. */
	volatile uint32_t *(*pci_select)(unsigned dev, unsigned fn,
	                                 unsigned reg);
	/* A free PCI memory address for a BAR, and the address the
	 * processor reaches it at. */
	uint32_t pci_window;
	uintptr_t pci_window_cpu;
	/* Power off: QEMU then exits 0. */
	void (*poweroff)(void) __attribute__((noreturn));
	/* An address whose every access faults. */
	uintptr_t guard;
};

extern const struct board board_bamboo, board_ppce500;

/* A processor model, known by its version register. */
struct core {
	uint32_t pvr, mask;
	const char *name;
	const struct board *board; /* the one board of QEMU's with it */
};

/* The core this kernel runs on, and its board, once kmain has set them. */
extern const struct core *core;
extern const struct board *board;
/* Its entry, or null for a core this kernel does not know. */
const struct core *core_find(uint32_t pvr);
/* The board whose compatible the root of the tree at fdt names, or null;
 * for a core the kernel does not know. */
const struct board *board_named(const void *fdt);

static inline uint32_t
mfpvr(void)
{
	uint32_t v;
	__asm__ volatile("mfspr %0, 287" : "=r"(v));
	return v;
}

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
