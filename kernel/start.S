/* start.S - the entries of the first core and the others, self-relocation, stacks, .bss and the exception vectors of the bare-metal kernel, for any Book E core */
/* SPDX-License-Identifier: MIT */

#define SPR_SPRG0 272
#define SPR_SPRG2 274
#define SPR_SRR1 27
#define SPR_TSR 336
#define TSR_DIS 0x08000000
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
 */

/* reg: the address of sym where this code runs (lr is lost). */
	.macro	pcrel reg, sym
	bcl	20, 31, .Lpc\@
.Lpc\@:	mflr	\reg
	addis	\reg, \reg, (\sym - .Lpc\@)@ha
	addi	\reg, \reg, (\sym - .Lpc\@)@l
	.endm

/*
 * The vectors come first: IVPR holds the upper half of their address, so
 * they start on a 64 KiB boundary (the linker script puts them at the
 * image's start, and the image is loaded, and moved, to such a boundary).
 * Each of the 16 Book E interrupts gets a stub of its own that hands its
 * number to fault(), which does not return, on the stack SPRG2 names: the
 * first core's fault stack, or another core's own stack.  But for the
 * decrementer's, which ends a core's doze (smp.c).
 */
	.section .text.vectors, "ax"
	.balign 16
vectors:
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	.balign 16
vector_\n:
	.if \n == 10
	b	decrementer
	.else
	li	%r3, \n
	b	fault_entry
	.endif
	.endr

/* Its status cleared, and back awake: MSR[WE] off in what rfi restores.
 * SPRG0 keeps r3. */
decrementer:
	mtspr	SPR_SPRG0, %r3
	lis	%r3, TSR_DIS@h
	mtspr	SPR_TSR, %r3
	mfspr	%r3, SPR_SRR1
	rlwinm	%r3, %r3, 0, 14, 12
	mtspr	SPR_SRR1, %r3
	mfspr	%r3, SPR_SPRG0
	rfi

fault_entry:
	mfspr	%r4, SPR_SRR0
	mfspr	%r5, SPR_CSRR0
	mfspr	%r6, SPR_DEAR
	mfspr	%r7, SPR_ESR
	mfspr	%r1, SPR_SPRG2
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
	.globl	_start, _start_moved, _start_secondary
_start:
	mr	%r31, %r3
	li	%r30, 0
	pcrel	%r3, __kernel_start
	mr	%r4, %r3
	li	%r5, 0
	bl	relocate_image
	mr	%r29, %r3
	b	.Lclear_bss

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
.Lclear_bss:
	pcrel	%r3, __bss_start
	pcrel	%r4, __bss_end
	li	%r0, 0
.Lclear_word:
	cmplw	%r3, %r4
	bge	.Lcleared
	stw	%r0, 0(%r3)
	addi	%r3, %r3, 4
	b	.Lclear_word
.Lcleared:
	pcrel	%r1, fault_stack_top
	mtspr	SPR_SPRG2, %r1
	pcrel	%r1, stack_top
	stwu	%r0, -16(%r1)
	bl	take_vectors
	mr	%r3, %r31
	mr	%r4, %r30
	mr	%r5, %r29
	bl	kmain
	b	.

/*
 * Another core, released by the first (smp.c), enters here with its
 * record in r3, whose first word is the top of its stack; the first 64
 * MiB mapped one to one.  A fault restarts on its own stack.
 * secondary_main(record).
 */
_start_secondary:
	mr	%r31, %r3
	lwz	%r1, 0(%r3)
	mtspr	SPR_SPRG2, %r1
	li	%r0, 0
	stwu	%r0, -16(%r1)
	bl	take_vectors
	mr	%r3, %r31
	bl	secondary_main
	b	.

/* Faults print what happened instead of running off into RAM: this
 * core's vectors, and machine checks taken. */
