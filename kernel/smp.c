/* smp.c - the e500s' other processors, and the unit on every core at once */
/* SPDX-License-Identifier: MIT */

/*
 * QEMU 7.2's e500 boards hold every processor but the first halted, and
 * list each under /cpus as firmware hands them over (ePAPR's spin table):
 * device_type "cpu", reg its PIR, enable-method "spin-table", and
 * cpu-release-addr, the physical address (64 bits) of its entry in the
 * board's spin table, a device 240 MiB past CCSR.  An entry is 32 bytes:
 * the address to start at (64 bits), r3 (64 bits), a reserved word, the
 * PIR.  A write that leaves the address's low bit clear releases the
 * processor: it starts there, r3 from the entry, the 64 MiB around the
 * address mapped from 0 (TLB1 entry 1), nothing else set up.  The MPIC
 * counts the processors.
 *
 * The first core checks every cpu node before it writes where the tree
 * says, works out alone what the work below must give, then releases each
 * core it trusts into _start_secondary with a record of its own (its
 * stack), which maps CCSR as the first core does, says it arrived and
 * waits at the barrier.  Then every core does the work, each from a round
 * of its own, folding every call's results into a digest, and says its
 * count and digest; the first compares them with its own alone, and says
 * how far their work overlapped (work()'s marks).  A core that makes no
 * progress for PATIENCE is given up, and named.
 * Afterwards each waits in park() for the next image to call it: the copy
 * at the second address gives it a record there, and they run again.
 */

#include <zenkns.h>

#include "board.h"
#include "cases.h"
#include "cmdline.h"
#include "fdt.h"
#include "kernel.h"

#define CORES_MAX  32 /* QEMU's spin table has an entry for as many */
#define STACK_SIZE 4096
#define SPIN_ENTRY 32u
#define NAME_SHOWN 40u /* the bytes of a node's name shown */
/* QEMU's e500 time base, as the cpu nodes' timebase-frequency says. */
#define TB_HZ    400000000u
#define PATIENCE (5ull * TB_HZ)
/* How long a core at the barrier polls for the others to start with it. */
#define START_WAIT (TB_HZ / 250)

/* The work: ROUNDS rounds, each of the command line, the suite's cases
 * and STRINGS strings of up to STRING_MAX bytes, every third taken apart
 * on the list every core shares, the others on a list of up to LIST_MAX
 * bytes of the core's own. */
#define ROUNDS     128
#define STRINGS    96
#define STRING_MAX 40
#define LIST_MAX   4

/* How far a core has come, as it and the first core say: released, at
 * the barrier, its work done, said; or given up on before it arrived, or
 * before it said its count and digest. */
enum {
	RELEASED = 1,
	ARRIVED,
	WORKED,
	DONE,
	LATE,
	SILENT
};

struct cpu {
	uint32_t stack;            /* the top of its stack, for start.S */
	uint32_t reg;              /* its node's reg: the PIR it should read */
	const unsigned char *name; /* its node's name, nlen bytes */
	uint32_t nlen;
	volatile uint32_t state;
	volatile uint32_t pir;
	volatile uint32_t calls; /* its work so far, then its count */
	volatile uint32_t digest;
	volatile uint32_t from, to, shared; /* its marks (work()) */
	/* Where it waits afterwards: the entry of the image that calls it
	 * next, and its record there. */
	volatile uint32_t next;
	struct cpu *volatile next_cpu;
};

/* The other cores: all but the first. */
static struct cpu cpus[CORES_MAX - 1];
static unsigned ncpus;
static char stacks[CORES_MAX - 1][STACK_SIZE] __attribute__((aligned(16)));
/* The barrier, 1 when every core may work; then 1 when every core says
 * its count and digest, all at once, the console's lock keeping each line
 * whole. */
static volatile uint32_t go, say;
static struct e500_tlb ccsr_tlb; /* the first core's mapping of CCSR */
static uint32_t first_pir;
static int others, stall, in_turn;
/* The rounds' marks (work()); the cores ready to start, of starting (the
 * first core and those at the barrier); with in_turn, the cores' turns:
 * each takes the next ticket and works when served reaches it. */
static volatile uint32_t marks, ready, starting, tickets, served;
/* The command line each core splits a copy of. */
static const unsigned char *line;
static uint32_t line_len;

void _start_secondary(struct cpu *c);
void secondary_main(struct cpu *c) __attribute__((noreturn));

