// model.h - what tokenizing to the end must do, from the contract alone
// SPDX-License-Identifier: MIT

#ifndef MODEL_H
#define MODEL_H

#include <string_view>
#include <vector>

namespace model {

constexpr int kNull = -1;

// One call, as offsets into the caller's string: where the token starts,
// where the cursor is afterwards, and which byte the call overwrote with 0.
// kNull stands for a null pointer, or for no byte written.
struct Call {
	int token;
	int cursor;
	int zeroed;
};

// Where p points in buf, as an offset, or kNull for a null pointer.
inline int
offset(const char *buf, const char *p)
{
	return p == nullptr ? kNull : static_cast<int>(p - buf);
}

// Every call of tokenizing str with delim until the result is null, the
// null call included.  Neither holds a 0 byte: a string ends at its first.
inline std::vector<Call>
calls(std::string_view str, std::string_view delim)
{
	std::vector<Call> out;
	size_t p = 0;
	for (;;) {
		size_t e = str.find_first_of(delim, p);
		if (e == std::string_view::npos) {
			out.push_back({static_cast<int>(p), kNull, kNull});
			break;
		}
		out.push_back({static_cast<int>(p), static_cast<int>(e + 1),
		               static_cast<int>(e)});
		p = e + 1;
	}
	out.push_back({kNull, kNull, kNull});
	return out;
}

} // namespace model

#endif
