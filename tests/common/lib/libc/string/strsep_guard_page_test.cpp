// strsep_guard_page_test.cpp - string and list against inaccessible pages

#include <libkern.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model.h"
#include "pages.h"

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
			std::string want = s + '\0';
			char *cur = buf.data();

			for (const model::Call &c : model::calls(s, d)) {
				char *tok = zenkns_strsep(&cur, delim.data());
				if (c.zeroed != model::kNull)
					want[static_cast<size_t>(c.zeroed)] =
						'\0';
				ASSERT_EQ(model::offset(buf.data(), tok),
				          c.token);
				ASSERT_EQ(model::offset(buf.data(), cur),
				          c.cursor);
			}
			EXPECT_EQ(std::string(buf.data(), want.size()), want);
		}
	}
}

} // namespace
