/* kernel.ld - link the bare-metal kernel: vectors and code, then data, in two load segments, no dynamic relocations */
/* SPDX-License-Identifier: MIT */

OUTPUT_FORMAT("elf32-powerpc")
OUTPUT_ARCH(powerpc:common)
ENTRY(_start)

PHDRS
{
	text PT_LOAD FLAGS(5);	/* R X */
	data PT_LOAD FLAGS(6);	/* R W */
}

SECTIONS
{
	. = 0x00100000;
	__kernel_start = .;

	/* The vectors on a 64 KiB boundary, for IVPR; the entry after them. */
	.text : {
		KEEP(*(.text.vectors))
		KEEP(*(.text.start))
		*(.text.unlikely .text.unlikely.*)
		*(.text .text.*)
	} :text

	/* libkern.a's .got2 words point here: the report texts. */
	.rodata : {
		__rodata_start = .;
		*(.rodata .rodata.*)
		*(.sdata2 .sdata2.*)
		__rodata_end = .;
	} :text
	.note.gnu.build-id : { *(.note.gnu.build-id) } :text

	. = ALIGN(4096);
	.data : {
		__data_start = .;
		*(.data .data.*)
		__data_end = .;
	} :data
	/* -fpatchable-function-entry's table: the addresses of the nops. */
	__patchable_function_entries : {
		__patchable_start = .;
		KEEP(*(__patchable_function_entries))
		__patchable_end = .;
	} :data
	.got2 : {
		__got2_start = .;
		*(.got2)
		__got2_end = .;
	} :data
	.got : { *(.got .got.*) } :data
	.sdata : { *(.sdata .sdata.*) } :data
	.sbss (NOLOAD) : ALIGN(16) {
		__bss_start = .;
		*(.sbss .sbss.*)
	} :data
	.bss (NOLOAD) : {
		*(.bss .bss.*)
		*(COMMON)
		. = ALIGN(16);
		__bss_end = .;
	} :data

	/* Nothing may be left for a loader to relocate: there is none. */
	.rela.dyn : { *(.rela.*) }
	ASSERT(SIZEOF(.rela.dyn) == 0, "kernel.ld: dynamic relocations remain")

	/DISCARD/ : {
		*(.comment)
		*(.eh_frame)
		*(.note.GNU-stack)
		*(.gnu.attributes)
	}
}
