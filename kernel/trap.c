/* trap.c - what start.S's vectors call: name the interrupt, end the run */
/* SPDX-License-Identifier: MIT */

#include "board.h"
#include "kernel.h"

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

/* An interrupt was taken, with its SRR0, CSRR0, DEAR and ESR. */
void fault(unsigned vector, uint32_t srr0, uint32_t csrr0, uint32_t dear,
           uint32_t esr) __attribute__((noreturn));

void
fault(unsigned vector, uint32_t srr0, uint32_t csrr0, uint32_t dear,
      uint32_t esr)
{
	/* Before the board is known there is no console to say it on. */
	if (board == NULL)
		for (;;)
			;
	kern_assert_hook = NULL;
	cons_lock();
	kprintf("\nfault: vector %u (%s) at 0x%x, data address 0x%x, "
	        "esr 0x%x, csrr0 0x%x",
	        vector, vector < 16 ? vector_names[vector] : "?", srr0, dear,
	        esr, csrr0);
	if (!smp_first_core())
		kprintf(", on the core PIR %u", mfpir());
	kprintf("\n");
	kexit(1);
}
