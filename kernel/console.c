/* console.c - the console on a 16550, its formatter, zenkns_kern_assert */
/* SPDX-License-Identifier: MIT */

#include <libkern.h>

#include "board.h"
#include "kernel.h"

#define UART_THR 0
#define UART_LSR 5
#define LSR_THRE 0x20

/* board must be set before the first character is printed; board_pick() leaves it null when no
   console answers. */
void
cons_putc(char c)
{
	volatile uint8_t *uart = board->uart;

	while ((uart[UART_LSR] & LSR_THRE) == 0)
		;
	uart[UART_THR] = (uint8_t)c;
}

void
cons_puts(const char *s)
{
	while (*s != '\0')
		cons_putc(*s++);
}

static void
putnum(unsigned long v, unsigned base, int neg)
{
	/* Callers pass 32-bit values in base 10 or 16, so at most 10 digits are stored (4294967295). */
	char buf[12];
	int i = 0;

	/* Digits come out lowest first and are printed backwards; testing v after the first digit
	   makes 0 print as "0". */
	do {
		buf[i++] = "0123456789abcdef"[v % base];
		v /= base;
	} while (v != 0);
	if (neg)
		cons_putc('-');
	while (i > 0)
		cons_putc(buf[--i]);
}

static void
kvprintf(const char *fmt, va_list ap)
{
	for (; *fmt != '\0'; fmt++) {
		/* A lone '%' at the end is printed as it is; otherwise the step past it would reach the
		   terminator and the loop would run on beyond the string. */
		if (*fmt != '%' || fmt[1] == '\0') {
			cons_putc(*fmt);
			continue;
		}
		switch (*++fmt) {
		case 's': {
			const char *s = va_arg(ap, const char *);
			cons_puts(s != NULL ? s : "(null)");
			break;
		}
		case 'd': {
			int d = va_arg(ap, int);
			/* Negating as unsigned keeps the lowest int from overflowing: -2147483648 gives
			   2147483648, printed after the sign. */
			putnum(d < 0 ? 0u - (unsigned)d : (unsigned)d, 10,
			       d < 0);
			break;
		}
		case 'u':
			putnum(va_arg(ap, unsigned), 10, 0);
			break;
		case 'x':
			putnum(va_arg(ap, unsigned), 16, 0);
			break;
		case 'c':
			cons_putc((char)va_arg(ap, int));
			break;
		case '%':
			cons_putc('%');
			break;
		default:
			/* An unknown conversion takes no argument, so "%lu" prints as "%lu" and the next known
			   conversion gets the value meant for it. */
			cons_putc('%');
			cons_putc(*fmt);
			break;
		}
	}
}

void
kprintf(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	kvprintf(fmt, ap);
	va_end(ap);
}

void
kquote(const char *p, size_t n)
{
	cons_putc('"');
	for (size_t i = 0; i < n; i++) {
		/* Unsigned, so that a byte such as 0xe9 indexes the digits with 14 and 9 and prints as
		   \xe9. */
		unsigned char c = (unsigned char)p[i];
		if (c == '\0') {
			cons_puts("\\0");
		} else if (c == '"' || c == '\\') {
			cons_putc('\\');
			cons_putc((char)c);
		} else if (c >= 0x20 && c < 0x7f) {
			cons_putc((char)c);
		} else {
			cons_puts("\\x");
			cons_putc("0123456789abcdef"[c >> 4]);
			cons_putc("0123456789abcdef"[c & 15]);
		}
	}
	cons_putc('"');
}

assert_hook kern_assert_hook;

/* The kernel's reporter: print the report as the format gives it, on a
 * line of its own, and return. */
void
zenkns_kern_assert(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	if (kern_assert_hook != NULL) {
		kern_assert_hook(fmt, ap);
	} else {
		cons_puts("kern_assert: ");
		kvprintf(fmt, ap);
		cons_putc('\n');
	}
	va_end(ap);
}

/* fault() indexes this by vector number, so the order matters: 13 is the data TLB miss. */
static const char *const vector_names[16] = {
	"critical input",
	"machine check",
	"data storage",
	"instruction storage",
	"external input",
	"alignment",
	"program",
	"floating-point unavailable",
	"system call",
	"auxiliary processor unavailable",
	"decrementer",
	"fixed-interval timer",
	"watchdog timer",
	"data TLB miss",
	"instruction TLB miss",
	"debug",
};

/* From start.S: an interrupt was taken.  Never returns. */
void fault(unsigned vector, uint32_t srr0, uint32_t csrr0, uint32_t dear,
           uint32_t esr) __attribute__((noreturn));

void
fault(unsigned vector, uint32_t srr0, uint32_t csrr0, uint32_t dear,
      uint32_t esr)
{
	/* With the hook cleared, an assertion that fails from here on is printed on the console
	   instead of going to the hook. */
	kern_assert_hook = NULL;
	kprintf("\nfault: vector %u (%s) at 0x%x, data address 0x%x, "
	        "esr 0x%x, csrr0 0x%x\n",
	        vector, vector < 16 ? vector_names[vector] : "?", srr0, dear,
	        esr, csrr0);
	kexit(1);
}
