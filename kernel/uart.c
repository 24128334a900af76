/* uart.c - the console: the board's 16550, polled, one core at a time */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "kernel.h"

/* Sends console bytes by polling; board must be set before the first call. */
#define UART_THR 0
#define UART_LSR 5
#define LSR_THRE 0x20

void
cons_putc(char c)
{
	volatile uint8_t *uart = board->uart;
	/* With a shift of 2, register 5 sits at byte 20. */
	unsigned shift = board->uart_shift;

	while ((uart[UART_LSR << shift] & LSR_THRE) == 0)
		;
	uart[UART_THR << shift] = (uint8_t)c;
}

/* The core that holds the console (its PIR + 1; 0: none), and how often
 * it has taken it. */
static volatile uint32_t holder;
static unsigned depth;

void
cons_lock(void)
{
	uint32_t me = mfpir() + 1;

	if (holder != me)
		while (!cas(&holder, 0, me))
			;
	depth++;
}

void
cons_unlock(void)
{
	if (--depth == 0) {
		mb();
		holder = 0;
	}
}

void
cons_puts(const char *s)
{
	cons_lock();
	while (*s != '\0')
		cons_putc(*s++);
	cons_unlock();
}
