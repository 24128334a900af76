/* printf.c - the kernel's formatter and quoter, on the console */
/* SPDX-License-Identifier: MIT */

#include "kernel.h"
#include "quote.h"

static void
putnum(unsigned long v, unsigned base, int neg)
{
	/* Holds a 32-bit value's ten decimal digits, 4294967295; base 2 would overrun it. */
	char buf[12];
	int i = 0;

	/* Lowest digit first, hence the backward loop below; 0 still gives one digit. */
	do {
		buf[i++] = "0123456789abcdef"[v % base];
		v /= base;
	} while (v != 0);
	if (neg)
		cons_putc('-');
	while (i > 0)
		cons_putc(buf[--i]);
}

void
kvprintf(const char *fmt, va_list ap)
{
	for (; *fmt != '\0'; fmt++) {
		/* A % that ends the string prints as itself, so the step below cannot pass the terminator. */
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
			/* Negated as unsigned: INT_MIN gives 2147483648, where -d would overflow. */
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
		/* Takes no argument: %5u prints as written, and the next conversion reads its value. */
		default:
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
	/* Callers such as smp.c's verdict() already hold this lock, so it must nest. */
	cons_lock();
	kvprintf(fmt, ap);
	cons_unlock();
	va_end(ap);
}

static void
put(char c, void *arg)
{
	(void)arg;
	cons_putc(c);
}

void
kquote(const char *p, size_t n)
{
	cons_lock();
	quote_bytes(p, n, put, NULL);
	cons_unlock();
}
