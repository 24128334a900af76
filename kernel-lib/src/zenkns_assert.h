/* zenkns_assert.h - ZENKNS_ASSERT for the library's sources; not installed */
/* SPDX-License-Identifier: MIT */

#ifndef ZENKNS_ASSERT_H
#define ZENKNS_ASSERT_H

#include <zenkns.h>

/*
 * The reports spell a null pointer as ((void *)0), so the library's
 * sources, built without any hosted header, get that NULL.
 */
#ifndef NULL
#define NULL ((void *)0)
#endif

/*
 * ZENKNS_ASSERT(e): report through kern_assert when e is false.  Always
 * compiled in.  The extra level expands e before it is quoted, so NULL in a
 * condition reads ((void *)0) in the report.
 */
#define ZENKNS_ASSERT(e) ZENKNS_ASSERT_(e)
#define ZENKNS_ASSERT_(e)                                                      \
	((e) ? (void)0                                                         \
	     : kern_assert(ZENKNS_ASSERT_FMT, "", #e, __FILE__, __LINE__))

#endif /* ZENKNS_ASSERT_H */
