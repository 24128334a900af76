// strsep_fuzz.cpp - libFuzzer target: any string, any list, against the model
// SPDX-License-Identifier: MIT

// The input's first byte is the list's length; that many bytes follow as
// the list, the rest is the string.  Each ends at its first 0 byte, as a C
// string would, and is cut to 4000 bytes.  Both are placed against an
// inaccessible page, the list read-only (guarded.h), so a read past either
// terminator faults on any build.

#include <zenkns.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "guarded.h"
#include "replay.h"

namespace {

std::string_view
cstr(const uint8_t *p, size_t n)
{
	std::string_view v(reinterpret_cast<const char *>(p), n);
	return v.substr(0, v.find('\0'));
}

[[noreturn]] void
differs(const char *what)
{
	std::fprintf(stderr, "strsep_fuzz: differs from the model: %s\n", what);
	std::abort();
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	size_t k = data[0] < size - 1 ? data[0] : size - 1;
	std::string_view d = cstr(data + 1, k);
	std::string_view s = cstr(data + 1 + k, size - 1 - k).substr(0, 4000);

	static Guarded str, list;
	model::Replay r = model::replay(str.string(s), list.list(d), s, d);
	if (!r.diff.empty())
		differs(r.diff.c_str());
	return 0;
}
