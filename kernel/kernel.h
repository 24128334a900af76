/* kernel.h - the kernel's own functions, by the file that defines them */
/* SPDX-License-Identifier: MIT */

#ifndef KERNEL_H
#define KERNEL_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

/* uart.c: the console, the board's 16550. */
void cons_putc(char c);
void cons_puts(const char *s);

/* printf.c: printf for %s, %d, %u, %x, %c and %%, exactly what the format
 * gives; n bytes quoted as quote.h does. */
void kvprintf(const char *fmt, va_list ap);
void kprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void kquote(const char *p, size_t n);

/* kern_assert.c: where zenkns_kern_assert's reports go when not to the
 * console. */
typedef void (*assert_hook)(const char *fmt, va_list ap);
extern assert_hook kern_assert_hook;

/* exit.c: end the machine; QEMU exits 0, or 1 through the panic device. */
void kexit(int failed) __attribute__((noreturn));

/* selftest.c: the suite's cases, run here; returns the failures. */
int selftest(int *passed);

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

/* lib.c: the memory routines GCC may call, and two of its own. */
void *memcpy(void *d, const void *s, size_t n);
void *memmove(void *d, const void *s, size_t n);
void *memset(void *d, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
size_t kstrlen(const char *s);
/* Whether a holds exactly the string b. */
int kstreq(const char *a, const char *b);

#endif
