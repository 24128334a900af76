/* selftest.c - the suite's cases with no OS beneath */
/* SPDX-License-Identifier: MIT */

#include <zenkns.h>

#include "board.h"
#include "cases.h"
#include "kernel.h"
#include "strsep_checks.h"

static int passed, failed;

static void
verdict(const char *group, int ok, int bad)
{
	kprintf("%s %s: %d passed, %d failed\n", bad == 0 ? "ok  " : "FAIL",
	        group, ok, bad);
	passed += ok;
	failed += bad;
}

static int
offset(const char *buf, const char *p)
{
	return p == NULL ? -1 : (int)(p - buf);
}

/* Tokenize a row's string to the end; every token, cursor and byte as
 * cases.h derives them from the row.  Prints the first difference. */
static int
run_case(const struct strsep_case *t)
{
	static char buf[128], want[128];
	const struct strsep_expect e = strsep_case_expect(t);
	size_t n = kstrlen(t->str);
	char *cur = buf;

	for (size_t i = 0; i <= n; i++)
		buf[i] = want[i] = t->str[i];
	for (int k = 0; k < e.n; k++) {
		char *tok = zenkns_strsep(&cur, t->delim);
		if (e.cursor[k] != -1)
			want[e.cursor[k] - 1] = '\0';
		if (offset(buf, tok) != e.token[k] ||
		    offset(buf, cur) != e.cursor[k]) {
			kprintf("  %s: call %d: token %d cursor %d, want %d "
			        "and %d\n",
			        t->name, k, offset(buf, tok), offset(buf, cur),
			        e.token[k], e.cursor[k]);
			return 0;
		}
	}
	if (zenkns_strsep(&cur, t->delim) != NULL || cur != NULL) {
		kprintf("  %s: call %d: not null after the last token\n",
		        t->name, e.n);
		return 0;
	}
	if (memcmp(buf, want, n + 1) != 0) {
		kprintf("  %s: bytes ", t->name);
		kquote(buf, n + 1);
		kprintf(", want ");
		kquote(want, n + 1);
		kprintf("\n");
		return 0;
	}
	return 1;
}

static void
contract_cases(void)
{
	int ok = 0;
	for (unsigned i = 0; i < STRSEP_CASES; i++)
		ok += run_case(&strsep_cases[i]);
	verdict("contract cases", ok, (int)STRSEP_CASES - ok);
}

/*
 * Every string of length 0..5 and every list of length 0..3 over the
 * alphabet of cases.h, tokenized to the end, against a model that finds
 * each token's end with a membership table instead of the unit's two loops.
 */
#define MAX_STR  5
#define MAX_LIST 3

static int
sweep_one(const char *s, size_t n, const char *d, size_t m)
{
	static char buf[MAX_STR + 1];
	unsigned char in[256] = {0};
	char *cur = buf;
	size_t at = 0;

	for (size_t i = 0; i < m; i++)
		in[(unsigned char)d[i]] = 1;
	for (size_t i = 0; i < n; i++)
		buf[i] = s[i];
	buf[n] = '\0';
	for (;;) {
		size_t e = at;
		while (e < n && !in[(unsigned char)s[e]])
			e++;
		char *tok = zenkns_strsep(&cur, d);
		if (tok != buf + at)
			return 0;
		if (e == n) {
			if (cur != NULL || buf[n] != '\0')
				return 0;
			break;
		}
		if (cur != buf + e + 1 || buf[e] != '\0')
			return 0;
		at = e + 1;
	}
	if (zenkns_strsep(&cur, d) != NULL || cur != NULL)
		return 0;
	for (size_t i = 0; i < n; i++)
		if (buf[i] != (in[(unsigned char)s[i]] ? '\0' : s[i]))
			return 0;
	return 1;
}

/* The next word of length len over the alphabet, digits[] counting in
 * base STRSEP_ALPHABET; 0 after the last.  w gets the letters and a 0. */
static int
odometer(unsigned *digits, size_t len, char *w)
{
	size_t i = 0;

	while (i < len && ++digits[i] == STRSEP_ALPHABET)
		digits[i++] = 0;
	for (size_t k = 0; k < len; k++)
		w[k] = strsep_alphabet[digits[k]];
	w[len] = '\0';
	return i < len;
}

static void
exhaustive(void)
{
	int ok = 0, bad = 0;

	for (size_t m = 0; m <= MAX_LIST; m++) {
		unsigned ld[MAX_LIST] = {0};
		char d[MAX_LIST + 1];
		int more_lists = 1;
		for (size_t k = 0; k < m; k++)
			d[k] = strsep_alphabet[0];
		d[m] = '\0';
		while (more_lists) {
			int wrong = 0;
			for (size_t n = 0; n <= MAX_STR; n++) {
				unsigned sd[MAX_STR] = {0};
				char s[MAX_STR + 1];
				for (size_t k = 0; k < n; k++)
					s[k] = strsep_alphabet[0];
				s[n] = '\0';
				do {
					if (sweep_one(s, n, d, m) ||
					    wrong++ > 0)
						continue;
					kprintf("  string ");
					kquote(s, n);
					kprintf(" list ");
					kquote(d, m);
					kprintf(": differs from the model\n");
				} while (odometer(sd, n, s));
			}
			if (wrong == 0)
				ok++;
			else
				bad++;
			more_lists = odometer(ld, m, d);
		}
	}
	verdict("every string 0..5 x every list 0..3 over 5 bytes, per list",
	        ok, bad);
}

/* The reports: five arguments each, recorded. */
struct report {
	const char *fmt, *qualifier, *condition, *file;
	int line;
};
static struct report reports[4];
static int nreports;

