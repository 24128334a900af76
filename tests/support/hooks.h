/* hooks.h - the sanitizer hooks an instrumented unit calls, named once for the
 * kernel's and the hosted programs' */
/* SPDX-License-Identifier: MIT */

#ifndef HOOKS_H
#define HOOKS_H

#include <stddef.h>
#include <stdint.h>

/*
 * Each hook comes with recovery and without (-fno-sanitize-recover): the
 * second does not return from a report.  cmake/zenknsFlags.cmake reads
 * the two lists below, and the check allows the unit no other hook.
 */

/* KASAN's checks and their inline reports come one a size: X(n) for each,
 * and one for any size. */
#define KASAN_SIZES(X) X(1) X(2) X(4) X(8) X(16)

/* UBSAN's handlers, one a check: X(name) for __ubsan_handle_name. */
#define UBSAN_HANDLERS(X)                                                      \
	X(type_mismatch_v1)                                                    \
	X(pointer_overflow)                                                    \
	X(out_of_bounds)                                                       \
	X(shift_out_of_bounds)                                                 \
	X(add_overflow)                                                        \
	X(sub_overflow)                                                        \
	X(mul_overflow)                                                        \
	X(negate_overflow)                                                     \
	X(divrem_overflow)                                                     \
	X(load_invalid_value)                                                  \
	X(nonnull_arg)                                                         \
	X(nonnull_return_v1)                                                   \
	X(builtin_unreachable)                                                 \
	X(missing_return)                                                      \
	X(vla_bound_not_positive)                                              \
	X(invalid_builtin)

/* Every handler's record starts with the check's source location; it
 * takes the record and up to two values. */
struct source_location {
	const char *file;
	uint32_t line;
	uint32_t column;
};

/*
 * Every KASAN hook, defined where KASAN_CHECK(hook, addr, size, stop) (an
 * out-of-line check) and KASAN_REPORT(hook, addr, size, stop) (an inline
 * check's report) are: __asan_{load,store}{1,...,16,N}[_noabort] and
 * __asan_report_{load,store}{1,...,16,_n}[_noabort].
 */
#define KASAN_PAIR(name, params, size, hook)                                   \
	void name##_noabort params;                                            \
	void name##_noabort params                                             \
	{                                                                      \
		hook(#name "_noabort", addr, size, 0);                         \
	}                                                                      \
	void name params;                                                      \
	void name params                                                       \
	{                                                                      \
		hook(#name, addr, size, 1);                                    \
	}
#define KASAN_OF(n, r, params, size)                                           \
	KASAN_PAIR(__asan_load##n, params, size, KASAN_CHECK)                  \
	KASAN_PAIR(__asan_store##n, params, size, KASAN_CHECK)                 \
	KASAN_PAIR(__asan_report_load##r, params, size, KASAN_REPORT)          \
	KASAN_PAIR(__asan_report_store##r, params, size, KASAN_REPORT)
#define KASAN_FIXED(n) KASAN_OF(n, n, (uintptr_t addr), n)
#define KASAN_DEFINE                                                           \
	KASAN_SIZES(KASAN_FIXED)                                               \
	KASAN_OF(N, _n, (uintptr_t addr, size_t size), size)

void __asan_handle_no_return(void);
void __asan_register_globals(void *globals, size_t n);
void __asan_unregister_globals(void *globals, size_t n);

/* Each handler, defined where UBSAN_REPORT(name, loc, stop) is: a report
 * of the check and the place, which needs neither value. */
#define UBSAN_PAIR(name, stop)                                                 \
	void name(const struct source_location *loc, uintptr_t a,              \
	          uintptr_t b);                                                \
	void name(const struct source_location *loc, uintptr_t a, uintptr_t b) \
	{                                                                      \
		(void)a;                                                       \
		(void)b;                                                       \
		UBSAN_REPORT(#name, loc, stop);                                \
	}
#define UBSAN_DEFINE(name)                                                     \
	UBSAN_PAIR(__ubsan_handle_##name, 0)                                   \
	UBSAN_PAIR(__ubsan_handle_##name##_abort, 1)

#endif
