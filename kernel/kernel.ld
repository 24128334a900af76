/* kernel.ld - link the bare-metal kernel position-independent: linked at 1 GiB, loaded at 1 MiB, vectors and code, then data, in two load segments */
/* SPDX-License-Identifier: MIT */

OUTPUT_FORMAT("elf32-powerpc")
OUTPUT_ARCH(powerpc:common)
ENTRY(_start)

PHDRS
{
	text PT_LOAD FLAGS(5);	/* R X */
	data PT_LOAD FLAGS(6);	/* R W */
	dynamic PT_DYNAMIC;
}

/*
 * The image is linked at 1 GiB, where no board maps anything once its
 * early() has run, and loaded at 1 MiB (each segment's physical address:
 * QEMU's loader puts it there and enters at _start there), so that it
 * runs away from its link address from its first instruction on, and an
 * address left unrelocated faults.  start.S relocates it for wherever it
 * runs: a -pie image from .rela.dyn, whose entries must all be
 * R_PPC_RELATIVE (the build checks the linked image: relocs.cmake), a
 * -mrelocatable one by adding the offset to every word of .got2 and to
 * the words .fixup lists, but for those that hold 0: null pointers, such
 * as an undefined weak symbol's, which no address of the image is.
 */
SECTIONS
{
	. = 0x40000000;
	__kernel_start = .;

	/* The vectors on a 64 KiB boundary, for IVPR; the entry after them. */
	.text : AT(0x00100000) {
		KEEP(*(.text.vectors))
		KEEP(*(.text.start))
		*(.text.unlikely .text.unlikely.*)
		*(.text .text.*)
		*(.glink)
	} :text

	/* libzenkns.a's .got2 words point here: the report texts. */
	.rodata : {
		__rodata_start = .;
		/* The link address, as a value no relocation touches. */
		__link_base = .;
		LONG(__kernel_start)
		*(.rodata .rodata.*)
		*(.sdata2 .sdata2.*)
		__rodata_end = .;
	} :text
	.dynsym : { *(.dynsym) } :text
	.dynstr : { *(.dynstr) } :text
	.hash : { *(.hash) } :text
	.gnu.hash : { *(.gnu.hash) } :text
	/* (start.S finds the entries from .dynamic.) */
	.rela.dyn : { *(.rela.*) } :text

	. = ALIGN(4096);
	.data : {
		__data_start = .;
		/* The base the image's words are relocated for, so far. */
		__relocated_for = .;
		LONG(__kernel_start)
		*(.data .data.*)
		__data_end = .;
	} :data
	/* -fpatchable-function-entry's table: the addresses of the nops. */
	__patchable_function_entries : {
		__patchable_start = .;
		KEEP(*(__patchable_function_entries))
		__patchable_end = .;
	} :data
	/* The unit's words first (its archives, libzenkns.a and the variants'
	 * zenkns_NAME.a): the self-test checks them. */
	.got2 : {
		__got2_start = .;
		__unit_got2_start = .;
		*libzenkns.a:*(.got2)
		*zenkns_*.a:*(.got2)
		__unit_got2_end = .;
		*(.got2)
		__got2_end = .;
	} :data
	/* -mrelocatable's table of the other words that hold addresses. */
	.fixup : {
		__fixup_start = .;
		*(.fixup)
		__fixup_end = .;
	} :data
	.dynamic : { *(.dynamic) } :data :dynamic
	.got : { *(.got .got.*) } :data
	.sdata : { *(.sdata .sdata.*) } :data
	__image_end = .;
	.sbss (NOLOAD) : ALIGN(16) {
		__bss_start = .;
		*(.sbss .sbss.*)
	} :data
	.plt (NOLOAD) : { *(.plt) } :data
	.bss (NOLOAD) : {
		*(.bss .bss.*)
		*(COMMON)
		. = ALIGN(16);
		__bss_end = .;
	} :data

	/DISCARD/ : {
		*(.interp)
		*(.comment)
		*(.eh_frame)
		*(.note.GNU-stack)
		*(.note.gnu.build-id)
		*(.gnu.attributes)
	}
}
