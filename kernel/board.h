/* board.h - the boards, the cores, and how the tree and core pick one */
/* SPDX-License-Identifier: MIT */

#ifndef BOARD_H
#define BOARD_H

#include <stddef.h>
#include <stdint.h>

#include "boards.h"
#include "fdt.h"

/* The families of cores, by their MMU, which early() programs: a board
 * takes the cores of its family (QEMU 7.2 takes every core of the family
 * on each of its boards). */
#define FAMILY_440  1u /* the 440s and the 460: tlbwe of three words */
#define FAMILY_E500 2u /* Freescale's e500s: tlbwe through MAS0..7 */

struct board {
	const char *name;       /* QEMU's, as the banner prints it */
	const char *compatible; /* a string the tree's root names it by */
	unsigned family;        /* the cores it takes */
	/* What QEMU maps from 0 as it enters the kernel (UINTPTR_MAX: all
	 * 4 GiB), and what stays mapped from 0 once early() has run: the
	 * tree and the image may lie anywhere below both. */
	uintptr_t entry, mapped;
	/* Where QEMU puts an initrd (the registry's INITRD), whose size
	 * only /chosen of QEMU's own tree names; 0: right after the image,
	 * and the tree after it. */
	uintptr_t initrd_at;
	/* Map what the board needs before the console works: the same TLB
	 * entries on every board of a family, so that a board tried after
	 * another finds none of the other's left. */
	void (*early)(void);
	/* The 16550's registers, 1 << uart_shift bytes apart. */
	volatile uint8_t *uart;
	unsigned uart_shift;
	/* Select a register of the configuration space of bus 0's device
	 * dev, function fn; the result is the (little-endian) data
	 * register through which it reads and writes.  Null on a board
	 * without PCI, and so without the panic device (boards.txt's
	 * FAILURE says what that means for a run). */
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

/* The boards of kernel/boards.txt, whose rows the build writes in
 * boards.h: BOARDS(X) is X(id) for every board, in the order a core's
 * boards are tried (id: its name, "_" for "-"); board-NAME.c defines
 * board_<id>, with BOARD_FACTS(id) for the members the registry gives. */
#define BOARD_FACTS(id)   BOARD_FACTS_##id
#define BOARD_DECLARE(id) extern const struct board board_##id;
BOARDS(BOARD_DECLARE)
extern const struct board *const boards[];
extern const unsigned nboards;

/* A processor model, known by its version register. */
struct core {
	uint32_t pvr, mask;
	const char *name;
	unsigned family;
	const struct board *board; /* the board of QEMU's it suggests */
};

/* Its entry, or null for a core this kernel does not know. */
const struct core *core_find(uint32_t pvr);
/* The family of a core the kernel does not know, from its maker. */
unsigned core_family(uint32_t pvr);

/* How the board was found (board.c): the tree read before anything is
 * printed, the board it names if the core is one the board takes, else
 * the core's boards in turn; each brought up, and taken when its console
 * answers. */
#define PICK_TRIED 8
struct pick {
	uint32_t pvr;
	const struct core *core; /* null: a core the kernel does not know */
	unsigned family;         /* its family, known or from its maker */
	uintptr_t at;            /* where the tree lies */
	int tree;                /* fdt_open()'s status */
	int compat;              /* fdt_compatible()'s, once the tree is open */
	struct fdt t;
	struct fdt_problem why;
	const unsigned char *compatible;
	uint32_t ncompatible;
	const struct board *named; /* the board the root names, or null */
	/* The tree is read only below readable, where limit ends ("RAM",
	 * or what is mapped); overrun: it claims to reach past it. */
	uintptr_t readable;
	const char *limit;
	int overrun;
	/* The boards brought up whose console did not answer, in turn. */
	const struct board *silent[PICK_TRIED];
	unsigned nsilent;
};
void board_pick(struct pick *p, const void *fdt, uint32_t pvr);

/* The core this kernel runs on, and its board (null while none answers). */
extern const struct core *core;
extern const struct board *board;
/* Where RAM, one block from 0, ends, as board_pick() found it; UINTPTR_MAX
 * where it reaches past what the pick reads. */
extern uintptr_t ram_end;

static inline uint32_t
mfpvr(void)
{
	uint32_t v;
	__asm__ volatile("mfspr %0, 287" : "=r"(v));
	return v;
}

/* The processor's ID (PIR): on the e500 boards, its cpu node's reg. */
static inline uint32_t
mfpir(void)
{
	uint32_t v;
	__asm__ volatile("mfspr %0, 286" : "=r"(v));
	return v;
}

/* The time base, read as Book E reads it (TBU, TBL, TBU again). */
static inline uint64_t
mftb(void)
{
	uint32_t hi, lo, again;
	do {
		__asm__ volatile("mfspr %0, 269; mfspr %1, 268; mfspr %2, 269"
		                 : "=r"(hi), "=r"(lo), "=r"(again));
	} while (hi != again);
	return (uint64_t)hi << 32 | lo;
}

/* A full barrier: every access before it is done, for every core, before
 * any after it. */
static inline void
mb(void)
{
	__asm__ volatile("msync" ::: "memory");
}

/* *p from from to to, if it holds from, as one access; whether it did.
 * A full barrier on either side. */
static inline int
cas(volatile uint32_t *p, uint32_t from, uint32_t to)
{
	uint32_t v;
	__asm__ volatile("msync\n"
	                 "1:\tlwarx %0, 0, %1\n\t"
	                 "cmpw %0, %2\n\t"
	                 "bne- 2f\n\t"
	                 "stwcx. %3, 0, %1\n\t"
	                 "bne- 1b\n"
	                 "2:\tisync"
	                 : "=&r"(v)
	                 : "r"(p), "r"(from), "r"(to)
	                 : "cr0", "memory");
	return v == from;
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

/* A 440's TLB entry: entry n maps size code sz (1 KiB << 2 * sz) at
 * virtual va to physical (erpn << 32) + pa, with attributes attr (word
 * 2: W I M G E, then the access bits). */
#define TLB440_1M   5u
#define TLB440_256M 9u
#define TLB440_RAM  0x3fu  /* read, write, execute */
#define TLB440_IO   0x503u /* inhibited, guarded; supervisor read, write */
static inline void
tlb440_write(unsigned n, uint32_t va, unsigned sz, uint32_t erpn, uint32_t pa,
             uint32_t attr, int valid)
{
	__asm__ volatile(
		".machine push\n\t.machine \"440\"\n\t"
		"tlbwe %0, %3, 0\n\t"
		"tlbwe %1, %3, 1\n\t"
		"tlbwe %2, %3, 2\n\t"
		"isync\n\t.machine pop"
		:
		: "r"((va & 0xfffffc00u) | (valid ? 0x200u : 0) | sz << 4),
		  "r"((pa & 0xfffffc00u) | (erpn & 0xfu)), "r"(attr), "r"(n)
		: "memory");
}

/* What the 440 boards share (board-440.c).  Their early() writes TLB
 * entries 0 (RAM) to 3 (I/O, invalid where a board has less). */
volatile uint32_t *ppc440_pci_select(unsigned dev, unsigned fn, unsigned reg);
void ppc440_reset(void) __attribute__((noreturn));

/* What the e500 boards share (board-e500.c): CCSR, wherever the board has
 * it, mapped at E500_CCSR (TLB1 entry 2), and a PCI window above it.  QEMU
 * enters with the first 64 MiB mapped (TLB1 entry 0, which early() leaves
 * as it is; entry 1 on the cores it releases later, smp.c), and puts an
 * initrd past them (the registry's INITRD). */
#define E500_CCSR           0xe0000000u
#define E500_UART0          (E500_CCSR + 0x4500u)
#define E500_PCI_WINDOW     (E500_CCSR + 0x100000u)
#define E500_PCI_WINDOW_BUS 0xe0000000u
#define E500_MAPPED         0x04000000u
/* Beyond the first 64 MiB and CCSR nothing is mapped: a TLB miss. */
#define E500_GUARD 0x10000000u
void e500_map_ccsr(uint32_t phys_high, uint32_t phys_low);
/* A TLB1 entry, as its MAS registers hold it: read from one core's TLB,
 * written to another's. */
struct e500_tlb {
	uint32_t mas1, mas2, mas3, mas7;
};
void e500_tlb_read(unsigned entry, struct e500_tlb *e);
void e500_tlb_write(unsigned entry, const struct e500_tlb *e);
#define E500_TLB_CCSR 2u
/* TLB1 entry 3: one page of 4 KiB at va, inhibited and guarded, of the
 * physical page that holds phys. */
#define E500_TLB_PAGE 3u
void e500_map_page(uint32_t va, uint64_t phys);
/* The MPIC's feature reporting register, which counts the processors
 * (NCPU, bits 8 to 12: their number less one). */
#define E500_MPIC_FRR (E500_CCSR + 0x41000u)
/* QEMU's spin table, 240 MiB past CCSR on both boards: an entry of 32
 * bytes for each of 32 processors, through which the first releases the
 * others.  Seen at E500_SPIN_PAGE through e500_map_page(). */
#define E500_SPIN_OFFSET 0x0f000000u
#define E500_SPIN_SIZE   0x400u
#define E500_SPIN_PAGE   (E500_CCSR + 0x400000u)
/* An e500 board's row: the registry's facts, early() (which maps its CCSR
 * at E500_CCSR) and power-off; the rest is the family's. */
#define E500_BOARD(id, early_fn, off)                                          \
	{                                                                      \
		.entry = E500_MAPPED, .mapped = E500_MAPPED,                   \
		.early = early_fn, .uart = (volatile uint8_t *)E500_UART0,     \
		.pci_select = e500_pci_select,                                 \
		.pci_window = E500_PCI_WINDOW_BUS,                             \
		.pci_window_cpu = E500_PCI_WINDOW, .poweroff = off,            \
		.guard = E500_GUARD, BOARD_FACTS(id),                          \
	}
volatile uint32_t *e500_pci_select(unsigned dev, unsigned fn, unsigned reg);
void e500_poweroff(void) __attribute__((noreturn));
void e500_reset(void) __attribute__((noreturn));

#endif
