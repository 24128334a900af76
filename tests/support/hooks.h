/* hooks.h - the sanitizer hooks an instrumented unit calls, named once for the
 * kernel's and the hosted programs' */
/* SPDX-License-Identifier: MIT */

#ifndef HOOKS_H
#define HOOKS_H

#include <stddef.h>
#include <stdint.h>

/* KASAN's out-of-line checks come one a size: X(n) for each. */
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

#define KASAN_DECLARE(n)                                                       \
	void __asan_load##n##_noabort(uintptr_t addr);                         \
	void __asan_store##n##_noabort(uintptr_t addr);                        \
	void __asan_report_load##n##_noabort(uintptr_t addr);                  \
	void __asan_report_store##n##_noabort(uintptr_t addr);
KASAN_SIZES(KASAN_DECLARE)
#undef KASAN_DECLARE
void __asan_loadN_noabort(uintptr_t addr, size_t size);
void __asan_storeN_noabort(uintptr_t addr, size_t size);
void __asan_handle_no_return(void);
void __asan_register_globals(void *globals, size_t n);
void __asan_unregister_globals(void *globals, size_t n);

#define UBSAN_DECLARE(name)                                                    \
	void __ubsan_handle_##name(const struct source_location *loc,          \
	                           uintptr_t a, uintptr_t b);
UBSAN_HANDLERS(UBSAN_DECLARE)
#undef UBSAN_DECLARE

/* Each handler, defined where UBSAN_REPORT(name, loc) is: a report of the
 * check and the place, which needs neither value. */
#define UBSAN_DEFINE(name)                                                     \
	void __ubsan_handle_##name(const struct source_location *loc,          \
	                           uintptr_t a, uintptr_t b)                   \
	{                                                                      \
		(void)a;                                                       \
		(void)b;                                                       \
		UBSAN_REPORT(#name, loc);                                      \
	}

#endif
