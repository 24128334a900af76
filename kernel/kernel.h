/* kernel.h - the kernel's own functions, by the file that defines them */
/* SPDX-License-Identifier: MIT */

#ifndef KERNEL_H
#define KERNEL_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

/* uart.c: the console, the board's 16550, written by one core at a time:
 * cons_puts(), kprintf() and kquote() each hold it for what they write,
 * and a core that holds it may take it again. */
void cons_putc(char c);
void cons_puts(const char *s);
void cons_lock(void);
void cons_unlock(void);

/* printf.c: printf for %s, %d, %u, %x, %c and %%, exactly what the format
 * gives; n bytes quoted as quote.h does. */
void kvprintf(const char *fmt, va_list ap);
void kprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void kquote(const char *p, size_t n);

/* kern_assert.c: where zenkns_kern_assert's reports go when not to the
 * console. */
typedef void (*assert_hook)(const char *fmt, va_list ap);
extern assert_hook kern_assert_hook;

/* exit.c: end the machine; QEMU exits 0, or 1 through the panic device
 * (where the board has none, 0 either way: the last line says which).
 * halt() waits for ever, where there is no console to say why. */
void kexit(int failed) __attribute__((noreturn));
void halt(void) __attribute__((noreturn));

/* main.c: one run of the kernel, at one address, as the next run, at the
 * second address, is handed it. */
struct run {
	uintptr_t at;       /* where it ran */
	uint32_t relocated; /* how many words start.S relocated for it */
	int passed, failed;
	uint32_t words, digest; /* its split of the command line */
	uint32_t moved;         /* how many words move() relocated */
	/* The other cores it ran, waiting for the next run's call. */
	struct cpu *cpus;
	unsigned ncpus;
};

/* move.c: copy the image to the second address, relocate the copy for it
 * and run it, handing it run and the tree p picked the board by: the copy
 * stays inside RAM and what the board maps, clear of the tree (refused or
 * not), of the initrd it names, or the one QEMU puts where the board
 * says, and of what it reserves.  With leave_one, the unit's first .got2
 * word is left as it is, for the tests.  Returns only when no second
 * address will do, having said why. */
struct fdt;
struct pick;
void move(const struct pick *p, struct run *run, int leave_one);

/* The initrd /chosen names, [*start, *stop), or none (both 0): a pair of
 * which either bound is missing or malformed, whose start lies past its
 * end, or which runs past the end of RAM (where the kernel found that
 * end: below what the tree may be read from, ram_end), names none, said
 * so with say. */
void initrd_bounds(const struct fdt *t, uint64_t *start, uint64_t *stop,
                   int say);

/* smp.c: the other processors, on the e500 boards: smp_start() brings up
 * those the tree lists and runs the unit on every core at once;
 * smp_again() runs it so again with the cores the previous run left
 * waiting (prev).  Each says what it does, and adds its verdicts to run's;
 * a run on one core says so in a line.  Asked, for the tests: SMP_STALL,
 * the last core to be released stops before it reports; SMP_IN_TURN, the
 * cores work one after another. */
#define SMP_STALL   1u
#define SMP_IN_TURN 2u
void smp_start(const struct pick *p, struct run *run, unsigned asked);
void smp_again(const struct pick *p, const struct run *prev, struct run *run,
               unsigned asked);
/* Whether the core that calls it is the first, which runs kmain(). */
int smp_first_core(void);

/* How start.S and move() relocate the image: what this build links. */
#ifdef _RELOCATABLE
#define RELOCATION_STYLE "-mrelocatable: .got2 and .fixup"
#else
#define RELOCATION_STYLE "-pie: R_PPC_RELATIVE"
#endif

/* selftest.c: the suite's cases, run here; returns the failures.  And the
 * table of them (cases.h), *n rows. */
int selftest(int *passed);
struct strsep_case;
const struct strsep_case *suite_cases(unsigned *n);

/* The hooks of an instrumented unit (hooks-*.c), linked only where the
 * unit calls them: each says how often they were called, and whether
 * that is as it should be, as one verdict. */
struct hook_counts {
	const char *what;  /* the verdict's group */
	const char *hooks; /* the hooks counted */
	int calls;
	int bad;
};
void kasan_counts(struct hook_counts *c) __attribute__((weak));
void ubsan_counts(struct hook_counts *c) __attribute__((weak));
void mcount_counts(struct hook_counts *c) __attribute__((weak));

/* lib.c: the memory routines GCC may call, and a few of its own. */
void *memcpy(void *d, const void *s, size_t n);
void *memmove(void *d, const void *s, size_t n);
void *memset(void *d, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
size_t kstrlen(const char *s);
/* Whether a holds exactly the string b. */
int kstreq(const char *a, const char *b);
/* Fold the n bytes at s, then a mark of their end, into the digest *h
 * (FNV-1a; start it at FOLD_START). */
#define FOLD_START 2166136261u
void fold(uint32_t *h, const char *s, uint32_t n);

#endif
