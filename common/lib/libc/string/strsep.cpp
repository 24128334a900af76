/* strsep.cpp - the token separator: take a writable string apart in place */
/* SPDX-License-Identifier: MIT */

/*
 * Copyright (c) 2026 The zenkns authors
 *
 * Permission is hereby granted, free of charge, to any person obtaining a
 * copy of this software and associated documentation files (the
 * "Software"), to deal in the Software without restriction, including
 * without limitation the rights to use, copy, modify, merge, publish,
 * distribute, sublicense, and/or sell copies of the Software, and to permit
 * persons to whom the Software is furnished to do so, subject to the
 * following conditions:
 *
 * The above copyright notice and this permission notice shall be included
 * in all copies or substantial portions of the Software.
 *
 * THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
 * OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 * MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN
 * NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM,
 * DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR
 * OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE
 * USE OR OTHER DEALINGS IN THE SOFTWARE.
 */

#include <zenkns.h>

#include <zenkns_assert.h>

/*
 * The cold path: the reports, out of line and reached by a tail branch
 * only when an argument is null.  They are the only calls the routine
 * makes, so a successful call needs no frame, no saved registers and none
 * of the message texts.  Should kern_assert return, the caller gets null
 * and nothing is read or written through either argument.
 *
 * Each report names the line of its check, 76 for stringp and 77 for
 * delim: the contract below and one test hold them there.
 */
/*@
  // From L0 to L: one report of each null argument, stringp's first, each
  // naming the line of its check.
  predicate reported{L0, L}(char **stringp, char *delim) =
    \let r = \at(kern_assert_state, L);
    stringp == \null && delim == \null ?
      reports{L0, L}(2) && r.previous.line == 76 && r.latest.line == 77 :
    stringp == \null ? reports{L0, L}(1) && r.latest.line == 76 :
    delim == \null ? reports{L0, L}(1) && r.latest.line == 77 :
    reports{L0, L}(0);
  // Where the reporter ended the run: stringp's alone, or all of them.
  predicate reported_until_end{L0, L}(char **stringp, char *delim) =
    stringp == \null && reports{L0, L}(1) &&
      \at(kern_assert_state.latest.line, L) == 76 ||
    reported{L0, L}(stringp, delim);
*/
/*@ requires misuse: stringp == \null || delim == \null;
    terminates \true;
    assigns kern_assert_state;
    ensures null: \result == \null;
    // Split by stringp, which the provers take faster than one clause.
    behavior stringp_null:
      assumes stringp == \null;
      ensures reported: reported{Pre, Post}(stringp, (char *)delim);
      exits reported: reported_until_end{Pre, Post}(stringp, (char *)delim);
    behavior delim_null:
      assumes stringp != \null;
      ensures reported: reported{Pre, Post}(stringp, (char *)delim);
      exits reported: reported_until_end{Pre, Post}(stringp, (char *)delim);
    complete behaviors;
    disjoint behaviors;
*/
__attribute__((cold, noinline)) static char *
nullarg(char **stringp, const char *delim)
{
	ZENKNS_ASSERT(stringp != NULL);
	ZENKNS_ASSERT(delim != NULL);
	return nullptr;
}

/* The inner loop mostly goes on; telling the compiler keeps it tight. */
/*@ terminates \true;
    assigns \nothing;
    ensures \result <==> x; */
static inline bool
likely(bool x)
{
	return __builtin_expect((long)x, 1L) != 0;
}

