// strsep_exhaustive_test.cpp - every short string and list, against the model
// SPDX-License-Identifier: MIT

// Strings of length 0 to 6 and delimiter lists of length 0 to 3, every one
// over an alphabet of a delimiter candidate, a plain byte, 0x80, 0xFF and
// 0x01 (repeats and orders included), tokenized to the end.  After every
// call the token, the cursor and every byte of the buffer must be as the
// model says.  String and list each end at an inaccessible page, so a read
// past either terminator faults; the list is read-only.

#include <zenkns.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cases.h"
#include "guarded.h"
#include "quote.h"
#include "replay.h"

namespace {

// Every word of length 0 to max over the alphabet.
std::vector<std::string>
words(size_t max)
{
	std::vector<std::string> out = {""};
	for (size_t begin = 0, len = 1; len <= max; len++) {
		size_t end = out.size();
		for (size_t i = begin; i < end; i++)
			for (char c : strsep_alphabet)
				out.push_back(out[i] + c);
		begin = end;
	}
	return out;
}

} // namespace

int
main()
{
	const std::vector<std::string> strings = words(6);
	const std::vector<std::string> lists = words(3);
	long calls = 0;
	long failures = 0;

	Guarded str, list;
	for (const std::string &d : lists) {
		const char *delim = list.list(d);
		for (const std::string &s : strings) {
			model::Replay r =
				model::replay(str.string(s), delim, s, d);
			calls += r.calls;
			if (r.diff.empty())
				continue;
			if (failures++ < 10)
				std::printf("FAIL  string %s list %s: %s\n",
				            quote(s).c_str(), quote(d).c_str(),
				            r.diff.c_str());
		}
	}

	std::printf("exhaustive: %zu strings (length 0..6) x %zu lists "
	            "(length 0..3) over %zu bytes, %ld calls checked, "
	            "%ld failures\n",
	            strings.size(), lists.size(), STRSEP_ALPHABET, calls,
	            failures);
	return failures == 0 ? 0 : 1;
}
