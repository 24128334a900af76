/* mcount.S - _mcount, for a unit built -pg: counts the calls, then returns into the function with its LR back */
/* SPDX-License-Identifier: MIT */

/*
 * The function has saved its LR at 4(r1) and branched here with bl: LR
 * is where it goes on, 4(r1) where it returns to.  Its arguments are live
 * in r3..r10; r0, r11, r12 and CTR are free.  The count is found relative
 * to the program counter, wherever the image runs.
 */
	.section .text
	.globl	_mcount
_mcount:
	mflr	%r11
	mtctr	%r11
	bcl	20, 31, 1f
1:	mflr	%r12
	addis	%r12, %r12, (mcount_calls - 1b)@ha
	lwz	%r11, (mcount_calls - 1b)@l(%r12)
	addi	%r11, %r11, 1
	stw	%r11, (mcount_calls - 1b)@l(%r12)
	lwz	%r0, 4(%r1)
	mtlr	%r0
	bctr

	.section .note.GNU-stack, "", @progbits
