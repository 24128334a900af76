// kern_assert_recorder.cpp - the recording zenkns_kern_assert of the tests
// SPDX-License-Identifier: MIT

#include "kern_assert_recorder.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::vector<Report> recorded;
}

const std::vector<Report> &
reports()
{
	return recorded;
}

void
clear_reports()
{
	recorded.clear();
}

// The unit calls this with a format and, for it, three strings and an int.
extern "C" void
zenkns_kern_assert(const char *fmt, ...)
{
	va_list ap;
	va_list aq;
	char text[512];

	va_start(ap, fmt);
	va_copy(aq, ap);
	std::vsnprintf(text, sizeof text, fmt, aq);
	va_end(aq);

	Report r;
	r.fmt = fmt;
	r.qualifier = va_arg(ap, const char *);
	r.condition = va_arg(ap, const char *);
	r.file = va_arg(ap, const char *);
	r.line = va_arg(ap, int);
	r.text = text;
	va_end(ap);
	recorded.push_back(r);
}
