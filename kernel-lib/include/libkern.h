/* libkern.h - kernel support library: string routines, assertion reporter */
/* SPDX-License-Identifier: MIT */

#ifndef LIBKERN_H
#define LIBKERN_H

/*
 * LIBKERN(name): the library's own sources (built with LIBKERN_SOURCE) use
 * the plain names; the archive exports them with the kernel prefix, and
 * that is what everybody else calls.  See strsep(9).
 */
#ifdef LIBKERN_SOURCE
#define LIBKERN(name) name
#else
#define LIBKERN(name) zenkns_##name
#endif

#if defined(__GNUC__)
#define LIBKERN_REPORTER __attribute__((cold, format(printf, 1, 2)))
#else
#define LIBKERN_REPORTER
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The kernel's assertion reporter; the kernel provides its body. */
void LIBKERN(kern_assert)(const char *fmt, ...) LIBKERN_REPORTER;
/* The next token of the string *stringp points into, ended at delim. */
char *LIBKERN(strsep)(char **stringp, const char *delim);

#ifdef __cplusplus
}
#endif

/* The format the library's reports pass to kern_assert, with four values. */
#define LIBKERN_ASSERT_FMT                                                     \
	"kernel %sassertion \"%s\" failed: file \"%s\", line %d "

#endif /* LIBKERN_H */
