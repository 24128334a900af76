/* quote.h - bytes between quotes: the kernel's, demo's and tests' dialect */
/* SPDX-License-Identifier: MIT */

#ifndef QUOTE_H
#define QUOTE_H

#include <stddef.h>

/*
 * Printable ASCII as it is, but for \" and \\; a 0 byte as \0; every other
 * byte as \xhh.  Each character goes to put, with arg; plain C, so that the
 * freestanding kernel, the demo and the suite print bytes alike.
 */
static inline void
quote_bytes(const char *p, size_t n, void (*put)(char c, void *arg), void *arg)
{
	static const char hex[] = "0123456789abcdef";

	put('"', arg);
	for (size_t i = 0; i < n; i++) {
		unsigned char c = (unsigned char)p[i];
		if (c == '\0') {
			put('\\', arg);
			put('0', arg);
		} else if (c == '"' || c == '\\') {
			put('\\', arg);
			put((char)c, arg);
		} else if (c >= 0x20 && c < 0x7f) {
			put((char)c, arg);
		} else {
			put('\\', arg);
			put('x', arg);
			put(hex[c >> 4], arg);
			put(hex[c & 15], arg);
		}
	}
	put('"', arg);
}

#ifdef __cplusplus
#include <string>
#include <string_view>

/* The same as a string, for the tests' messages. */
inline std::string
quote(std::string_view b)
{
	std::string q;
	quote_bytes(
		b.data(), b.size(),
		[](char c, void *s) {
			static_cast<std::string *>(s)->push_back(c);
		},
		&q);
	return q;
}
#endif

#endif
