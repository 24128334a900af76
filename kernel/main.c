/* main.c - the kernel: board, tree, command line, suite, twice, exit */
/* SPDX-License-Identifier: MIT */

#include <zenkns.h>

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
static int want_fault, want_fail, want_hang, want_misuse, want_unrelocated;

/* A run's split of the command line: shown by the first, and by both
 * folded into a digest, which the second compares with the first's. */
struct split {
	int quiet;
	uint32_t words, digest;
};

static void
fold(uint32_t *h, const char *s, uint32_t n)
{
	for (uint32_t i = 0; i < n; i++)
		*h = (*h ^ (unsigned char)s[i]) * 16777619u;
	*h = (*h ^ 0x100u) * 16777619u;
}

static void
banner(const struct pick *p)
{
	kprintf("zenkns bare-metal kernel on %s, core %s", board->name,
	        core != NULL ? core->name : "unknown");
	if (core != NULL && core->mask != 0xffffffffu)
		kprintf(" rev %u.%u", p->pvr >> 4 & 0xf, p->pvr & 0xf);
	kprintf(" (PVR 0x%x), no OS beneath\n", p->pvr);
	if (core != NULL)
		return;
	kprintf("core: PVR 0x%x is not a core this kernel knows", p->pvr);
	if (board == p->named)
		kprintf("; the device tree names the board %s\n", board->name);
	else if (p->named != NULL)
		kprintf("; the device tree names %s, not this board\n",
		        p->named->name);
	else
		kprintf(", and no usable device tree names the board\n");
}

