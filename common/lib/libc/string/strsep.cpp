/* strsep.cpp - the token separator: take a writable string apart in place */
/* SPDX-License-Identifier: MIT */

/*
 * Copyright (c) 2026 The libkern authors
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
 * The reports are cold and out of line, reached by a tail branch only when
 * an argument is null: they are the only calls the routine makes, so a
 * successful call needs no frame, no saved registers and none of the
 * message texts.  Should kern_assert return, the caller gets null and
 * nothing is read or written through either argument.
 *
 * The scan keeps s on the byte under test, not one past it: loaded with a
 * pre-increment, the next byte costs one instruction on ppc32.  The two
 * exits are apart: at the terminator only the cursor is written.
 *
 * Nothing is static and nothing is kept between calls: calls on different
 * cursors may run at once.
 *
 * The cursor is read once, into s, and written once, after the 0 has gone
 * into the string; a null cursor returns before anything is written.
 *
 * The kernel build compiles this file freestanding and position-independent
 * under the plain names; the prefix step then renames the object's symbols
 * to zenkns_strsep and zenkns_kern_assert, and the debug records keep the
 * names used here.
 *
 * The line of each check is part of the report the kernel prints: 76 for
 * stringp, 77 for delim.  One test holds them there; everything else
 * reads them from this file.
 */

#include <libkern.h>

#include <kassert.h>

/* The cold path: report null arguments, stringp's first. */
[[gnu::cold, gnu::noinline]] static char *
nullarg(char **stringp, const char *delim)
{
	KASSERT(stringp != NULL);
	KASSERT(delim != NULL);
	return nullptr;
}

/* The inner loop mostly goes on; telling the compiler keeps it tight. */
static inline bool
likely(bool x)
{
	return __builtin_expect(static_cast<long>(x), 1L) != 0;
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
	tok = s;
	c = static_cast<unsigned char>(*s);
	for (;;) {
		spanp = delim;
		do {
			sc = static_cast<unsigned char>(*spanp++);
			if (sc == c) {
				if (c == 0) {
					*stringp = nullptr;
					return tok;
				}
				*s++ = 0;
				*stringp = s;
				return tok;
			}
		} while (likely(sc != 0));
		c = static_cast<unsigned char>(*++s);
	}
}
