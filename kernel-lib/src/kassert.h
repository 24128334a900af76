/* kassert.h - KASSERT for the library's own sources; not installed */
/* SPDX-License-Identifier: MIT */

#ifndef KASSERT_H
#define KASSERT_H

#include <libkern.h>

/*
 * The reports spell a null pointer as ((void *)0), so the library's
 * sources, built without any hosted header, get that NULL.
 */
#ifndef NULL
#define NULL ((void *)0)
#endif

/*
 * KASSERT(e): report through kern_assert when e is false.  Always compiled
 * in.  The extra level expands e before it is quoted, so NULL in a
 * condition reads ((void *)0) in the report.
 */
#define KASSERT(e) KASSERT_(e)
#define KASSERT_(e)                                                            \
	((e) ? (void)0                                                         \
	     : kern_assert(LIBKERN_ASSERT_FMT, "", #e, __FILE__, __LINE__))

#endif /* KASSERT_H */
