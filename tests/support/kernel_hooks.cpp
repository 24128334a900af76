// kernel_hooks.cpp - the kernel's sanitizer hooks for the suite's programs
// SPDX-License-Identifier: MIT
//
// For a unit built -fsanitize=kernel-address or -fsanitize=undefined.
//
// KASAN's out-of-line checks take any address here: the guarded pages
// already fault on what the routine must not touch.  A report of KASAN's
// inline checks, or any UBSAN handler, is a fault of the routine: the
// program says which and stops.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void
fault(const char *hook, const void *data)
{
	std::fprintf(stderr, "%s called (data %p): the unit did wrong\n", hook,
	             data);
	std::abort();
}

// A UBSAN record starts with its source location.
struct source_location {
	const char *file;
	std::uint32_t line;
	std::uint32_t column;
};

[[noreturn]] void
ubsan(const char *hook, const void *data)
{
	const auto *loc = static_cast<const source_location *>(data);
	std::fprintf(stderr, "%s at %s:%u:%u\n", hook, loc->file,
	             static_cast<unsigned>(loc->line),
	             static_cast<unsigned>(loc->column));
	std::abort();
}

} // namespace

extern "C" {

#define KASAN_SIZE(n)                                                          \
	void __asan_load##n##_noabort(std::uintptr_t);                         \
	void __asan_store##n##_noabort(std::uintptr_t);                        \
	void __asan_report_load##n##_noabort(std::uintptr_t);                  \
	void __asan_report_store##n##_noabort(std::uintptr_t);                 \
	void __asan_load##n##_noabort(std::uintptr_t)                          \
	{                                                                      \
	}                                                                      \
	void __asan_store##n##_noabort(std::uintptr_t)                         \
	{                                                                      \
	}                                                                      \
	void __asan_report_load##n##_noabort(std::uintptr_t a)                 \
	{                                                                      \
		fault("__asan_report_load" #n "_noabort",                      \
		      reinterpret_cast<void *>(a));                            \
	}                                                                      \
	void __asan_report_store##n##_noabort(std::uintptr_t a)                \
	{                                                                      \
		fault("__asan_report_store" #n "_noabort",                     \
		      reinterpret_cast<void *>(a));                            \
	}
KASAN_SIZE(1)
KASAN_SIZE(2)
KASAN_SIZE(4)
KASAN_SIZE(8)
KASAN_SIZE(16)
void __asan_loadN_noabort(std::uintptr_t, std::size_t);
void __asan_storeN_noabort(std::uintptr_t, std::size_t);
void
__asan_loadN_noabort(std::uintptr_t, std::size_t)
{
}
void
__asan_storeN_noabort(std::uintptr_t, std::size_t)
{
}
void __asan_handle_no_return();
void
__asan_handle_no_return()
{
}

#define UBSAN(name)                                                            \
	void __ubsan_handle_##name(void *, void *, void *);                    \
	void __ubsan_handle_##name(void *data, void *, void *)                 \
	{                                                                      \
		ubsan("__ubsan_handle_" #name, data);                          \
	}
UBSAN(type_mismatch_v1)
UBSAN(pointer_overflow)
UBSAN(out_of_bounds)
UBSAN(shift_out_of_bounds)
UBSAN(add_overflow)
UBSAN(sub_overflow)
UBSAN(mul_overflow)
UBSAN(negate_overflow)
UBSAN(divrem_overflow)
UBSAN(load_invalid_value)
UBSAN(nonnull_arg)
UBSAN(nonnull_return_v1)
UBSAN(builtin_unreachable)
UBSAN(missing_return)
UBSAN(vla_bound_not_positive)
UBSAN(invalid_builtin)
}
