/* main.c - the kernel: split the command line, run the suite, power off */
/* SPDX-License-Identifier: MIT */

#include <libkern.h>

#include "board.h"
#include "kernel.h"

/* Longer command lines are cut to this, visibly. */
#define CMDLINE_MAX 255

static char cmdline[CMDLINE_MAX + 1];

/* Words that exercise the kernel's own failure paths, for its tests. */
static int want_fault, want_fail, want_hang;

/* Words on blanks, then each word's name=value on "=", as a kernel does. */
static void
split_cmdline(const char *args, uint32_t len)
{
	if (args == NULL || len == 0) {
		kprintf("bootargs: none given (QEMU's -append sets them)\n");
		return;
	}
	uint32_t n = len > CMDLINE_MAX ? CMDLINE_MAX : len;
	for (uint32_t i = 0; i < n; i++)
		cmdline[i] = args[i];
	cmdline[n] = '\0';
	kprintf("bootargs: %u byte%s", len, len == 1 ? "" : "s");
	if (n < len)
		kprintf(", cut to the first %u", n);
	kprintf("\n  ");
	kquote(cmdline, n);
	kprintf("\n");

	/* A 0 byte inside the value ends the string early. */
	char *cur = cmdline, *word;
	int i = 0;
	while ((word = zenkns_strsep(&cur, " ")) != NULL) {
		kprintf("word %d  ", i++);
		kquote(word, kstrlen(word));
		want_fault |= kstreq(word, "libkern.fault");
		want_fail |= kstreq(word, "libkern.fail");
		want_hang |= kstreq(word, "libkern.hang");
		char *name = zenkns_strsep(&word, "=");
		kprintf("  name ");
		kquote(name, kstrlen(name));
		if (word == NULL) {
			kprintf("  no value\n");
		} else {
			kprintf("  value ");
			kquote(word, kstrlen(word));
			kprintf("\n");
		}
	}
}

void kmain(const void *fdt);

void
kmain(const void *fdt)
{
	uint32_t len = 0;
	const char *args;
	int passed = 0, failed;

	board_early();
	kprintf("libkern bare-metal kernel on %s, no OS beneath\n", board_name);
	args = fdt_bootargs(fdt, &len);
	split_cmdline(args, len);

	if (want_hang) {
		kprintf("libkern.hang: looping, for the time limit to end\n");
		for (;;)
			;
	}
	if (want_fault) {
		kprintf("libkern.fault: reading 0x%x\n",
		        (unsigned)board_guard());
		(void)*(volatile const char *)board_guard();
	}
	failed = selftest(&passed);
	if (want_fail) {
		kprintf("FAIL libkern.fail: one failure, as asked\n");
		failed++;
	}
	kprintf("%d passed, %d failed\n", passed, failed);
	kexit(failed != 0);
}
