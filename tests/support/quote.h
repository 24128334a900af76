// quote.h - bytes as a C string literal, for the tests' messages
// SPDX-License-Identifier: MIT

#ifndef QUOTE_H
#define QUOTE_H

#include <cstdio>
#include <string>
#include <string_view>

// Printable ASCII as it is, every other byte (0 included) as \xHH.
inline std::string
quote(std::string_view b)
{
	std::string q = "\"";
	for (unsigned char c : b) {
		if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
			q += static_cast<char>(c);
		} else {
			char hex[5];
			std::snprintf(hex, sizeof hex, "\\x%02X", c);
			q += hex;
		}
	}
	return q + "\"";
}

#endif
