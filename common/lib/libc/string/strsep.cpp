/* strsep.cpp - the token separator: take a writable string apart in place */

/*
 * strsep(stringp, delim) hands out the tokens of a writable NUL-terminated
 * byte string, one per call.  *stringp is the caller's cursor: it points at
 * the first byte not yet handed out, or is null once the string is used up.
 * delim lists the delimiter bytes, ended by its 0 byte; their order and any
 * repetition make no difference, and every call reads the list afresh, so
 * it may change from one call to the next.
 *
 * A call returns the cursor's value on entry.  The token runs from there up
 * to the first byte that occurs in delim; that byte is overwritten with 0
 * and the cursor moved just past it.  When the token runs to the end of the
 * string instead, the cursor becomes null and nothing is written.  Once the
 * cursor is null, every call returns null and writes nothing.  The cursor
 * is read once and written at most once, after the string.
 *
 * Every delimiter ends a token: a run of them gives empty tokens, and so
 * does one at either end of the string.  With the list "," the string
 * "a,b,,c" yields "a", "b", "", "c" and then null, and leaves the bytes
 * a 0 b 0 0 c 0 behind.  "a," yields "a" with the cursor on the terminator,
 * then "" with the cursor null.  An empty string yields one empty token; an
 * empty list yields the whole string.  The terminator is never written.
 *
 *	char *cur = buf, *tok;
 *
 *	while ((tok = strsep(&cur, " =")) != NULL)
 *		use(tok);
 *
 * A caller may stop at any point: the bytes not yet handed out then start at
 * the cursor, unchanged.  Which delimiter ended a token is not reported; its
 * byte reads 0 afterwards.
 *
 * Bytes are compared as unsigned char widened to int, so any value from 1
 * to 255 can serve as a delimiter, whatever the signedness of plain char.
 * Each string byte is tested against the list from its start, the equality
 * test first: the string's terminator then matches the list's own, which
 * ends the last token without a test of its own.
 *
 * The search is two plain loops, with no table and nothing precomputed.
 * Kernel delimiter lists are a few bytes long; a membership table would
 * cost a stack buffer and its set-up on every call, where the loops keep the
 * routine a small leaf.  A call makes at most (token length + 1) x (list
 * length + 1) byte comparisons.
 *
 * The routine allocates nothing, takes no lock and keeps nothing between
 * calls but the cursor, so calls on different cursors may run at once.  One
 * cursor and its string must not be used by two threads at the same time.
 *
 * A null stringp or delim is misuse.  It is checked before anything is read
 * through either argument and reported through kern_assert with the text of
 * the failed check, this file's path as the build names it and the check's
 * line, so that for a null delim the kernel prints
 *
 *	kernel assertion "delim != ((void *)0)" failed:
 *	file "common/lib/libc/string/strsep.cpp", line ...
 *
 * When both are null, both are reported, stringp first.
 *
 * This file is shared with the user-space C library.  The kernel build
 * compiles it freestanding and position-independent, exports the routine
 * as zenkns_strsep and references the reporter as zenkns_kern_assert.
 */

#include <libkern.h>

/*
 * Report null arguments.  Kept out of line and cold: the two reports are the
 * only calls the routine makes, so a successful call needs no stack frame
 * and none of the message texts.  Should kern_assert return, the caller
 * gets null and nothing is read or written through either argument.
 */
[[gnu::cold, gnu::noinline]] static char *
nullarg(char **stringp, const char *delim)
{
	KASSERT(stringp != NULL);
	KASSERT(delim != NULL);
	return nullptr;
}

extern "C" char *
strsep(char **stringp, const char *delim)
{
	char *s;
	char *tok;
	const char *spanp;
	int c;
	int sc;

	if (stringp == nullptr || delim == nullptr)
		return nullarg(stringp, delim);

	if ((s = *stringp) == nullptr)
		return nullptr;
	for (tok = s;;) {
		c = static_cast<unsigned char>(*s++);
		spanp = delim;
		do {
			sc = static_cast<unsigned char>(*spanp++);
			if (sc == c) {
				if (c == 0)
					s = nullptr;
				else
					s[-1] = 0;
				*stringp = s;
				return tok;
			}
		} while (sc != 0);
	}
}
