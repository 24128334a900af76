/* main.c - the kernel: board, tree, command line, suite, cores, twice, exit */
/* SPDX-License-Identifier: MIT */

#include <zenkns.h>

#include "board.h"
#include "cmdline.h"
#include "fdt.h"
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
static unsigned asks; /* of the other cores: SMP_STALL, SMP_IN_TURN */

/* A run's split of the command line: shown by the first, and by both
 * folded into a digest (fold()), which the second compares with the
 * first's. */
struct split {
	int quiet;
	uint32_t words, digest;
};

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
	asks |= kstreq(w->text, "zenkns.stall") ? SMP_STALL : 0;
	asks |= kstreq(w->text, "zenkns.inturn") ? SMP_IN_TURN : 0;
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

/* The command line from the tree, where it names the board: split, and
 * shown unless quiet; the run keeps its words and digest. */
static void
read_cmdline(const struct pick *p, struct split *sp, struct run *r)
{
	const unsigned char *line;
	uint32_t len = 0;
	struct fdt_problem why;
	int st = FDT_NO_TREE;

	if (p->tree == FDT_FOUND && p->named == board)
		st = fdt_bootargs(&p->t, &line, &len, &why);
	switch (st) {
	case FDT_FOUND:
		split_cmdline(line, len, sp);
		break;
	case FDT_NO_TREE:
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
	r->words = sp->words;
	r->digest = sp->digest;
}

/* zenkns.misuse: a real misuse, reported through the console (the
 * recording hook is off here).  Returns the failures. */
static int
misuse_if_asked(void)
{
	if (!want_misuse)
		return 0;
	kprintf("zenkns.misuse: zenkns_strsep(NULL, \" \")\n");
	char *res = zenkns_strsep(NULL, " ");
	kprintf("zenkns.misuse: the result is %s\n",
	        res == NULL ? "null" : "not null");
	return res != NULL;
}

/* zenkns.hang: never end, for the time limit to. */
static void
hang_if_asked(void)
{
	if (!want_hang)
		return;
	kprintf("zenkns.hang: looping, for the time limit to end\n");
	for (;;)
		;
}

/* zenkns.fault: at the second address, whose vectors must take it. */
static void
fault_if_asked(void)
{
	if (!want_fault)
		return;
	kprintf("zenkns.fault: reading 0x%x\n", (unsigned)board->guard);
	(void)*(volatile const char *)board->guard;
}

/* The suite's verdicts, added to the run's. */
static void
run_selftest(struct run *r)
{
	int passed;

	r->failed += selftest(&passed);
	r->passed += passed;
}

/* A failure of the run's own, said, where there is one. */
static void
fail_if(struct run *r, int failed, const char *what)
{
	if (!failed)
		return;
	kprintf("FAIL %s\n", what);
	r->failed++;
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
static void
same_split(struct run *r, const struct run *prev)
{
	int same = r->words == prev->words && r->digest == prev->digest;

	kprintf("%s the command line splits as at 0x%x: %u word%s, %s\n",
	        same ? "ok  " : "FAIL", (unsigned)prev->at, r->words,
	        r->words == 1 ? "" : "s", same ? "the same" : "not the same");
	r->passed += same;
	r->failed += !same;
}

static void
say_tally(const struct run *r)
{
	kprintf("at 0x%x: %d passed, %d failed\n", (unsigned)r->at, r->passed,
	        r->failed);
}

/* What the first run found wrong before the suite, each a failure. */
static void
fail_if_broken(struct run *r, int tree_failed)
{
	fail_if(r, tree_failed, "the device tree: see above");
	fail_if(r, core == NULL, "the core: see above");
}

/* zenkns.fail: one failure, at the second address. */
static void
fail_if_asked(struct run *r)
{
	fail_if(r, want_fail, "zenkns.fail: one failure, as asked");
}

/* On to the second address; back only where there is none, said. */
static void
move_on(const struct pick *p, struct run *r)
{
	move(p, r, want_unrelocated);
	r->failed++;
}

/* The verdict of the runs, then the machine's end. */
static void __attribute__((noreturn))
finish(struct run *r, const struct run *prev)
{
	if (prev != NULL) {
		r->passed += prev->passed;
		r->failed += prev->failed;
	}
	kprintf("%d passed, %d failed\n", r->passed, r->failed);
	kexit(r->failed != 0);
}

/* The first run, where the image was loaded; it ends by moving on to the
 * second address, or, where it cannot, with its verdict. */
static void __attribute__((noreturn))
first_run(const struct pick *p, struct run *here)
{
	struct split sp = {.digest = FOLD_START};
	int tree_failed;

	banner(p);                         /* board and core */
	say_run(here, NULL);               /* where, and how relocated */
	tree_failed = say_tree(p);         /* what is wrong with the tree */
	read_cmdline(p, &sp, here);        /* the command line, split */
	hang_if_asked();                   /* zenkns.hang */
	here->failed += misuse_if_asked(); /* zenkns.misuse */
	run_selftest(here);                /* the suite */
	fail_if_broken(here, tree_failed); /* the tree, the core */
	smp_start(p, here, asks);          /* every core at once */
	say_tally(here);                   /* this run's verdict */
	move_on(p, here);                  /* the second run */
	finish(here, NULL);                /* no second address */
}

/* The second run, in the copy the first made at the second address. */
static void __attribute__((noreturn))
second_run(const struct pick *p, const struct run *prev, struct run *here)
{
	struct split sp = {.quiet = 1, .digest = FOLD_START};

	say_run(here, prev);               /* where, and whence */
	read_cmdline(p, &sp, here);        /* the command line, again */
	fault_if_asked();                  /* zenkns.fault */
	same_split(here, prev);            /* as the first run split it */
	here->failed += misuse_if_asked(); /* zenkns.misuse */
	run_selftest(here);                /* the suite */
	fail_if_asked(here);               /* zenkns.fail */
	smp_again(p, prev, here, asks);    /* every core at once, again */
	say_tally(here);                   /* this run's verdict */
	finish(here, prev);                /* both runs' */
}

void kmain(const void *fdt, const struct run *prev, uint32_t relocated);

void
kmain(const void *fdt, const struct run *prev, uint32_t relocated)
{
	extern const char __kernel_start[];
	struct run here = {.at = (uintptr_t)__kernel_start,
	                   .relocated = relocated};
	struct pick p;

	/* The tree and the core pick the board, before anything is
	 * printed: the walk needs no console. */
	board_pick(&p, fdt, mfpvr());
	/* No console answers: there is nothing to say it on. */
	if (board == NULL)
		halt();
	if (prev == NULL)
		first_run(&p, &here);
	second_run(&p, prev, &here);
}
