/* dynreloc.S - an address half a -pie link leaves to a dynamic R_PPC_ADDR16_LO, which start.S does not apply: the kernel's link must refuse it */
/* SPDX-License-Identifier: MIT */

	.section .data
	.globl	dynreloc_half
dynreloc_half:
	.short	dynreloc_half@l

	.section .note.GNU-stack, "", @progbits