static void
show_word(const struct word *w, void *arg)
{
	struct split *sp = arg;
	char *name, *value;

	sp->words++;
	fold(&sp->digest, w->text, (uint32_t)w->len + (w->cut ? 0 : 1));
	if (!sp->quiet) {
		kprintf("word %d  ", w->index);
		kquote(w->text, w->len);
	}
	if (w->cut) {
		if (!sp->quiet)
			kprintf("  cut by the %u-byte limit\n", CMDLINE_MAX);
		return;
	}
	want_fault |= kstreq(w->text, "zenkns.fault");
	want_fail |= kstreq(w->text, "zenkns.fail");
	want_hang |= kstreq(w->text, "zenkns.hang");
	want_misuse |= kstreq(w->text, "zenkns.misuse");
	want_unrelocated |= kstreq(w->text, "zenkns.unrelocated");
	cmdline_name_value(w->text, &name, &value);
	fold(&sp->digest, name, (uint32_t)kstrlen(name));
	if (value != NULL)
		fold(&sp->digest, value, (uint32_t)kstrlen(value) + 1);
	if (sp->quiet)
		return;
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
	uint32_t after = len - end - 1;

	kprintf("bootargs: a 0 byte at offset %u ends the command line; ", end);
	if (after == 0)
		kprintf("nothing follows it\n");
	else
		kprintf("the %u byte%s after it %s not split\n", after,
		        after == 1 ? "" : "s", after == 1 ? "is" : "are");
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
split_cmdline(const unsigned char *v, uint32_t len, struct split *sp)
{
	uint32_t shown = len > CMDLINE_MAX ? CMDLINE_MAX : len;
	int cut;

	if (len == 0) {
		if (!sp->quiet)
			kprintf("bootargs: empty\n");
		return;
	}
	uint32_t end = cmdline_take(v, len, cmdline, sizeof cmdline, &cut);
	if (!sp->quiet) {
		kprintf("bootargs: %u byte%s", len, len == 1 ? "" : "s");
		if (shown < len)
			kprintf(", cut to the first %u", shown);
		kprintf("\n  ");
		kquote((const char *)v, shown);
		kprintf("\n");
		if (end < len)
			show_nuls(v, end, len);
	}
	/* Empty up to its first 0 byte: no words, as for an empty value. */
	if (end == 0) {
		if (!sp->quiet)
			kprintf("bootargs: empty before its first 0 byte\n");
		return;
	}
	cmdline_words(cmdline, cut, show_word, sp);
}

static void
show_compatible(const struct pick *p)
{
	uint32_t n = p->ncompatible;

	kprintf("device tree at 0x%x: the root is compatible with ",
	        (unsigned)p->at);
	kquote((const char *)p->compatible,
	       n < COMPAT_SHOWN ? n : COMPAT_SHOWN);
	if (n > COMPAT_SHOWN)
		kprintf(" (the first %u of %u bytes)", COMPAT_SHOWN, n);
}

/*
 * Why the tree did not name the board the kernel runs on, if it did not:
 * no tree at the address, one that breaks the format, one without a
 * compatible, or one that names no board this kernel knows, a board that
 * does not take this core, or one whose console does not answer.  Returns
 * whether the tree fails the run.
 */
static int
say_tree(const struct pick *p)
{
	unsigned at = (unsigned)p->at;

	if (p->tree == FDT_NO_TREE && p->why.what == NULL) {
		kprintf("device tree: none at 0x%x: past 0x%x, the end of %s\n",
		        at, (unsigned)p->readable, p->limit);
	} else if (p->tree == FDT_NO_TREE) {
		kprintf("device tree: none at 0x%x: %s", at, p->why.what);
		if (p->why.valued)
			kprintf(" (0x%x)", (unsigned)p->why.value);
		kprintf("\n");
	} else if (p->tree == FDT_MALFORMED || p->compat == FDT_MALFORMED) {
		kprintf("device tree at 0x%x: malformed: %s, at offset 0x%x",
		        at, p->why.what, (unsigned)p->why.offset);
		if (p->why.valued)
			kprintf(" (0x%x)", (unsigned)p->why.value);
		kprintf("\n");
		if (p->overrun)
			kprintf("device tree at 0x%x: readable memory ends at "
			        "0x%x, the end of %s\n",
			        at, (unsigned)p->readable, p->limit);
	} else if (p->compat == FDT_NO_PROP) {
		kprintf("device tree at 0x%x: the root has no compatible, to "
		        "name the board\n",
		        at);
	} else if (p->named == NULL) {
		show_compatible(p);
		kprintf(", which names no board this kernel knows\n");
	} else if (!(p->named->family & p->family)) {
		show_compatible(p);
		kprintf(": the board %s, which does not take ", p->named->name);
		if (core != NULL)
			kprintf("the core %s\n", core->name);
		else
			kprintf("a core of this one's maker\n");
	} else if (p->named != board) {
		show_compatible(p);
		kprintf(": the board %s, whose console does not answer\n",
		        p->named->name);
	} else {
		kprintf("device tree at 0x%x: %u bytes, naming this board\n",
		        at, (unsigned)p->t.size);
		return 0;
	}
	kprintf("board: %s, the first board of the core's family whose "
	        "console answers",
	        board->name);
	for (unsigned i = 0; i < p->nsilent; i++)
		kprintf("%s%s", i == 0 ? " (silent: " : ", ",
		        p->silent[i]->name);
	kprintf("%s\n", p->nsilent > 0 ? ")" : "");
	return 1;
}

/* The command line from the tree, which has named the board. */
static void
read_cmdline(const struct pick *p, struct split *sp)
{
	const unsigned char *line;
	uint32_t len = 0;
	struct fdt_problem why;

	switch (fdt_bootargs(&p->t, &line, &len, &why)) {
	case FDT_FOUND:
		split_cmdline(line, len, sp);
		break;
	case FDT_NO_NODE:
		if (!sp->quiet)
			kprintf("bootargs: none: the tree has no /chosen\n");
		break;
	default: /* fdt_open() has checked the tree */
		if (!sp->quiet)
			kprintf("bootargs: none: /chosen has no bootargs\n");
		break;
	}
}

/* A real misuse, reported through the console: the recording hook is
 * off here. */
static int
misuse(void)
{
	kprintf("zenkns.misuse: zenkns_strsep(NULL, \" \")\n");
	char *res = zenkns_strsep(NULL, " ");
	kprintf("zenkns.misuse: the result is %s\n",
	        res == NULL ? "null" : "not null");
	return res != NULL;
}

/* Where this run is, and how it came there. */
static void
say_run(const struct run *here, const struct run *prev)
{
	extern const uint32_t __link_base[];

	kprintf("running at 0x%x, linked at 0x%x: ", (unsigned)here->at,
	        (unsigned)*__link_base);
	if (prev != NULL)
		kprintf("moved from 0x%x\n", (unsigned)prev->at);
	else
		kprintf("%u words relocated (%s)\n", here->relocated,
		        RELOCATION_STYLE);
}

/* The second run's split of the command line against the first's. */
static int
same_split(const struct run *prev, const struct split *sp)
{
	int same = sp->words == prev->words && sp->digest == prev->digest;

	kprintf("%s the command line splits as at 0x%x: %u word%s, %s\n",
	        same ? "ok  " : "FAIL", (unsigned)prev->at, sp->words,
	        sp->words == 1 ? "" : "s", same ? "the same" : "not the same");
	return !same;
}

void kmain(const void *fdt, const struct run *prev, uint32_t relocated);

void
kmain(const void *fdt, const struct run *prev, uint32_t relocated)
{
	struct pick p;
	struct run here = {.relocated = relocated};
	struct split sp = {.quiet = prev != NULL, .digest = 2166136261u};
	extern const char __kernel_start[];

	/* The tree and the core pick the board, before anything is
	 * printed: the walk needs no console. */
	board_pick(&p, fdt, mfpvr());
	/* No console answers: there is nothing to say it on. */
	if (board == NULL)
		halt();
	here.at = (uintptr_t)__kernel_start;
	if (prev == NULL)
		banner(&p);
	say_run(&here, prev);
	/* The first run says what is wrong with the tree; both split the
	 * command line of a tree that names the board. */
	int tree_failed = prev == NULL ? say_tree(&p) : 0;
	if (p.tree == FDT_FOUND && p.named == board)
		read_cmdline(&p, &sp);
	here.words = sp.words;
	here.digest = sp.digest;

	if (want_hang && prev == NULL) {
		kprintf("zenkns.hang: looping, for the time limit to end\n");
		for (;;)
			;
	}
	/* At the second address: the vectors have moved too. */
	if (want_fault && prev != NULL) {
		kprintf("zenkns.fault: reading 0x%x\n", (unsigned)board->guard);
		(void)*(volatile const char *)board->guard;
	}
	int split_failed = prev != NULL ? same_split(prev, &sp) : 0;
	here.failed = want_misuse ? misuse() : 0;
	here.failed += selftest(&here.passed);
	here.passed += prev != NULL && !split_failed;
	here.failed += split_failed;
	if (tree_failed) {
		kprintf("FAIL the device tree: see above\n");
		here.failed++;
	}
	if (core == NULL && prev == NULL) {
		kprintf("FAIL the core: see above\n");
		here.failed++;
	}
	if (want_fail && prev != NULL) {
		kprintf("FAIL zenkns.fail: one failure, as asked\n");
		here.failed++;
	}
	kprintf("at 0x%x: %d passed, %d failed\n", (unsigned)here.at,
	        here.passed, here.failed);

	/* Then the same again at a second address: move() returns only if
	 * it cannot, having said why. */
	if (prev == NULL) {
		move(fdt, p.tree == FDT_FOUND ? &p.t : NULL, &here,
		     want_unrelocated);
		here.failed++;
	} else {
		here.passed += prev->passed;
		here.failed += prev->failed;
	}
	kprintf("%d passed, %d failed\n", here.passed, here.failed);
	kexit(here.failed != 0);
}
