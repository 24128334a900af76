// kern_assert_recorder.h - a kern_assert stand-in that records each report
// SPDX-License-Identifier: MIT

#ifndef KERN_ASSERT_RECORDER_H
#define KERN_ASSERT_RECORDER_H

#include <string>
#include <vector>

// One call of zenkns_kern_assert, with its five arguments and the text they
// format to.
struct Report {
	std::string fmt;
	std::string qualifier;
	std::string condition;
	std::string file;
	int line;
	std::string text;
};

// The reports made since the last clear_reports(), oldest first.  The
// stand-in returns after recording, as a kernel's may.
const std::vector<Report> &reports();
void clear_reports();

#endif