/* Sleep until the decrementer's next tick, a millisecond at most: QEMU
 * runs the other cores meanwhile, not this one's polling.  The
 * decrementer reloads itself, so that a tick that comes before the core
 * sleeps leaves the next to wake it; it is set going last, once it will
 * reload (the other way round, a tick that came before TCR[ARE] was set
 * stopped it, and the core slept for ever).  The e500v1 and v2 doze
 * (MSR[WE], with HID0[DOZE]); the later cores wait. */
#define SPR_DEC   22
#define SPR_DECAR 54
#define SPR_TCR   340
#define SPR_HID0  1008
#define TCR_DIE   0x04000000u
#define TCR_ARE   0x00400000u
#define HID0_DOZE 0x00800000u
#define MSR_DOZE  0x00049000u /* WE, EE, ME */
#define TICK      (TB_HZ / 1000)

#define mfspr(n, v) __asm__ volatile("mfspr %0, %1" : "=r"(v) : "i"(n))
#define mtspr(n, v) __asm__ volatile("mtspr %0, %1" ::"i"(n), "r"(v))

static void
doze(void)
{
	uint32_t v, pvr = mfpvr() >> 16;

	mfspr(SPR_TCR, v);
	if (!(v & TCR_DIE)) {
		mtspr(SPR_DECAR, TICK);
		mtspr(SPR_TCR, v | TCR_DIE | TCR_ARE);
		mtspr(SPR_DEC, TICK);
	}
	if (pvr == 0x8020 || pvr == 0x8021) {
		mfspr(SPR_HID0, v);
		mtspr(SPR_HID0, v | HID0_DOZE);
		__asm__ volatile("msync; mtmsr %0; isync" ::"r"(MSR_DOZE)
		                 : "memory");
	} else {
		__asm__ volatile(".machine push; .machine \"e500mc\"\n\t"
		                 "wrteei 1; wait; .machine pop" ::
		                         : "memory");
	}
	__asm__ volatile("wrteei 0" ::: "memory");
}

int
smp_first_core(void)
{
	return !others || mfpir() == first_pir;
}

/* ---- The work ---------------------------------------------------------- */

struct work {
	uint32_t calls, digest;
	volatile uint32_t *progress; /* where the first core sees calls */
	int marked;                  /* its rounds marked: work() */
	uint32_t from, to, shared;
};

static const char letters[] = "ab,;= \x80\xff\x01";
static const char shared_list[] = ",; =";

static void
fold_offset(uint32_t *h, const char *base, const char *p)
{
	uint32_t v = p == NULL ? 0xffffffffu : (uint32_t)(p - base);

	fold(h, (const char *)&v, sizeof v);
}

/* The n bytes at buf, and their 0, taken apart on list to the end: each
 * call's token and cursor folded, as offsets, then the bytes. */
static void
take_apart(struct work *w, uint32_t *h, char *buf, uint32_t n, const char *list)
{
	char *cur = buf, *tok;

	do {
		tok = zenkns_strsep(&cur, list);
		w->calls++;
		fold_offset(h, buf, tok);
		fold_offset(h, buf, cur);
	} while (tok != NULL);
	fold(h, buf, n + 1);
	if (w->progress != NULL)
		*w->progress = w->calls;
}

struct split_at {
	struct work *w;
	uint32_t *h;
	char *buf;
};

static void
split_word(const struct word *wd, void *arg)
{
	struct split_at *s = arg;
	char *name, *value;

	fold(s->h, wd->text, (uint32_t)wd->len);
	cmdline_name_value(wd->text, &name, &value);
	s->w->calls += 2; /* the word's, its name's */
	fold_offset(s->h, s->buf, name);
	fold_offset(s->h, s->buf, value);
}

/* A copy of the command line, split as main.c splits it. */
static void
split_line(struct work *w, uint32_t *h)
{
	char buf[256];
	int cut;

	if (line_len == 0)
		return;
	uint32_t end = cmdline_take(line, line_len, buf, sizeof buf, &cut);
	if (end == 0)
		return;
	struct split_at s = {w, h, buf};
	cmdline_words(buf, cut, split_word, &s);
	w->calls++; /* the one that found no word left */
	fold(h, buf, end < sizeof buf ? end + 1 : sizeof buf);
}

static void
cases(struct work *w, uint32_t *h)
{
	char buf[128];
	unsigned n;
	const struct strsep_case *rows = suite_cases(&n);

	for (unsigned i = 0; i < n; i++) {
		const struct strsep_case *t = &rows[i];
		uint32_t len = (uint32_t)kstrlen(t->str);
		memcpy(buf, t->str, len + 1);
		take_apart(w, h, buf, len, t->delim);
	}
}

