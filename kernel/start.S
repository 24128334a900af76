/* start.S - entry, self-relocation, stack, .bss and the exception vectors of the bare-metal kernel, for any Book E core */
/* SPDX-License-Identifier: MIT */

#define SPR_IVPR 63
#define SPR_IVOR(n) (400 + (n))
#define SPR_SRR0 26
#define SPR_CSRR0 58
#define SPR_DEAR 61
#define SPR_ESR 62
#define MSR_ME 0x1000
#define R_PPC_RELATIVE 22
#define DT_NULL 0
#define DT_RELA 7
#define DT_RELASZ 8

/*
 * The image runs wherever it was loaded, which is not where it was linked
 * (kernel.ld): every address below is taken relative to the program
 * counter, and every address word of the image is relocated before any C
 * code runs.
 *
 * The vectors come first: IVPR holds the upper half of their address, so
 * they start on a 64 KiB boundary (the linker script puts them at the
 * image's start, and the image is loaded, and moved, to such a boundary).
 * Each of the 16 Book E interrupts gets a stub of its own that hands its
 * number to fault(), which does not return.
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
	bcl	20, 31, 1f
1:	mflr	%r1
	addis	%r1, %r1, (fault_stack_top - 1b)@ha
	addi	%r1, %r1, (fault_stack_top - 1b)@l
	li	%r0, 0
	stwu	%r0, -16(%r1)
	bl	fault
	b	.

/*
 * QEMU enters here with the MMU on (one to one: the first 2 GiB on the
 * 440s, the first 64 MiB on the e500s), MSR 0 and the device tree's
 * address in r3.  kmain(tree, NULL, words relocated).
 */
	.section .text.start, "ax"
	.globl	_start, _start_moved
_start:
	mr	%r31, %r3
	li	%r30, 0
	bcl	20, 31, 1f
1:	mflr	%r3
	addis	%r3, %r3, (__kernel_start - 1b)@ha
	addi	%r3, %r3, (__kernel_start - 1b)@l
	mr	%r4, %r3
	li	%r5, 0
	bl	relocate_image
	mr	%r29, %r3
	b	2f

/*
 * The previous run enters a copy of the image here, relocated by it
 * already (move.c), with the tree in r3 and its record in r4:
 * kmain(tree, record, 0).
 */
_start_moved:
	mr	%r31, %r3
	mr	%r30, %r4
	li	%r29, 0

	/* RAM survives a reset, and a copy brings the previous run's
	 * .bss along: clear .sbss and .bss (word-aligned). */
2:	bcl	20, 31, 3f
3:	mflr	%r12
	addis	%r3, %r12, (__bss_start - 3b)@ha
	addi	%r3, %r3, (__bss_start - 3b)@l
	addis	%r4, %r12, (__bss_end - 3b)@ha
	addi	%r4, %r4, (__bss_end - 3b)@l
	li	%r0, 0
4:	cmplw	%r3, %r4
	bge	5f
	stw	%r0, 0(%r3)
	addi	%r3, %r3, 4
	b	4b
5:
	addis	%r1, %r12, (stack_top - 3b)@ha
	addi	%r1, %r1, (stack_top - 3b)@l
	stwu	%r0, -16(%r1)

	/* Faults print what happened instead of running off into RAM. */
	addis	%r3, %r12, (vectors - 3b)@ha
	addi	%r3, %r3, (vectors - 3b)@l
	mtspr	SPR_IVPR, %r3
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	li	%r3, vector_\n - vectors
	mtspr	SPR_IVOR(\n), %r3
	.endr
	li	%r3, MSR_ME
	mtmsr	%r3
	isync

	mr	%r3, %r31
	mr	%r4, %r30
	mr	%r5, %r29
	bl	kmain
	b	.

/*
 * uint32_t relocate_image(uintptr_t image, uintptr_t base, uintptr_t skip)
 *
 * Relocate the copy of this image at image to run at base: every address
 * word, but the one at offset skip from the image's start (0: none; the
 * vectors hold no address), which the tests leave alone on purpose.
 * Returns how many words it wrote.  It reads the copy's own tables
 * (relocations, .got2, .fixup), found at the offsets they have in this
 * image, and touches nothing else: no stack, no .got2 of its own, so that
 * it runs before anything is relocated.
 *
 * -pie: each R_PPC_RELATIVE entry of .rela.dyn (as .dynamic gives it:
 * DT_RELA, DT_RELASZ) says at which link address
 * a word lies and what its link-time value is; the word becomes that value
 * plus (base - link address), whatever it held before.
 * -mrelocatable (_RELOCATABLE): the .got2 words, and the words at the
 * addresses .fixup lists, hold addresses for the base the image was last
 * relocated for (__relocated_for): each gets (base - that base) added,
 * but for a 0, a null pointer (an undefined weak symbol's), which the
 * image, linked away from 0, never is.
 */
