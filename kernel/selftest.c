/* selftest.c - the suite's cases with no OS beneath */
/* SPDX-License-Identifier: MIT */

#include <libkern.h>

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

/* Tokenize a row's string to the end; every token, cursor and byte as the
 * row's tokens say.  Prints the first difference. */
static int
run_case(const struct strsep_case *t)
{
	static char buf[128], want[128];
	size_t n = kstrlen(t->str);
	char *cur = buf;
	int at = 0, call = 0;

	for (size_t i = 0; i <= n; i++)
		buf[i] = want[i] = t->str[i];
	for (int k = 0; t->tokens[k] != NULL; k++, call++) {
		int len = (int)kstrlen(t->tokens[k]);
		int last = t->tokens[k + 1] == NULL;
		int next = last ? -1 : at + len + 1;
		char *tok = zenkns_strsep(&cur, t->delim);
		if (!last)
			want[at + len] = '\0';
		if (offset(buf, tok) != at || offset(buf, cur) != next) {
			kprintf("  %s: call %d: token %d cursor %d, want %d "
			        "and "
			        "%d\n",
			        t->name, call, offset(buf, tok),
			        offset(buf, cur), at, next);
			return 0;
		}
		at = next;
	}
	if (zenkns_strsep(&cur, t->delim) != NULL || cur != NULL) {
		kprintf("  %s: call %d: not null after the last token\n",
		        t->name, call);
		return 0;
	}
	if (kmemcmp(buf, want, n + 1) != 0) {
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
 * Every string of length 0..5 and every list of length 0..3 over five
 * bytes, tokenized to the end, against a model that finds each token's end
 * with a membership table instead of the unit's two loops.
 */
static const char alphabet[] = {',', 'a', '\x80', '\xff', '\x01'};
#define LETTERS  5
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

/* Calls f for every word of length 0..max over the alphabet. */
static void
each_word(size_t max, char *w, size_t len,
          void (*f)(const char *, size_t, void *), void *arg)
{
	f(w, len, arg);
	if (len == max)
		return;
	for (int i = 0; i < LETTERS; i++) {
		w[len] = alphabet[i];
		each_word(max, w, len + 1, f, arg);
	}
}

struct sweep {
	char list[MAX_LIST + 1]; /* with its terminator */
	size_t list_len;
	int bad;
};

static void
sweep_string(const char *s, size_t n, void *arg)
{
	struct sweep *sw = arg;

	if (!sweep_one(s, n, sw->list, sw->list_len) && sw->bad++ == 0) {
		kprintf("  string ");
		kquote(s, n);
		kprintf(" list ");
		kquote(sw->list, sw->list_len);
		kprintf(": differs from the model\n");
	}
}

static int lists_ok, lists_bad;

static void
sweep_list(const char *d, size_t m, void *arg)
{
	char s[MAX_STR + 1] = {0};
	struct sweep sw = {{0}, m, 0};

	(void)arg;
	for (size_t i = 0; i < m; i++)
		sw.list[i] = d[i];
	each_word(MAX_STR, s, 0, sweep_string, &sw);
	if (sw.bad == 0)
		lists_ok++;
	else
		lists_bad++;
}

static void
exhaustive(void)
{
	char d[MAX_LIST + 1] = {0};

	each_word(MAX_LIST, d, 0, sweep_list, NULL);
	verdict("every string 0..5 x every list 0..3 over 5 bytes, per list",
	        lists_ok, lists_bad);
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
	return kstreq(r->fmt, LIBKERN_ASSERT_FMT) && kstreq(r->qualifier, "") &&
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
	static const struct {
		const char *name;
		int null_stringp, null_delim;
	} misuse[] = {
		{"null stringp", 1, 0},
		{"null delim", 0, 1},
		{"both null, stringp first", 1, 1},
	};
	int ok = 0, bad = 0;

	kern_assert_hook = record;
	for (int i = 0; i < 3; i++) {
		char **sp =
			misuse[i].null_stringp ? NULL : (char **)board->guard;
		const char *d = misuse[i].null_delim
		                        ? NULL
		                        : (const char *)board->guard;
		nreports = 0;
		char *res = zenkns_strsep(sp, d);
		int want = misuse[i].null_stringp + misuse[i].null_delim;
		int good = res == NULL && nreports == want;
		int k = 0;
		if (good && misuse[i].null_stringp)
			good = report_is(k++, "stringp != ((void *)0)",
			                 STRSEP_LINE_STRINGP);
		if (good && misuse[i].null_delim)
			good = report_is(k, "delim != ((void *)0)",
			                 STRSEP_LINE_DELIM);
		if (good) {
			ok++;
		} else {
			bad++;
			kprintf("  %s: %d reports, want %d, or their arguments "
			        "differ\n",
			        misuse[i].name, nreports, want);
		}
	}
	kern_assert_hook = NULL;
	verdict("assertion reports", ok, bad);
}

/* Every .got2 word of the linked image is the address of read-only data. */
extern const uint32_t __got2_start[], __got2_end[];
extern const char __rodata_start[], __rodata_end[];

static void
got2(void)
{
	int ok = 0, bad = 0;

	for (const uint32_t *w = __got2_start; w < __got2_end; w++) {
		if (*w >= (uintptr_t)__rodata_start &&
		    *w < (uintptr_t)__rodata_end) {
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
	verdict(".got2 words point into read-only data", ok, bad);
}

int
selftest(int *npassed)
{
	contract_cases();
	exhaustive();
	assertion_reports();
	got2();
	*npassed = passed;
	return failed;
}
