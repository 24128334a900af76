/* libkern.h - kernel support library: assertion reporter and string routines */

#ifndef LIBKERN_H
#define LIBKERN_H

#ifndef NULL
#define NULL ((void *)0)
#endif

#if defined(__GNUC__)
#define LIBKERN_REPORTER __attribute__((cold, format(printf, 1, 2)))
#else
#define LIBKERN_REPORTER
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The library's sources are compiled under their plain names, with
 * LIBKERN_SOURCE defined; the build then gives every global symbol of the
 * archive the kernel prefix zenkns_.  Everybody else calls the names the
 * archive exports.
 *
 * kern_assert is the kernel's assertion reporter; its body lives in the
 * kernel.  It is called with LIBKERN_ASSERT_FMT and the four values for it.
 *
 * strsep takes the next token off the string *stringp points into: the
 * bytes up to the first one found in delim.  That delimiter is overwritten
 * with 0 and *stringp moved past it, or set to null at the end of the
 * string.  Returns the token, or null once *stringp is null.  Every
 * delimiter ends a token, so a run of them gives empty tokens.  See
 * strsep(9).
 */
#ifdef LIBKERN_SOURCE
void kern_assert(const char *fmt, ...) LIBKERN_REPORTER;
char *strsep(char **stringp, const char *delim);
#define LIBKERN_ASSERT_CALL kern_assert
#else
void zenkns_kern_assert(const char *fmt, ...) LIBKERN_REPORTER;
char *zenkns_strsep(char **stringp, const char *delim);
#define LIBKERN_ASSERT_CALL zenkns_kern_assert
#endif

#ifdef __cplusplus
}
#endif

#define LIBKERN_ASSERT_FMT                                                     \
	"kernel %sassertion \"%s\" failed: file \"%s\", line %d "

/*
 * KASSERT(e): report through kern_assert when e is false.  Always compiled
 * in.  The extra level expands e before it is quoted, so NULL in a
 * condition reads ((void *)0) in the report.
 */
#define KASSERT(e) LIBKERN_KASSERT(e)
#define LIBKERN_KASSERT(e)                                                     \
	((e) ? (void)0                                                         \
	     : LIBKERN_ASSERT_CALL(LIBKERN_ASSERT_FMT, "", #e, __FILE__,       \
	                           __LINE__))

#endif /* LIBKERN_H */
