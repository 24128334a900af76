// replay.h - tokenize to the end with zenkns_strsep, each call against a model
// SPDX-License-Identifier: MIT

#ifndef REPLAY_H
#define REPLAY_H

#include <zenkns.h>

#include <string>
#include <string_view>

#include "model.h"

namespace model {

struct Replay {
	int calls;        // the calls made
	std::string diff; // the first difference from the model; empty if none
};

// buf holds str and its terminator; delim is d as a C string.  Calls
// zenkns_strsep until the model's last call, checking after each the token,
// the cursor and every byte of the string, and stops at the first
// difference.
inline Replay
replay(char *buf, const char *delim, std::string_view str, std::string_view d)
{
	auto at = [](int off) {
		return off == kNull ? std::string("null")
		                    : "+" + std::to_string(off);
	};
	std::string want(str);
	want += '\0';
	char *cur = buf;
	Replay r{0, ""};

	for (const Call &c : calls(str, d)) {
		char *tok = zenkns_strsep(&cur, delim);
		int n = r.calls++;
		if (c.zeroed != kNull)
			want[static_cast<size_t>(c.zeroed)] = '\0';
		std::string diff;
		if (offset(buf, tok) != c.token)
			diff = "token " + at(offset(buf, tok)) + ", want " +
			       at(c.token);
		else if (offset(buf, cur) != c.cursor)
			diff = "cursor " + at(offset(buf, cur)) + ", want " +
			       at(c.cursor);
		else if (std::string_view(buf, want.size()) != want)
			diff = "the string's bytes differ";
		if (!diff.empty()) {
			r.diff = "call " + std::to_string(n) + ": " + diff;
			break;
		}
	}
	return r;
}

} // namespace model

#endif