/* reg: the copy's address of sym (r12: this code's label 1; r11: from
 * here to the copy). */
	.macro	in_copy reg, sym
	addis	\reg, %r12, (\sym - 1b)@ha
	addi	\reg, \reg, (\sym - 1b)@l
	add	\reg, \reg, %r11
	.endm

/* The -mrelocatable word at reg gets r9 added, and r4 counts it, but for
 * the one to leave alone (r5) and a 0; else on to skip. */
	.macro	offset_word reg, skip
	cmplw	\reg, %r5
	beq	\skip
	lwz	%r3, 0(\reg)
	cmpwi	%r3, 0
	beq	\skip
	add	%r3, %r3, %r9
	stw	%r3, 0(\reg)
	addi	%r4, %r4, 1
	.endm

	.section .text
	.globl	relocate_image
relocate_image:
	mflr	%r0
	bcl	20, 31, 1f
1:	mflr	%r12
	/* r11: from this image's addresses to the copy's. */
	addis	%r11, %r12, (__kernel_start - 1b)@ha
	addi	%r11, %r11, (__kernel_start - 1b)@l
	subf	%r11, %r11, %r3
	/* r10: from link addresses to the copy's. */
	addis	%r6, %r12, (__link_base - 1b)@ha
	addi	%r6, %r6, (__link_base - 1b)@l
	lwzx	%r10, %r6, %r11
	subf	%r10, %r10, %r3
	/* r5: the word to leave alone, in the copy (or one no word has). */
	cmpwi	%r5, 0
	add	%r5, %r5, %r3
	bne	2f
	li	%r5, -1
2:
#ifndef _RELOCATABLE
	/* r9: from link-time values to the values for base. */
	addis	%r6, %r12, (__link_base - 1b)@ha
	addi	%r6, %r6, (__link_base - 1b)@l
	lwzx	%r9, %r6, %r11
	subf	%r9, %r9, %r4
	li	%r4, 0			/* words written */
	/* The entries, from the copy's .dynamic: DT_RELA (a link address)
	 * and DT_RELASZ, the linker's own figures (a symbol in the linker
	 * script misses the entries it adds last). */
	in_copy	%r6, _DYNAMIC
	li	%r7, 0
	li	%r8, 0
6:	lwz	%r3, 0(%r6)		/* d_tag */
	cmpwi	%r3, DT_NULL
	beq	8f
	cmpwi	%r3, DT_RELA
	bne	7f
	lwz	%r7, 4(%r6)
7:	cmpwi	%r3, DT_RELASZ
	bne	9f
	lwz	%r8, 4(%r6)
9:	addi	%r6, %r6, 8
	b	6b
8:	add	%r6, %r7, %r10
	add	%r7, %r6, %r8
3:	cmplw	%r6, %r7
	bge	5f
	lwz	%r8, 4(%r6)		/* r_info */
	cmpwi	%r8, R_PPC_RELATIVE
	bne	4f			/* refused when linking */
	lwz	%r8, 0(%r6)		/* r_offset */
	add	%r8, %r8, %r10
	cmplw	%r8, %r5
	beq	4f
	lwz	%r3, 8(%r6)		/* r_addend */
	add	%r3, %r3, %r9
	stw	%r3, 0(%r8)
	addi	%r4, %r4, 1
4:	addi	%r6, %r6, 12
	b	3b
5:
#else
	/* r9: what each word gets added. */
	in_copy	%r6, __relocated_for
	lwz	%r9, 0(%r6)
	stw	%r4, 0(%r6)
	subf	%r9, %r9, %r4
	li	%r4, 0			/* words written */
	in_copy	%r6, __got2_start
	in_copy	%r7, __got2_end
3:	cmplw	%r6, %r7
	bge	5f
	offset_word %r6, 4f
4:	addi	%r6, %r6, 4
	b	3b
5:	in_copy	%r6, __fixup_start
	in_copy	%r7, __fixup_end
6:	cmplw	%r6, %r7
	bge	8f
	lwz	%r8, 0(%r6)		/* a link address */
	add	%r8, %r8, %r10
	offset_word %r8, 7f
7:	addi	%r6, %r6, 4
	b	6b
8:
#endif
	mtlr	%r0
	mr	%r3, %r4
	blr

	.section .bss
	.balign 16
stack:
	.space	16384
stack_top:
fault_stack:
	.space	4096
fault_stack_top:

	.section .note.GNU-stack, "", @progbits
