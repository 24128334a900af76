/* cases.h - the contract's cases: rows, their offsets, alphabet, misuses */
/* SPDX-License-Identifier: MIT */

#ifndef CASES_H
#define CASES_H

/*
 * Each row tokenizes str with delim to the end.  The tokens are listed in
 * order (the first null ends the list); everything else is derived from
 * them: each token starts one byte after the previous one's end, the
 * cursor moves to the next token's start, or becomes null after the last,
 * and the byte after every token but the last reads 0 afterwards.  Plain
 * C, so that a freestanding kernel can use it too.
 */
struct strsep_case {
	const char *name;
	const char *str;
	const char *delim;
	const char *tokens[8];
};

/* clang-format off */
static const struct strsep_case strsep_cases[] = {
	{"CommasGiveAnEmptyTokenBetweenTwo",         "a,b,,c",              ",",           {"a", "b", "", "c"}},
	{"EmptyStringGivesOneEmptyToken",            "",                    ",",           {""}},
	{"EmptyListGivesTheWholeString",             "a,b c",               "",            {"a,b c"}},
	{"LeadingDelimiterGivesEmptyFirstToken",     ",a",                  ",",           {"", "a"}},
	{"TrailingDelimiterLeavesCursorOnTerminator", "a,",                 ",",           {"a", ""}},
	{"RunsAreNotMergedNorSkipped",               "  x y",               " ",           {"", "", "x", "y"}},
	{"OnlyDelimiters",                           ",,,",                 ",",           {"", "", "", ""}},
	{"AnyByteOfTheListEndsAToken",               "key=val;x",           "=;",          {"key", "val", "x"}},
	{"OrderAndRepeatsOfTheListDoNotMatter",      "a=b;c",               ";=;;=",       {"a", "b", "c"}},
	{"NoDelimiterInTheString",                   "abc",                 ",;",          {"abc"}},
	{"HighBytesMatchByValue",                    "\xFF" "A\x80" "B",    "\x80",        {"\xFF" "A", "B"}},
	{"HighAndLowDelimiters",                     "\x01x\xFFy\x80",      "\x80\xFF\x01", {"", "x", "y", ""}},
	{"BootCommandLine",                          "root=/dev/sd0a -s",   " =",          {"root", "/dev/sd0a", "-s"}},
	{"LongListItsLastByteEndsTheToken",          "abc|def",             "ABCDEFGHIJKLMNO|", {"abc", "def"}},
	{"LongListStringEndsWhileInUse",             "abcdef",              "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&()*+,-./:;<=>?@[]^_{|}~", {"abcdef"}},
	{"LongListItsLastOfSixtyFourEndsTheToken",   "xy~z",                "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&()*+,-./:;<=>?@[]^_{|}~", {"xy", "z"}},
};
/* clang-format on */

#define STRSEP_CASES (sizeof strsep_cases / sizeof strsep_cases[0])

/* What tokenizing a row to the end must give, as offsets into its string:
 * where each call's token starts and where the cursor is after it (-1 for
 * null, after the last token).  The byte before each cursor but the last
 * reads 0 afterwards; the last token starts at token[n - 1]. */
struct strsep_expect {
	int n; /* the tokens, so the calls before the null one */
	int token[8];
	int cursor[8];
};

static inline struct strsep_expect
strsep_case_expect(const struct strsep_case *t)
{
	struct strsep_expect e = {0, {0}, {0}};
	int at = 0;

	for (; t->tokens[e.n] != 0; e.n++) {
		int len = 0;
		while (t->tokens[e.n][len] != '\0')
			len++;
		e.token[e.n] = at;
		e.cursor[e.n] = t->tokens[e.n + 1] == 0 ? -1 : at + len + 1;
		at += len + 1;
	}
	return e;
}

/* The exhaustive sweep's bytes: a delimiter candidate, a plain byte, the
 * two high bytes whose sign a char comparison can get wrong, and 0x01. */
static const char strsep_alphabet[] = {',', 'a', '\x80', '\xff', '\x01'};
#define STRSEP_ALPHABET (sizeof strsep_alphabet)

/* The misuses: which argument is null.  Each null one is reported, stringp
 * first, and the result is null. */
struct strsep_misuse {
	const char *name;
	int null_stringp, null_delim;
};

static const struct strsep_misuse strsep_misuses[] = {
	{"NullStringp", 1, 0},
	{"NullDelim", 0, 1},
	{"BothNullStringpFirst", 1, 1},
};

#define STRSEP_MISUSES (sizeof strsep_misuses / sizeof strsep_misuses[0])

#endif