static uint32_t
next(uint32_t *x)
{
	*x ^= *x << 13;
	*x ^= *x >> 17;
	*x ^= *x << 5;
	return *x;
}

static uint32_t
letters_into(char *s, uint32_t most, uint32_t *x)
{
	uint32_t n = next(x) % (most + 1);

	for (uint32_t i = 0; i < n; i++)
		s[i] = letters[next(x) % (sizeof letters - 1)];
	s[n] = '\0';
	return n;
}

/* Strings and lists in the core's own memory, the same on every core. */
static void
strings(struct work *w, uint32_t *h, uint32_t round)
{
	char buf[STRING_MAX + 1], list[LIST_MAX + 1];
	uint32_t x = 2463534242u + round * 40503u;

	for (unsigned i = 0; i < STRINGS; i++) {
		uint32_t n = letters_into(buf, STRING_MAX, &x);
		if (i % 3 == 2) {
			take_apart(w, h, buf, n, shared_list);
		} else {
			letters_into(list, LIST_MAX, &x);
			take_apart(w, h, buf, n, list);
		}
	}
}

/* *p plus d, as one access; what it held.  A full barrier on either side. */
static uint32_t
add(volatile uint32_t *p, uint32_t d)
{
	uint32_t v;

	do
		v = *p;
	while (!cas(p, v, v + d));
	return v;
}

/*
 * Every round, from round first on.  Each round's digest is its own and
 * they are added, so that cores that start on different rounds (and so
 * call with different strings and lists at any time) agree.
 *
 * Marked, a core adds 1 to marks between every two rounds, which puts
 * every core's marks in one order, and keeps the places of its first and
 * last, from and to: its work's span, from the end of its first round to
 * the start of its last.  Two cores whose spans overlap had each, at one
 * time, made calls and calls still to make: one's calls came between two
 * of the other's.  shared counts the rounds between its marks within which
 * another core marked: rounds of its own during which another finished
 * one, as it does where cores run side by side, and seldom where one
 * thread runs them in turn.
 */
static void
work(struct work *w, uint32_t first)
{
	uint32_t at = 0;

	w->calls = w->digest = w->shared = 0;
	for (uint32_t i = 0; i < ROUNDS; i++) {
		uint32_t r = (first + i) % ROUNDS, h = FOLD_START;
		if (w->marked && i > 0) {
			uint32_t last = at;
			at = add(&marks, 1);
			w->shared += i > 1 && at - last > 1;
			w->from = i == 1 ? at : w->from;
			w->to = at;
		}
		fold(&h, (const char *)&r, sizeof r);
		split_line(w, &h);
		cases(w, &h);
		strings(w, &h, r);
		w->digest += h;
	}
}

/* ---- Every core at once ------------------------------------------------- */

/* Never wake again. */
static void __attribute__((noreturn)) asleep(void)
{
	for (;;)
		doze();
}

/* The core's count and digest: kept, then said when the others say
 * theirs, while the first core waits for it. */
static void
report(struct cpu *c, const struct work *w)
{
	c->calls = w->calls;
	c->digest = w->digest;
	c->from = w->from;
	c->to = w->to;
	c->shared = w->shared;
	if (!cas(&c->state, ARRIVED, WORKED))
		asleep(); /* given up on, and named */
	while (say == 0)
		doze();
	cons_lock();
	if (cas(&c->state, WORKED, DONE))
		kprintf("smp: PIR %u: %u calls, digest 0x%x\n", c->pir,
		        w->calls, w->digest);
	cons_unlock();
}

/* Past the barrier, every core starts the work with the others: each
 * says it is ready and polls for the rest (a doze would wake it up to a
 * tick late), for START_WAIT at most.  With in_turn, the work one core's
 * after another's, for the tests: each waits for its turn, then, done,
 * hands it on. */
static void
start_work(void)
{
	uint64_t since = mftb();

	if (!in_turn) {
		add(&ready, 1);
		while (ready < starting && mftb() - since < START_WAIT)
			;
		return;
	}
	uint32_t t = add(&tickets, 1);
	while (served != t)
		doze();
	__asm__ volatile("isync" ::: "memory");
}

static void
end_work(void)
{
	if (in_turn)
		add(&served, 1);
}

/* Wait for the next image's call. */
static void __attribute__((noreturn)) park(struct cpu *c)
{
	uint32_t entry;

	while ((entry = c->next) == 0)
		doze();
	__asm__ volatile("isync" ::: "memory");
	((void (*)(struct cpu *))entry)(c->next_cpu);
	halt();
}

