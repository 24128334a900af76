/* cases.h - the contract's cases, one row each, for the suite and the kernel */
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

#endif
