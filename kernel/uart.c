/* uart.c - the console: the board's 16550, polled */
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

void
cons_puts(const char *s)
{
	while (*s != '\0')
		cons_putc(*s++);
}