void
secondary_main(struct cpu *c)
{
	struct work w = {.progress = &c->calls, .marked = 1};

	e500_tlb_write(E500_TLB_CCSR, &ccsr_tlb);
	c->pir = mfpir();
	if (!cas(&c->state, RELEASED, ARRIVED))
		asleep(); /* given up on, and named, before it came */
	while (go == 0)
		doze();
	__asm__ volatile("isync" ::: "memory");
	if (stall && c == &cpus[ncpus - 1])
		asleep();
	start_work();
	work(&w, (uint32_t)(c - cpus) + 1);
	end_work();
	report(c, &w);
	park(c);
}

/* Wait until no core is in state from, or none has moved on for
 * PATIENCE: each still in it is then in state to. */
static void
wait_all(uint32_t from, uint32_t to)
{
	uint64_t since = mftb();
	uint32_t seen = 0;

	for (;;) {
		uint32_t moved = 0;
		unsigned left = 0;
		for (unsigned i = 0; i < ncpus; i++) {
			left += cpus[i].state == from;
			moved += cpus[i].calls + cpus[i].state;
		}
		if (left == 0)
			return;
		if (moved != seen) {
			seen = moved;
			since = mftb();
		} else if (mftb() - since > PATIENCE) {
			break;
		}
		doze();
	}
	for (unsigned i = 0; i < ncpus; i++)
		cas(&cpus[i].state, from, to);
}

static void
say_name(const struct cpu *c)
{
	kquote((const char *)c->name,
	       c->nlen < NAME_SHOWN ? c->nlen : NAME_SHOWN);
}

/* What the marks of the cores that reported say (work()): n of them,
 * the first core among them; at most most at work at once (the most spans
 * that hold one's start); from shared_lo to shared_hi, the rounds of each
 * during which another finished one. */
struct overlap {
	unsigned n, most, shared_lo, shared_hi;
};

static void
overlapped(const struct work *own, struct overlap *o)
{
	uint32_t from[CORES_MAX] = {own->from}, to[CORES_MAX] = {own->to};
	unsigned k = 1;

	o->shared_lo = o->shared_hi = own->shared;
	for (unsigned i = 0; i < ncpus; i++)
		if (cpus[i].state == DONE) {
			uint32_t sh = cpus[i].shared;
			from[k] = cpus[i].from;
			to[k++] = cpus[i].to;
			o->shared_lo = sh < o->shared_lo ? sh : o->shared_lo;
			o->shared_hi = sh > o->shared_hi ? sh : o->shared_hi;
		}
	o->n = k;
	o->most = 0;
	for (unsigned x = 0; x < k; x++) {
		unsigned m = 0;
		for (unsigned y = 0; y < k; y++)
			m += from[y] <= from[x] && from[x] < to[y];
		o->most = m > o->most ? m : o->most;
	}
}

/* Each core's digest against the one the first core worked out alone,
 * and how far their work overlapped. */
static void
verdict(struct run *run, const struct work *alone, const struct work *own)
{
	int ok = 0, bad = 0;
	struct overlap o;

	cons_lock();
	if (own->calls == alone->calls && own->digest == alone->digest) {
		ok++;
	} else {
		bad++;
		kprintf("  PIR %u: digest 0x%x, not one core's 0x%x\n",
		        first_pir, own->digest, alone->digest);
	}
	for (unsigned i = 0; i < ncpus; i++) {
		const struct cpu *c = &cpus[i];
		int good = 0;
		if (c->state == LATE) {
			kprintf("  reg 0x%x (", c->reg);
			say_name(c);
			kprintf("): released, never reached the barrier\n");
		} else if (c->state == SILENT) {
			kprintf("  PIR %u: reached the barrier, never "
			        "reported\n",
			        c->pir);
		} else if (c->pir != c->reg) {
			kprintf("  reg 0x%x (", c->reg);
			say_name(c);
			kprintf("): the core it released reads PIR %u\n",
			        c->pir);
		} else if (c->calls != alone->calls ||
		           c->digest != alone->digest) {
			kprintf("  PIR %u: digest 0x%x, not one core's 0x%x\n",
			        c->pir, c->digest, alone->digest);
		} else {
			good = 1;
		}
		ok += good;
		bad += !good;
	}
	overlapped(own, &o);
	if (o.most > 1)
		kprintf("smp: at work at once: %u of the %u cores at the most",
		        o.most, o.n);
	else if (o.n > 1)
		kprintf("smp: at work at once: no two of the %u cores", o.n);
	if (o.n > 1)
		kprintf("; another core finished a round during %u to %u of "
		        "each one's %u rounds\n",
		        o.shared_lo, o.shared_hi, ROUNDS - 2);
	kprintf("%s every core, each digest one core's alone: %d passed, %d "
	        "failed\n",
	        bad == 0 ? "ok  " : "FAIL", ok, bad);
	cons_unlock();
	run->passed += ok;
	run->failed += bad;
}