take_vectors:
	mflr	%r0
	pcrel	%r3, vectors
	mtlr	%r0
	mtspr	SPR_IVPR, %r3
	.irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
	li	%r3, vector_\n - vectors
	mtspr	SPR_IVOR(\n), %r3
	.endr
	li	%r3, MSR_ME
	mtmsr	%r3
	isync
	blr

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
 *
 * Registers:
 *   r0   the return address
 *   r3   the copy (argument), then a word's value
 *   r4   base (argument), then the count of words written
 *   r5   skip (argument), then the word to leave alone, in the copy (or
 *        -1, which no word has)
 *   r6   the entry, .got2 or .fixup word under way
 *   r7   the end of the table under way
 *   r8   a word's address in the copy, or an entry's field
 *   r9   what a word's value gets added
 *   r10  from link addresses to the copy's
 *   r11  from this image's addresses to the copy's
 */
/* reg: the copy's address of sym. */
	.macro	in_copy reg, sym
	pcrel	\reg, \sym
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
	pcrel	%r11, __kernel_start
	subf	%r11, %r11, %r3
	/* The link address, as the copy holds it: r10, and for -pie r9. */
	in_copy	%r8, __link_base
	lwz	%r8, 0(%r8)
	subf	%r10, %r8, %r3
	cmpwi	%r5, 0
	add	%r5, %r5, %r3
	bne	.Lskip_set
	li	%r5, -1
.Lskip_set:
#ifndef _RELOCATABLE
	subf	%r9, %r8, %r4
	li	%r4, 0
	/* The entries, from the copy's .dynamic: DT_RELA (a link address)
	 * and DT_RELASZ, the linker's own figures (a symbol in the linker
	 * script misses the entries it adds last). */
	in_copy	%r6, _DYNAMIC
	li	%r7, 0
	li	%r8, 0
.Ldynamic:
	lwz	%r3, 0(%r6)		/* d_tag */
	cmpwi	%r3, DT_NULL
	beq	.Ldynamic_end
	cmpwi	%r3, DT_RELA
	bne	.Lnot_rela
	lwz	%r7, 4(%r6)
.Lnot_rela:
	cmpwi	%r3, DT_RELASZ
	bne	.Lnot_relasz
	lwz	%r8, 4(%r6)
.Lnot_relasz:
	addi	%r6, %r6, 8
	b	.Ldynamic
.Ldynamic_end:
	add	%r6, %r7, %r10
	add	%r7, %r6, %r8
.Lentry:
	cmplw	%r6, %r7
	bge	.Ldone
	lwz	%r8, 4(%r6)		/* r_info */
	cmpwi	%r8, R_PPC_RELATIVE
	bne	.Lnext_entry		/* refused when linking */
	lwz	%r8, 0(%r6)		/* r_offset */
	add	%r8, %r8, %r10
	cmplw	%r8, %r5
	beq	.Lnext_entry
	lwz	%r3, 8(%r6)		/* r_addend */
	add	%r3, %r3, %r9
	stw	%r3, 0(%r8)
	addi	%r4, %r4, 1
.Lnext_entry:
	addi	%r6, %r6, 12
	b	.Lentry
#else
	in_copy	%r6, __relocated_for
	lwz	%r9, 0(%r6)
	stw	%r4, 0(%r6)
	subf	%r9, %r9, %r4
	li	%r4, 0
	in_copy	%r6, __got2_start
	in_copy	%r7, __got2_end
.Lgot2_word:
	cmplw	%r6, %r7
	bge	.Lgot2_done
	offset_word %r6, .Lnext_got2
.Lnext_got2:
	addi	%r6, %r6, 4
	b	.Lgot2_word
.Lgot2_done:
	in_copy	%r6, __fixup_start
	in_copy	%r7, __fixup_end
.Lfixup_word:
	cmplw	%r6, %r7
	bge	.Ldone
	lwz	%r8, 0(%r6)		/* a link address */
	add	%r8, %r8, %r10
	offset_word %r8, .Lnext_fixup
.Lnext_fixup:
	addi	%r6, %r6, 4
	b	.Lfixup_word
#endif
.Ldone:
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
