/* main.c - the kernel: core, board, tree, command line, suite, exit */
/* SPDX-License-Identifier: MIT */

#include <libkern.h>

#include "board.h"
#include "cmdline.h"
#include "fdtwalk.h"
#include "kernel.h"

/* Longer command lines are cut to this, visibly. */
#define CMDLINE_MAX 255
/* The 0 bytes after the first that are named by their offsets. */
#define NULS_NAMED 8
/* The bytes of the root's compatible shown when it names another board. */
#define COMPAT_SHOWN 255

static char cmdline[CMDLINE_MAX + 1];

/* Words that exercise the kernel's own paths, for its tests. */
static int want_fault, want_fail, want_hang, want_misuse;

static void
banner(uint32_t pvr)
{
	kprintf("libkern bare-metal kernel on %s, core %s", board->name,
	        core != NULL ? core->name : "unknown");
	if (core != NULL && core->mask != 0xffffffffu)
		kprintf(" rev %u.%u", pvr >> 4 & 0xf, pvr & 0xf);
	kprintf(" (PVR 0x%x), no OS beneath\n", pvr);
	if (core == NULL)
		kprintf("core: PVR 0x%x is not a core this kernel knows; the "
		        "device tree names the board %s\n",
		        pvr, board->name);
}

static void
show_word(const struct word *w, void *arg)
{
	char *name, *value;

	(void)arg;
	kprintf("word %d  ", w->index);
	kquote(w->text, w->len);
	if (w->cut) {
		kprintf("  cut by the %u-byte limit\n", CMDLINE_MAX);
		return;
	}
	want_fault |= kstreq(w->text, "libkern.fault");
	want_fail |= kstreq(w->text, "libkern.fail");
	want_hang |= kstreq(w->text, "libkern.hang");
	want_misuse |= kstreq(w->text, "libkern.misuse");
	cmdline_name_value(w->text, &name, &value);
	kprintf("  name ");
	kquote(name, kstrlen(name));
	if (value == NULL) {
		kprintf("  no value\n");
	} else {
		kprintf("  value ");
		kquote(value, kstrlen(value));
		kprintf("\n");
	}
}

/* Every 0 byte of the command line, wherever it lies: the first, at end,
 * ends it; the others are counted, and the first few named. */
static void
show_nuls(const unsigned char *v, uint32_t end, uint32_t len)
{
	uint32_t more = 0, named = 0, last = 0;

	kprintf("bootargs: a 0 byte at offset %u ends the command line; the "
	        "%u bytes after it are not split\n",
	        end, len - end - 1);
	for (uint32_t i = end + 1; i < len; i++)
		if (v[i] == 0) {
			more++;
			last = i;
		}
	if (more == 0)
		return;
	kprintf("bootargs: %u more 0 byte%s after it, at offset%s", more,
	        more == 1 ? "" : "s", more == 1 ? "" : "s");
	for (uint32_t i = end + 1; named < more && named < NULS_NAMED; i++)
		if (v[i] == 0)
			kprintf("%s %u", named++ == 0 ? "" : ",", i);
	if (named < more)
		kprintf(" and %u more up to offset %u", more - named, last);
	kprintf("\n");
}

/* Words on blanks, then each word's name=value on "=", as a kernel does. */
static void
split_cmdline(const unsigned char *v, uint32_t len)
{
	uint32_t shown = len > CMDLINE_MAX ? CMDLINE_MAX : len;
	int cut;

	if (len == 0) {
		kprintf("bootargs: empty\n");
		return;
	}
	uint32_t end = cmdline_take(v, len, cmdline, sizeof cmdline, &cut);
	kprintf("bootargs: %u byte%s", len, len == 1 ? "" : "s");
	if (shown < len)
		kprintf(", cut to the first %u", shown);
	kprintf("\n  ");
	kquote((const char *)v, shown);
	kprintf("\n");
	if (end < len)
		show_nuls(v, end, len);
	cmdline_words(cmdline, cut, show_word, NULL);
}

/*
 * The command line from the tree at fdt.  Returns whether the tree failed
 * the run: none at the address, one that breaks the format, or one for
 * another board.  A tree without /chosen or bootargs gives an empty line.
 */