/*
 * What the routine does is in strsep(9).  Notes on how:
 *
 * Bytes are compared as unsigned char widened to int, the string's and the
 * list's alike, so any value from 1 to 255 is a delimiter whatever the
 * signedness of plain char on the target.
 *
 * Each string byte is tested against the list from its start, equality
 * first: the string's terminator then matches the list's own 0, which ends
 * the last token without a test of its own.
 *
 * No membership table: kernel lists are a few bytes long, and a table would
 * cost a stack buffer and its set-up on every call, where the two loops
 * keep the routine a leaf with no stack frame.
 *
 * Nothing is static and nothing is kept between calls: calls on different
 * cursors may run at once.
 *
 * The kernel build compiles this file as C++, freestanding and
 * position-independent, under the plain names; the prefix step then
 * renames the object's symbols to zenkns_strsep and zenkns_kern_assert,
 * and the debug records keep the names used here.
 *
 * The text is C as well as C++: Frama-C reads it as C to prove the
 * contract written above each function in ACSL (the comments that open
 * with an at sign).  kern_assert_state is the reporter's state as the
 * proof keeps it: the number of reports and the latest two.  tests/proof/
 * runs the proof; HACKING.md says what it proves and assumes.
 */

/*
 * The contract's words.  A byte is the unsigned char value the routine
 * compares, whatever the signedness of plain char.  length and token_end
 * are each given by one axiom of one form: where the defining predicate
 * holds of n, the value is n.  It holds of at most one n (the lemmas, which
 * are proven with the rest), so on any memory some function meets each
 * axiom: they name values, claim nothing else, and cannot contradict each
 * other.
 */
/*@
  logic integer byte{L}(char *p) = (unsigned char)*p;

  // The first 0 byte of s is at n.
  predicate terminated_at{L}(char *s, integer n) =
    0 <= n && byte(s + n) == 0 &&
    \forall integer i; 0 <= i < n ==> byte(s + i) != 0;

  lemma terminated_once{L}:
    \forall char *s, integer m, n;
    terminated_at(s, m) && terminated_at(s, n) ==> m == n;

  // The length of the string at s: the position of its first 0.
  axiomatic Length {
    logic integer length{L}(char *s) reads s[0 ..];

    axiom length_def{L}:
        \forall char *s, integer n;
        terminated_at(s, n) ==> length(s) == n;
  }

  // A string, its terminator included, that may be written or only read.
  predicate writable_string{L}(char *s) =
    terminated_at(s, length(s)) && \valid(s + (0 .. length(s)));
  predicate readable_string{L}(char *s) =
    terminated_at(s, length(s)) && \valid_read(s + (0 .. length(s)));

  // c is one of the list's delimiters, the bytes before its 0.
  predicate in_list{L}(integer c, char *delim) =
    \exists integer k; 0 <= k < length(delim) && byte(delim + k) == c;

  // A byte that ends a token: a delimiter, or the string's terminator.
  predicate ends_token{L}(integer c, char *delim) =
    c == 0 || in_list(c, delim);

  // The token at s ends at e: the first position whose byte ends it.
  predicate token_ends_at{L}(char *s, char *delim, integer e) =
    0 <= e && ends_token(byte(s + e), delim) &&
    \forall integer i; 0 <= i < e ==> !ends_token(byte(s + i), delim);

  lemma token_ends_once{L}:
    \forall char *s, char *delim, integer e, f;
    token_ends_at(s, delim, e) && token_ends_at(s, delim, f) ==> e == f;

  // Where the token at s ends.
  axiomatic TokenEnd {
    logic integer token_end{L}(char *s, char *delim)
        reads s[0 ..], delim[0 ..];

    axiom token_end_def{L}:
        \forall char *s, char *delim, integer e;
        token_ends_at(s, delim, e) ==> token_end(s, delim) == e;
  }
*/

/*
 * The contract.  Nothing may be read through a null argument: the cursor
 * is readable only when both arguments are non-null, the string and the
 * list only when the cursor is too.  The cursor must not lie in the
 * string; the list may overlap either, as it is only read, and only
 * before anything is written.
 */