/* The cores released or called, at the barrier, then all at work. */
static void
together(struct run *run, const struct work *alone)
{
	struct work own = {.marked = 1};

	wait_all(RELEASED, LATE);
	starting = 1;
	for (unsigned i = 0; i < ncpus; i++)
		starting += cpus[i].state == ARRIVED;
	mb();
	go = 1;
	mb();
	start_work();
	work(&own, 0);
	end_work();
	wait_all(ARRIVED, SILENT);
	mb();
	say = 1;
	mb();
	kprintf("smp: PIR %u: %u calls, digest 0x%x\n", first_pir, own.calls,
	        own.digest);
	wait_all(WORKED, SILENT);
	verdict(run, alone, &own);
	run->cpus = cpus;
	run->ncpus = ncpus;
}

/* What every core must work out: what one works out alone. */
static void
work_alone(const struct pick *p, struct work *w)
{
	struct fdt_problem why;

	line_len = 0;
	if (p->tree == FDT_FOUND && p->named == board)
		(void)fdt_bootargs(&p->t, &line, &line_len, &why);
	*w = (struct work){0};
	work(w, 0);
	kprintf("smp: one core alone: %u calls, digest 0x%x\n", w->calls,
	        w->digest);
}

/* A new record for a core, in this image. */
static struct cpu *
record(uint32_t reg, const unsigned char *name, uint32_t nlen)
{
	struct cpu *c = &cpus[ncpus];

	*c = (struct cpu){
		.stack = (uint32_t)(uintptr_t)(stacks[ncpus] + STACK_SIZE),
		.reg = reg,
		.name = name,
		.nlen = nlen,
		.state = RELEASED,
	};
	ncpus++;
	return c;
}

/* ---- The cpu nodes --------------------------------------------------- */

enum {
	REFUSED,
	TAKEN,
	FIRST
};

/* A cpu node the tree lists, as read. */
struct node {
	struct fdt_child n;
	uint32_t reg;
	uint64_t release;
	int in_table; /* its entry lies in the board's spin table */
};

/* What a release address must keep clear of, and where it may lie.  RAM
 * only where the tree says where the initrd is, if it names one. */
struct places {
	uint64_t ram_lo, ram_hi;     /* RAM, as far as the first core maps */
	uint64_t table_lo, table_hi; /* the board's spin table */
	uint64_t image_lo, image_hi, tree_lo, tree_hi, initrd_lo, initrd_hi;
	int initrd_lost; /* /chosen names an initrd that gives no bounds */
	unsigned nprocs; /* the processors the MPIC counts */
};

/* 0x and the hex digits of a, in s[19]. */
static const char *
hex64(char *s, uint64_t a)
{
	int i = 18;

	s[i] = '\0';
	do {
		s[--i] = "0123456789abcdef"[a & 0xf];
		a >>= 4;
	} while (a != 0);
	s[--i] = 'x';
	s[--i] = '0';
	return s + i;
}

/* Whether the n bytes at a lie inside [lo, hi), lo <= hi; no sum wraps. */
static int
inside(uint64_t a, uint64_t n, uint64_t lo, uint64_t hi)
{
	return a >= lo && a <= hi && hi - a >= n;
}

static int
overlaps(uint64_t a, uint64_t b, uint64_t lo, uint64_t hi)
{
	return a < hi && lo < b;
}

/* The two cells of len bytes at v; whether they are two. */
static int
two_cells(const unsigned char *v, uint32_t len, uint64_t *out)
{
	uint64_t x = 0;

	if (len != 8)
		return 0;
	for (uint32_t i = 0; i < len; i++)
		x = x << 8 | v[i];
	*out = x;
	return 1;
}

/* Whether the stringlist of len bytes at v holds the string s. */
static int
holds(const unsigned char *v, uint32_t len, const char *s)
{
	uint32_t n = (uint32_t)kstrlen(s) + 1;

	for (uint32_t i = 0, j; i < len; i = j + 1) {
		for (j = i; j < len && v[j] != 0; j++)
			;
		if (j == len)
			return 0; /* its last string unended */
		if (j + 1 - i == n && memcmp(v + i, s, n) == 0)
			return 1;
	}
	return 0;
}

