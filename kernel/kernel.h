/* kernel.h - the bare-metal kernel's console, formatter, exits, memory */
/* SPDX-License-Identifier: MIT */

#ifndef KERNEL_H
#define KERNEL_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

/* The console: the board's 16550. */
void cons_putc(char c);
void cons_puts(const char *s);

/* printf for %s, %d, %u, %x, %c and %%: exactly what the format gives. */
void kprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
/* n bytes between double quotes, escaping all but printable ASCII. */
void kquote(const char *p, size_t n);

/* Where zenkns_kern_assert's reports go when not to the console. */
typedef void (*assert_hook)(const char *fmt, va_list ap);
extern assert_hook kern_assert_hook;

/* End the machine: QEMU exits 0, or 1 through the panic device. */
void kexit(int failed) __attribute__((noreturn));

/* The suite's cases, run here; returns the number of failures. */
int selftest(int *passed);

size_t kstrlen(const char *s);
int kmemcmp(const void *a, const void *b, size_t n);
/* Whether a holds exactly the string b. */
int kstreq(const char *a, const char *b);

#endif
