/* strsep_proof.h - for the proof: nullptr and bool in C, the reporter */
/* SPDX-License-Identifier: MIT */

/*
 * prove.sh has the preprocessor include this before the routine's source;
 * the build never sees it.
 */
#ifndef STRSEP_PROOF_H
#define STRSEP_PROOF_H

#ifdef __cplusplus
#error "the proof reads strsep.cpp as C"
#endif

/* What the source uses of C++: its null pointer constant and bool. */
#define nullptr ((void *)0)
#define bool _Bool

#include <strsep_checks.h>
#include <zenkns.h>

/*
 * The texts of a report as strsep(9) gives them, written out rather than
 * taken from zenkns.h, so that the code is held to the manual: the
 * format, the empty qualifier, the file as the build names it
 * (STRSEP_SOURCE), and the condition of each check.
 */
static const char report_format[] =
	"kernel %sassertion \"%s\" failed: file \"%s\", line %d ";
static const char report_qualifier[] = "";
static const char report_file[] = STRSEP_SOURCE;
static const char stringp_check[] = "stringp != ((void *)0)";
static const char delim_check[] = "delim != ((void *)0)";

/*
 * REPORT_TEXT(p, t): the string at p reads the text of the array t, its
 * terminator included.  Byte by byte, each at a constant index, which the
 * provers settle at once; a quantified comparison costs them seconds.
 */
#define REPORT_BYTE_(p, t, i) ((i) >= sizeof(t) || (p)[i] == (t)[i])
#define REPORT_BYTES4_(p, t, i)                                                \
	REPORT_BYTE_(p, t, i) && REPORT_BYTE_(p, t, (i) + 1) &&                \
		REPORT_BYTE_(p, t, (i) + 2) && REPORT_BYTE_(p, t, (i) + 3)
#define REPORT_BYTES16_(p, t, i)                                               \
	REPORT_BYTES4_(p, t, i) && REPORT_BYTES4_(p, t, (i) + 4) &&            \
		REPORT_BYTES4_(p, t, (i) + 8) &&                               \
		REPORT_BYTES4_(p, t, (i) + 12)
#define REPORT_TEXT(p, t)                                                      \
	(REPORT_BYTES16_(p, t, 0) && REPORT_BYTES16_(p, t, 16) &&              \
	 REPORT_BYTES16_(p, t, 32) && REPORT_BYTES16_(p, t, 48))
typedef char report_format_fits[sizeof(report_format) <= 64 ? 1 : -1];
typedef char report_file_fits[sizeof(report_file) <= 64 ? 1 : -1];

/*
 * The reporter's state as the proof keeps it, in ghost memory: how many
 * reports were made (modulo 2^32, as any counter of the kernel's), and
 * the latest two (strsep makes two at most), each with its five values.
 */
struct kern_report {
	const char *fmt, *qual, *cond, *file;
	int line;
};
struct kern_reports {
	unsigned calls;
	struct kern_report previous, latest;
};
/*@ ghost struct kern_reports kern_assert_state; */

/*@
  // n reports were made from L0 to L, for n below 2^32: the count went up
  // by n, modulo 2^32.
  predicate reports{L0, L}(integer n) =
    \let c = \at(kern_assert_state.calls, L0) + n;
    \at(kern_assert_state.calls, L) ==
      (c < 4294967296 ? c : c - 4294967296);

  lemma reports_add{L0, L1, L2}:
    \forall integer m, n; 0 <= m && 0 <= n && m + n < 4294967296 ==>
      reports{L0, L1}(m) && reports{L1, L2}(n) ==> reports{L0, L2}(m + n);

  // The latest report holds these five values.
  predicate latest_is{L}(char *fmt, char *qual, char *cond, char *file,
                         integer line) =
    kern_assert_state.latest.fmt == fmt &&
    kern_assert_state.latest.qual == qual &&
    kern_assert_state.latest.cond == cond &&
    kern_assert_state.latest.file == file &&
    kern_assert_state.latest.line == line;
*/

/*
 * The kernel's reporter, as the proof assumes it: it makes one report,
 * then returns or ends the run (a panic: ACSL's exits), and nothing else
 * changes.  Its body is the kernel's, outside the proof.  What each call
 * passes is not assumed but checked, at the call: the format, the
 * qualifier, the file and the condition of the check on that line, each
 * as strsep(9) gives it (check requires).
 */
/*@ check requires format: REPORT_TEXT(fmt, report_format);
    check requires qualifier: REPORT_TEXT(qual, report_qualifier);
    check requires file: REPORT_TEXT(file, report_file);
    check requires condition:
      line == STRSEP_LINE_STRINGP ? REPORT_TEXT(cond, stringp_check) :
      line == STRSEP_LINE_DELIM ? REPORT_TEXT(cond, delim_check) : \false;
    terminates \true;
    assigns kern_assert_state;
    ensures counted: reports{Pre, Post}(1);
    ensures kept: kern_assert_state.previous == \old(kern_assert_state.latest);
    ensures latest: latest_is(fmt, qual, cond, file, line);
    exits counted: reports{Pre, Post}(1);
    exits kept: kern_assert_state.previous == \old(kern_assert_state.latest);
    exits latest: latest_is(fmt, qual, cond, file, line);
*/
void kern_assert_report(const char *fmt, const char *qual, const char *cond,
                        const char *file, int line);

/*
 * ZENKNS_ASSERT's call, read with the five values the format takes as named
 * parameters: Frama-C types the contract of a variadic function before it
 * names the values of its "...", so no contract of kern_assert could speak
 * of them.  Through "...", strings and an int arrive as they are (no
 * promotion changes them), and the build's format check (warnings are
 * errors) holds them to the format's types.
 */
#define kern_assert(fmt, qual, cond, file, line)                               \
	kern_assert_report(fmt, qual, cond, file, line)

#endif /* STRSEP_PROOF_H */