static int
read_tree(const void *fdt)
{
	uintptr_t at = (uintptr_t)fdt;
	struct fdt t;
	struct fdt_problem why;
	const unsigned char *compat, *line;
	uint32_t len = 0, n;
	int st;

	st = fdt_open(&t, fdt, at < board->mapped ? board->mapped - at : 0,
	              &why);
	if (st == FDT_NO_TREE) {
		if (at >= board->mapped)
			kprintf("device tree: none at 0x%x: outside mapped "
			        "memory, which ends at 0x%x\n",
			        (unsigned)at, (unsigned)board->mapped);
		else
			kprintf("device tree: none at 0x%x: %s (0x%x)\n",
			        (unsigned)at, why.what, (unsigned)why.value);
		return 1;
	}
	if (st == FDT_FOUND) {
		st = fdt_compatible(&t, &compat, &n, &why);
		if (st == FDT_FOUND &&
		    !fdt_has_string(compat, n, board->compatible)) {
			kprintf("device tree at 0x%x: the root is compatible "
			        "with ",
			        (unsigned)at);
			kquote((const char *)compat,
			       n < COMPAT_SHOWN ? n : COMPAT_SHOWN);
			if (n > COMPAT_SHOWN)
				kprintf(" (the first %u of %u bytes)",
				        COMPAT_SHOWN, n);
			kprintf(", not with %s, the board of core %s\n",
			        board->compatible, core->name);
			return 1;
		}
		if (st == FDT_NO_PROP) {
			kprintf("device tree at 0x%x: the root has no "
			        "compatible, to confirm the board %s\n",
			        (unsigned)at, board->compatible);
			return 1;
		}
	}
	if (st == FDT_FOUND)
		st = fdt_bootargs(&t, &line, &len, &why);
	switch (st) {
	case FDT_FOUND:
		split_cmdline(line, len);
		return 0;
	case FDT_NO_NODE:
		kprintf("bootargs: none: the tree has no /chosen\n");
		return 0;
	case FDT_NO_PROP:
		kprintf("bootargs: none: /chosen has no bootargs\n");
		return 0;
	default:
		kprintf("device tree at 0x%x: malformed: %s, at offset 0x%x",
		        (unsigned)at, why.what, (unsigned)why.offset);
		if (why.value != 0)
			kprintf(" (0x%x)", (unsigned)why.value);
		kprintf("\n");
		return 1;
	}
}

/* A real misuse, reported through the console: the recording hook is
 * off here. */
static int
misuse(void)
{
	kprintf("libkern.misuse: zenkns_strsep(NULL, \" \")\n");
	char *res = zenkns_strsep(NULL, " ");
	kprintf("libkern.misuse: the result is %s\n",
	        res == NULL ? "null" : "not null");
	return res != NULL;
}

void kmain(const void *fdt);

void
kmain(const void *fdt)
{
	int passed = 0, failed, tree_failed;
	uint32_t pvr = mfpvr();

	/* A core the kernel does not know leaves the board to the tree. */
	core = core_find(pvr);
	board = core != NULL ? core->board : board_named(fdt);
	/* Without a board there is no console to say so on. */
	if (board == NULL)
		for (;;)
			;
	board->early();
	banner(pvr);
	tree_failed = read_tree(fdt);

	if (want_hang) {
		kprintf("libkern.hang: looping, for the time limit to end\n");
		for (;;)
			;
	}
	if (want_fault) {
		kprintf("libkern.fault: reading 0x%x\n",
		        (unsigned)board->guard);
		(void)*(volatile const char *)board->guard;
	}
	failed = want_misuse ? misuse() : 0;
	failed += selftest(&passed);
	if (want_fail) {
		kprintf("FAIL libkern.fail: one failure, as asked\n");
		failed++;
	}
	if (tree_failed) {
		kprintf("FAIL the device tree: see above\n");
		failed++;
	}
	if (core == NULL) {
		kprintf("FAIL the core: see above\n");
		failed++;
	}
	kprintf("%d passed, %d failed\n", passed, failed);
	kexit(failed != 0);
}