/*@
  requires cursor:
    stringp != \null && delim != \null ==> \valid(stringp);
  requires string_and_list:
    stringp != \null && delim != \null && *stringp != \null ==>
      writable_string(*stringp) && readable_string(delim) &&
      \separated(stringp, *stringp + (0 .. length(*stringp)));
  terminates \true;

  behavior null_argument:
    assumes stringp == \null || delim == \null;
    assigns kern_assert_state;
    ensures null: \result == \null;
    ensures reported: reported{Pre, Post}(stringp, (char *)delim);
    exits reported: reported_until_end{Pre, Post}(stringp, (char *)delim);

  behavior null_cursor:
    assumes stringp != \null && delim != \null && *stringp == \null;
    assigns \nothing;
    ensures null: \result == \null;

  behavior delimiter:
    assumes stringp != \null && delim != \null && *stringp != \null;
    assumes byte(*stringp + token_end(*stringp, delim)) != 0;
    assigns *stringp, (*stringp)[token_end(*stringp, delim)];
    ensures token: \result == \old(*stringp);
    ensures zeroed: \result[token_end{Pre}(\result, delim)] == 0;
    ensures past_it: *stringp == \result + token_end{Pre}(\result, delim) + 1;

  behavior terminator:
    assumes stringp != \null && delim != \null && *stringp != \null;
    assumes byte(*stringp + token_end(*stringp, delim)) == 0;
    assigns *stringp;
    ensures token: \result == \old(*stringp);
    ensures used_up: *stringp == \null;

  complete behaviors;
  disjoint behaviors;
*/
#ifdef __cplusplus
extern "C" {
#endif
char *
strsep(char **stringp, const char *delim)
{
	char *s;
	char *tok;
	const char *spanp;
	int c;
	int sc;

	if (stringp == nullptr || delim == nullptr)
		return nullarg(stringp, delim);

	/*
	 * The cursor is read once, into s, and written once, after the 0 has
	 * gone into the string; a null cursor returns before anything is
	 * written.  The proof holds the cursor to that (cursor_kept): it is
	 * as the call found it until the write.
	 *
	 * The scan keeps s on the byte under test, not one past it: loaded
	 * with a pre-increment, the next byte costs one instruction on ppc32.
	 * The two exits are apart: at the terminator only the cursor is
	 * written.
	 */
	if ((s = *stringp) == nullptr)
		return nullptr;
	tok = s;
	c = (unsigned char)*s;
	/*
	 * The contract counts bytes from the start of the string and of the
	 * list (tok + i, delim + k), the code moves pointers, and the provers
	 * do not see by themselves that a pointer into an object is its start
	 * plus an index.  Hence c's invariant by index, and the two asserts,
	 * hints that are proven like the rest: the list's byte just read, by
	 * its index; and where the loop found the token's end, token_end's
	 * axiom applied there.
	 */
	/*@ loop invariant within_string:
	        \base_addr(s) == \base_addr(tok) &&
	        tok <= s <= tok + length(tok);
	    loop invariant c_at_s: c == byte(tok + (s - tok));
	    loop invariant no_end_yet: \forall integer i;
	        0 <= i < s - tok ==> !ends_token(byte(tok + i), delim);
	    loop invariant cursor_kept: *stringp == tok;
	    loop assigns s, c, spanp, sc;
	    loop variant length(tok) - (s - tok);
	*/
	for (;;) {
		spanp = delim;
		/*@ loop invariant within_list:
		        \base_addr(spanp) == \base_addr(delim) &&
		        delim <= spanp <= delim + length(delim);
		    loop invariant no_match_yet: \forall integer k;
		        0 <= k < spanp - delim ==> byte(delim + k) != c;
		    loop assigns spanp, sc;
		    loop variant length(delim) - (spanp - delim);
		*/
		do {
			sc = (unsigned char)*spanp++;
			/*@ assert by_index:
			        sc == byte(delim + (spanp - 1 - delim)); */
			if (sc == c) {
				/*@ assert token_ends_here:
				        s == tok + token_end(tok, delim); */
				if (c == 0) {
					*stringp = nullptr;
					return tok;
				}
				*s++ = 0;
				/*@ assert cursor_kept: *stringp == tok; */
				*stringp = s;
				return tok;
			}
		} while (likely(sc != 0));
		c = (unsigned char)*++s;
	}
}
#ifdef __cplusplus
}
#endif