static int
chosen_has(const struct fdt *t, const char *prop)
{
	const unsigned char *v;
	uint32_t len;
	struct fdt_problem why;

	return fdt_prop(t, "chosen", prop, &v, &len, &why) == FDT_FOUND;
}

static void
places(const struct pick *p, struct places *pl, unsigned nprocs)
{
	extern char __kernel_start[], __bss_end[];
	uint64_t ccsr =
		(uint64_t)ccsr_tlb.mas7 << 32 | (ccsr_tlb.mas3 & 0xfffff000u);

	pl->ram_lo = 0;
	pl->ram_hi = ram_end < board->mapped ? ram_end : board->mapped;
	pl->table_lo = ccsr + E500_SPIN_OFFSET;
	pl->table_hi = pl->table_lo + E500_SPIN_SIZE;
	pl->image_lo = (uintptr_t)__kernel_start;
	pl->image_hi = (uintptr_t)__bss_end;
	pl->tree_lo = p->at;
	pl->tree_hi = (uint64_t)p->at + p->t.size;
	/* Bounds move.c does not take (one missing or malformed, reversed,
	 * past RAM) leave the bytes the initrd claims unknown. */
	initrd_bounds(&p->t, &pl->initrd_lo, &pl->initrd_hi, 0);
	pl->initrd_lost = pl->initrd_lo >= pl->initrd_hi &&
	                  (chosen_has(&p->t, "linux,initrd-start") ||
	                   chosen_has(&p->t, "linux,initrd-end"));
	pl->nprocs = nprocs;
}

/* The start of a line about the child n of /cpus, called what. */
static void
say_node(const char *what, const struct fdt_child *n)
{
	kprintf("smp: %s ", what);
	kquote((const char *)n->name,
	       n->len < NAME_SHOWN ? n->len : NAME_SHOWN);
	kprintf(": ");
}

/* Node n refused, and why. */
static int __attribute__((format(printf, 2, 3)))
refuse(const struct fdt_child *n, const char *why, ...)
{
	va_list ap;

	va_start(ap, why);
	cons_lock();
	say_node("cpu node", n);
	kvprintf(why, ap);
	kprintf(": refused\n");
	cons_unlock();
	va_end(ap);
	return REFUSED;
}

/* Whether the spin table entry at at, d's, is one to write: where an
 * entry starts, and the one of the processor d names, there to take it
 * (QEMU's table holds entry N for PIR N). */
static int
table_entry(struct node *d, const struct places *pl, const char *at)
{
	uint64_t off = d->release - pl->table_lo;
	uint32_t e = (uint32_t)(off / SPIN_ENTRY);

	if (off % SPIN_ENTRY != 0)
		return refuse(&d->n,
		              "cpu-release-addr %s is not where an entry of "
		              "the spin table starts",
		              at);
	if (e >= pl->nprocs)
		return refuse(&d->n,
		              "cpu-release-addr %s is spin table entry %u, "
		              "past the %u processor%s the MPIC counts",
		              at, e, pl->nprocs, pl->nprocs == 1 ? "" : "s");
	if (e == first_pir)
		return refuse(&d->n,
		              "cpu-release-addr %s is spin table entry %u, "
		              "the first core's own",
		              at, e);
	if (e != d->reg)
		return refuse(&d->n,
		              "cpu-release-addr %s is spin table entry %u, not "
		              "reg 0x%x's",
		              at, e, d->reg);
	return TAKEN;
}

/* Whether node d's spin table entry may be written: where it lies. */
static int
entry_place(struct node *d, const struct places *pl, const struct node *taken,
            unsigned ntaken)
{
	uint64_t a = d->release, b;
	char s[19];
	const char *at = hex64(s, a);

	if (a % 8 != 0)
		return refuse(&d->n,
		              "cpu-release-addr %s is not on an 8-byte "
		              "boundary",
		              at);
	d->in_table = inside(a, SPIN_ENTRY, pl->table_lo, pl->table_hi);
	if (!d->in_table && !inside(a, SPIN_ENTRY, pl->ram_lo, pl->ram_hi))
		return refuse(&d->n,
		              "cpu-release-addr %s lies outside RAM "
		              "and outside the board's spin table",
		              at);
	b = a + SPIN_ENTRY; /* inside one or the other: no wrap */
	if (!d->in_table && pl->initrd_lost)
		return refuse(&d->n,
		              "cpu-release-addr %s lies in RAM, where "
		              "/chosen's initrd has no bounds the kernel takes",
		              at);
	if (overlaps(a, b, pl->image_lo, pl->image_hi))
		return refuse(&d->n,
		              "cpu-release-addr %s lies in the kernel's "
		              "image",
		              at);
	if (overlaps(a, b, pl->tree_lo, pl->tree_hi))
		return refuse(&d->n,
		              "cpu-release-addr %s lies in the device "
		              "tree",
		              at);
	if (overlaps(a, b, pl->initrd_lo, pl->initrd_hi))
		return refuse(&d->n, "cpu-release-addr %s lies in the initrd",
		              at);
	for (unsigned i = 0; i < ntaken; i++)
		if (overlaps(a, b, taken[i].release,
		             taken[i].release + SPIN_ENTRY))
			return refuse(&d->n,
			              "cpu-release-addr %s is an earlier "
			              "cpu node's too",
			              at);
	return d->in_table ? table_entry(d, pl, at) : TAKEN;
}

