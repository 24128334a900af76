/* start.S - entry, stack, .bss and the exception vectors of the bare-metal kernel, for any Book E core */
/* SPDX-License-Identifier: MIT */

#define SPR_IVPR 63
#define SPR_IVOR(n) (400 + (n))
#define SPR_SRR0 26
#define SPR_CSRR0 58
#define SPR_DEAR 61
#define SPR_ESR 62
#define MSR_ME 0x1000

/*
 * The vectors come first: IVPR holds the upper half of their address, so
 * they start on a 64 KiB boundary (the linker script puts them at the
 * image's start).  Each of the 16 Book E interrupts gets a stub of its own
 * that hands its number to fault(), which does not return.
 */
	.section .text.vectors, "ax"
	.balign 16
vectors:
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	.balign 16
vector_\n:
	li	%r3, \n
	b	fault_entry
	.endr

fault_entry:
	mfspr	%r4, SPR_SRR0
	mfspr	%r5, SPR_CSRR0
	mfspr	%r6, SPR_DEAR
	mfspr	%r7, SPR_ESR
	lis	%r1, fault_stack_top@ha
	addi	%r1, %r1, fault_stack_top@l
	li	%r0, 0
	stwu	%r0, -16(%r1)
	bl	fault
	b	.

/*
 * QEMU enters here with the MMU on (one to one on bamboo, the first 64
 * MiB on e500), MSR 0 and the device tree's address in r3.
 */
	.section .text.start, "ax"
	.globl	_start
_start:
	mr	%r31, %r3

	/* RAM survives a reset: clear .sbss and .bss (word-aligned). */
	lis	%r3, __bss_start@ha
	addi	%r3, %r3, __bss_start@l
	lis	%r4, __bss_end@ha
	addi	%r4, %r4, __bss_end@l
	li	%r0, 0
1:	cmplw	%r3, %r4
	bge	2f
	stw	%r0, 0(%r3)
	addi	%r3, %r3, 4
	b	1b
2:
	lis	%r1, stack_top@ha
	addi	%r1, %r1, stack_top@l
	stwu	%r0, -16(%r1)

	/* Faults print what happened instead of running off into RAM. */
	lis	%r3, vectors@h
	mtspr	SPR_IVPR, %r3
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	li	%r3, vector_\n - vectors
	mtspr	SPR_IVOR(\n), %r3
	.endr
	li	%r3, MSR_ME
	mtmsr	%r3
	isync

	mr	%r3, %r31
	bl	kmain
	b	.

	.section .bss
	.balign 16
stack:
	.space	16384
stack_top:
fault_stack:
	.space	4096
fault_stack_top:

	.section .note.GNU-stack, "", @progbits
