// strsep_guard_page_test.cpp - string and list against inaccessible pages
// SPDX-License-Identifier: MIT

#include <libkern.h>

#include <gtest/gtest.h>

#include <string>

#include "pages.h"
#include "replay.h"

namespace {

const std::string kStrings[] = {
	"",              // nothing but the terminator
	",",             // one delimiter
	",,",            // a run of them
	"a",             // no delimiter
	"a,",            // one just before the end
	",a",            // one at the start
	"a,b,c",         // tokens between
	"  x y",         // blanks, for the list " "
	"key=val;x",     // two kinds
	"abc",           // what "xyz" must not split
	"\xFF\x80",      // high bytes
	"\x01,\x80\xFF", // low and high bytes around a delimiter
};
const std::string kLists[] = {"", ",", " ", "=;", ",\x80\xFF\x01", "xyz"};

// Any read or write past either terminator faults: the terminator is the
// last byte before an inaccessible page.
TEST(GuardPage, NothingPastEitherTerminatorIsTouched)
{
	for (const std::string &d : kLists) {
		Guarded delim(d + '\0');
		for (const std::string &s : kStrings) {
			Guarded buf(s + '\0');
			model::Replay r =
				model::replay(buf.data(), delim.data(), s, d);
			EXPECT_EQ(r.diff, "") << "string \"" << s
					      << "\" list \"" << d << "\"";
		}
	}
}

} // namespace