/* Whether the cpu node d may be released (TAKEN), is the first core's own
 * (FIRST), or is refused, said why.  taken: the nodes taken before it. */
static int
trust(const struct fdt *t, struct node *d, const struct places *pl,
      const struct node *taken, unsigned ntaken, int *first_seen)
{
	const unsigned char *v;
	uint32_t len;
	struct fdt_problem why;
	uint64_t x;

	if (fdt_child_prop(t, &d->n, "reg", &v, &len, &why) != FDT_FOUND)
		return refuse(&d->n, "no reg");
	if (len != 4)
		return refuse(&d->n, "a reg of %u bytes, not one cell", len);
	d->reg = (uint32_t)v[0] << 24 | (uint32_t)v[1] << 16 |
	         (uint32_t)v[2] << 8 | v[3];
	int again = d->reg == first_pir && *first_seen;
	for (unsigned i = 0; i < ntaken; i++)
		again |= taken[i].reg == d->reg;
	if (again)
		return refuse(&d->n, "reg 0x%x, an earlier cpu node's too",
		              d->reg);
	if (d->reg == first_pir) {
		*first_seen = 1;
		return FIRST;
	}
	if (ntaken + 1 >= pl->nprocs)
		return refuse(&d->n,
		              "more cpu nodes than the %u processor%s "
		              "the MPIC counts",
		              pl->nprocs, pl->nprocs == 1 ? "" : "s");
	if (fdt_child_prop(t, &d->n, "enable-method", &v, &len, &why) !=
	            FDT_FOUND ||
	    !holds(v, len, "spin-table"))
		return refuse(&d->n, "no enable-method \"spin-table\"");
	if (fdt_child_prop(t, &d->n, "cpu-release-addr", &v, &len, &why) !=
	            FDT_FOUND ||
	    !two_cells(v, len, &x))
		return refuse(&d->n, "no cpu-release-addr of two cells");
	d->release = x;
	return entry_place(d, pl, taken, ntaken);
}

/* The cpu nodes the tree lists (device_type "cpu" under /cpus; any other
 * child said to be passed over), each taken or refused; those taken in
 * taken[].  Returns how many were taken, *refused how many not. */
static unsigned
read_nodes(const struct pick *p, unsigned nprocs, struct node *taken,
           unsigned *refused)
{
	const struct fdt *t = &p->t;
	struct places pl;
	struct fdt_child n;
	struct fdt_problem why;
	const unsigned char *v;
	uint32_t len, cursor = 0;
	unsigned ntaken = 0;
	int first_seen = 0;

	*refused = 0;
	places(p, &pl, nprocs);
	while (fdt_next_child(t, "cpus", &cursor, &n, &why) == FDT_FOUND) {
		if (fdt_child_prop(t, &n, "device_type", &v, &len, &why) !=
		            FDT_FOUND ||
		    len != sizeof "cpu" || memcmp(v, "cpu", len) != 0) {
			cons_lock();
			say_node("/cpus child", &n);
			kprintf("no device_type \"cpu\": passed over\n");
			cons_unlock();
			continue;
		}
		struct node d = {.n = n};
		switch (trust(t, &d, &pl, taken, ntaken, &first_seen)) {
		case TAKEN:
			taken[ntaken++] = d;
			break;
		case REFUSED:
			(*refused)++;
			break;
		default:
			break;
		}
	}
	return ntaken;
}

/* Write node d's spin table entry: the core starts at _start_secondary,
 * with c in r3. */