static void
record(const char *fmt, va_list ap)
{
	if (nreports < 4) {
		struct report *r = &reports[nreports];
		r->fmt = fmt;
		r->qualifier = va_arg(ap, const char *);
		r->condition = va_arg(ap, const char *);
		r->file = va_arg(ap, const char *);
		r->line = va_arg(ap, int);
	}
	nreports++;
}

static int
report_is(int i, const char *condition, int line)
{
	const struct report *r = &reports[i];
	return kstreq(r->fmt, ZENKNS_ASSERT_FMT) && kstreq(r->qualifier, "") &&
	       kstreq(r->condition, condition) &&
	       kstreq(r->file, STRSEP_SOURCE) && r->line == line;
}

/*
 * The argument that is not null points at the board's guard address:
 * reading or writing through it after a failed check would fault, and the
 * fault handler ends the run.
 */
static void
assertion_reports(void)
{
	int ok = 0, bad = 0;

	kern_assert_hook = record;
	for (size_t i = 0; i < STRSEP_MISUSES; i++) {
		const struct strsep_misuse *m = &strsep_misuses[i];
		char **sp = m->null_stringp ? NULL : (char **)board->guard;
		const char *d =
			m->null_delim ? NULL : (const char *)board->guard;
		nreports = 0;
		char *res = zenkns_strsep(sp, d);
		int want = m->null_stringp + m->null_delim;
		int good = res == NULL && nreports == want;
		int k = 0;
		if (good && m->null_stringp)
			good = report_is(k++, "stringp != ((void *)0)",
			                 STRSEP_LINE_STRINGP);
		if (good && m->null_delim)
			good = report_is(k, "delim != ((void *)0)",
			                 STRSEP_LINE_DELIM);
		if (good) {
			ok++;
		} else {
			bad++;
			kprintf("  %s: %d reports, want %d, or their arguments "
			        "differ\n",
			        m->name, nreports, want);
		}
	}
	kern_assert_hook = NULL;
	verdict("assertion reports", ok, bad);
}

/* Every .got2 word of the unit (kernel.ld puts them first) is the address
 * of read-only data where the image runs now; or, where the image has a
 * sanitizer's hooks, of its records in .data (UBSAN's, KASAN's globals),
 * which the hooks read and write. */
extern const uint32_t __unit_got2_start[], __unit_got2_end[];
extern const char __rodata_start[], __rodata_end[];
extern const char __data_start[], __data_end[];

static void
got2(void)
{
	int ok = 0, bad = 0;

	for (const uint32_t *w = __unit_got2_start; w < __unit_got2_end; w++) {
		if (*w >= (uintptr_t)__rodata_start &&
		    *w < (uintptr_t)__rodata_end) {
			ok++;
		} else if ((ubsan_counts != NULL || kasan_counts != NULL) &&
		           *w >= (uintptr_t)__data_start &&
		           *w < (uintptr_t)__data_end) {
			ok++;
		} else {
			bad++;
			kprintf("  .got2 word at 0x%x: 0x%x, outside .rodata\n",
			        (unsigned)(uintptr_t)w, (unsigned)*w);
		}
	}
	if (ok + bad == 0) {
		bad++;
		kprintf("  .got2 is empty: the unit's reports are not "
		        "linked\n");
	}
	verdict(".got2 words of the unit point into read-only data", ok, bad);
}

/* -fpatchable-function-entry's table, where the unit has one: each entry
 * the address of a nop in the text, for a tracer to patch. */
extern const uint32_t *const __patchable_start[], *const __patchable_end[];
extern const char __kernel_start[];

static void
patchable(void)
{
	int ok = 0, bad = 0;

	if (&__patchable_start[0] == &__patchable_end[0])
		return;
#ifdef _RELOCATABLE
	/* GCC lists no .fixup word for the table: its entries keep their
	 * link addresses, which a tracer offsets to where the image runs. */
	extern const uint32_t __link_base[];
	uintptr_t off = (uintptr_t)__kernel_start - *__link_base;
#else
	uintptr_t off = 0; /* R_PPC_RELATIVE: relocated with the rest */
#endif
	for (const uint32_t *const *e = __patchable_start; e < __patchable_end;
	     e++) {
		uintptr_t at = (uintptr_t)*e + off;
		if (at >= (uintptr_t)__kernel_start &&
		    at < (uintptr_t)__rodata_start &&
		    *(const uint32_t *)at == 0x60000000u) {
			ok++;
		} else {
			bad++;
			kprintf("  patchable entry 0x%x: not a nop in the "
			        "text\n",
			        (unsigned)at);
		}
	}
	verdict("patchable function entries are nops in the text", ok, bad);
}

/* The instrumented unit's hooks, where the image has them. */
static void
hooks(void)
{
	void (*const counts[])(struct hook_counts *) = {
		kasan_counts, ubsan_counts, mcount_counts};

	for (size_t i = 0; i < sizeof counts / sizeof counts[0]; i++) {
		struct hook_counts c;
		if (counts[i] == NULL)
			continue;
		counts[i](&c);
		kprintf("  %s: %d calls\n", c.hooks, c.calls);
		verdict(c.what, c.bad == 0, c.bad != 0);
	}
}

const struct strsep_case *
suite_cases(unsigned *n)
{
	*n = STRSEP_CASES;
	return strsep_cases;
}

int
selftest(int *npassed)
{
	contract_cases();
	exhaustive();
	assertion_reports();
	got2();
	patchable();
	hooks();
	*npassed = passed;
	return failed;
}