static void
release(const struct node *d, struct cpu *c)
{
	volatile uint32_t *e = (volatile uint32_t *)(uintptr_t)d->release;

	if (d->in_table) {
		e500_map_page(E500_SPIN_PAGE, d->release);
		e = (volatile uint32_t *)(E500_SPIN_PAGE +
		                          (uint32_t)(d->release & 0xfffu));
	}
	e[2] = 0; /* r3 */
	e[3] = (uint32_t)(uintptr_t)c;
	e[5] = d->reg; /* PIR */
	e[0] = 0;      /* the address to start at, its upper half */
	mb();
	e[1] = (uint32_t)(uintptr_t)_start_secondary;
	mb();
	if (!d->in_table)
		__asm__ volatile("dcbf 0, %0; msync" ::"r"(e) : "memory");
}

/* The processors the MPIC counts. */
static unsigned
processors(void)
{
	return (*(volatile uint32_t *)E500_MPIC_FRR >> 8 & 0x1fu) + 1;
}

static void
say_left(unsigned left)
{
	if (left == 1)
		kprintf(", the other left where the firmware holds it");
	else if (left > 1)
		kprintf(", the other %u left where the firmware holds them",
		        left);
	kprintf("\n");
}

void
smp_start(const struct pick *p, struct run *run, unsigned asked)
{
	struct node taken[CORES_MAX - 1];
	unsigned refused;
	struct work w;

	first_pir = mfpir();
	if (!(board->family & FAMILY_E500)) {
		kprintf("smp: one processor, as the 440 boards take: the unit "
		        "runs on it alone\n");
		return;
	}
	unsigned nprocs = processors();
	if (p->tree != FDT_FOUND || p->named != board) {
		cons_lock();
		kprintf("smp: %u processor%s, as the MPIC counts them, and no "
		        "device tree of %s to list them: the unit runs on the "
		        "first alone",
		        nprocs, nprocs == 1 ? "" : "s", board->name);
		say_left(nprocs - 1);
		cons_unlock();
		return;
	}
	e500_tlb_read(E500_TLB_CCSR, &ccsr_tlb);
	unsigned n = read_nodes(p, nprocs, taken, &refused);
	if (n + refused > 0) {
		kprintf("%s cpu nodes of the device tree, each taken or "
		        "refused: %u passed, %u failed\n",
		        refused == 0 ? "ok  " : "FAIL", n, refused);
		run->passed += (int)n;
		run->failed += (int)refused;
	}
	cons_lock();
	if (n == 0 && nprocs == 1) {
		kprintf("smp: one processor, as the MPIC counts them: the unit "
		        "runs on it alone\n");
	} else if (n == 0) {
		kprintf("smp: %u processors, as the MPIC counts them, and no "
		        "cpu node to release: the unit runs on the first alone",
		        nprocs);
		say_left(nprocs - 1);
	}
	cons_unlock();
	if (n == 0)
		return;

	work_alone(p, &w);
	stall = !!(asked & SMP_STALL);
	in_turn = !!(asked & SMP_IN_TURN);
	others = 1;
	for (unsigned i = 0; i < n; i++)
		release(&taken[i],
		        record(taken[i].reg, taken[i].n.name, taken[i].n.len));
	cons_lock();
	kprintf("smp: %u processors, as the MPIC counts them: reg", nprocs);
	for (unsigned i = 0; i < n; i++)
		kprintf("%s 0x%x", i == 0 ? "" : ",", taken[i].reg);
	kprintf(" released through their spin table entries");
	say_left(nprocs - 1 - n);
	cons_unlock();
	together(run, &w);
}

void
smp_again(const struct pick *p, const struct run *prev, struct run *run,
          unsigned asked)
{
	struct work w;
	unsigned waiting = 0;

	first_pir = mfpir();
	for (unsigned i = 0; i < prev->ncpus; i++)
		waiting += prev->cpus[i].state == DONE;
	if (waiting == 0)
		return;
	e500_tlb_read(E500_TLB_CCSR, &ccsr_tlb);
	work_alone(p, &w);
	in_turn = !!(asked & SMP_IN_TURN);
	others = 1;
	cons_lock();
	kprintf("smp: called here from where they waited: PIR");
	for (unsigned i = 0; i < prev->ncpus; i++) {
		struct cpu *old = &prev->cpus[i];
		if (old->state != DONE)
			continue;
		old->next_cpu = record(old->reg, old->name, old->nlen);
		mb();
		old->next = (uint32_t)(uintptr_t)_start_secondary;
		kprintf("%s %u", ncpus == 1 ? "" : ",", old->pir);
	}
	kprintf("\n");
	cons_unlock();
	together(run, &w);
}
