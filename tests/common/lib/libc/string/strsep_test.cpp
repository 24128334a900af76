// strsep_test.cpp - tests of zenkns_strsep as the archive exports it
// SPDX-License-Identifier: MIT

#include <zenkns.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cases.h"
#include "guarded.h"
#include "kern_assert_recorder.h"
#include "model.h"
#include "quote.h"
#include "strsep_checks.h"

using namespace std::string_literals;

namespace {

using model::kNull;

} // namespace

// The table's rows, as GoogleTest prints them when one fails: found by
// argument-dependent lookup, so beside strsep_case.
void
PrintTo(const strsep_case &t, std::ostream *os)
{
	*os << t.name << ": " << quote(t.str) << " with " << quote(t.delim);
}

namespace {

class Tokenize : public testing::TestWithParam<strsep_case> {
protected:
	void SetUp() override
	{
		clear_reports();
	}
};

// What tokenizing a row must give (cases.h derives the offsets from its
// tokens), with the string's bytes afterwards.
struct Expected {
	std::vector<int> token, cursor;
	std::string bytes; // the string and its terminator, afterwards
	size_t last;       // where the last token starts
};

Expected
expected(const strsep_case &t)
{
	const strsep_expect x = strsep_case_expect(&t);
	Expected e{{},
	           {},
	           std::string(t.str) + '\0',
	           static_cast<size_t>(x.token[x.n - 1])};
	for (int k = 0; k < x.n; k++) {
		e.token.push_back(x.token[k]);
		e.cursor.push_back(x.cursor[k]);
		if (x.cursor[k] != kNull)
			e.bytes[static_cast<size_t>(x.cursor[k] - 1)] = '\0';
	}
	return e;
}

// Tokenizes buf to the end with the row's list: every call's token and
// cursor as expected.
void
check_row(const strsep_case &t, const Expected &e, char *buf, const char *delim)
{
	char *cur = buf;
	for (size_t k = 0; k < e.token.size(); k++) {
		char *tok = zenkns_strsep(&cur, delim);
		ASSERT_EQ(model::offset(buf, tok), e.token[k])
			<< "call " << k << " token, want "
			<< quote(t.tokens[k]);
		ASSERT_EQ(model::offset(buf, cur), e.cursor[k])
			<< "call " << k << " cursor";
	}
	EXPECT_EQ(zenkns_strsep(&cur, delim), nullptr)
		<< "the call after the last token";
	EXPECT_EQ(cur, nullptr);
	EXPECT_TRUE(reports().empty());
}

// The row with its string and list each ending at an inaccessible page (a
// read past either terminator faults), the list read-only.
TEST_P(Tokenize, TokensCursorAndBytes)
{
	const strsep_case &t = GetParam();
	const Expected e = expected(t);
	Guarded str, list;
	char *buf = str.string(t.str);
	check_row(t, e, buf, list.list(t.delim));
	EXPECT_EQ(quote(str.bytes()), quote(e.bytes));
}

// The same with the last token and the terminator read-only (the whole
// string when it has one token): only the delimiter bytes before them may
// be written, so writing the terminator, or a byte of the last token,
// faults.
TEST_P(Tokenize, OnlyDelimitersAreWritten)
{
	const strsep_case &t = GetParam();
	const Expected e = expected(t);
	Guarded str, list;
	char *buf = str.string_readonly_from(t.str, e.last);
	check_row(t, e, buf, list.list(t.delim));
	EXPECT_EQ(quote(str.bytes()), quote(e.bytes));
}

INSTANTIATE_TEST_SUITE_P(Cases, Tokenize, testing::ValuesIn(strsep_cases),
                         [](const testing::TestParamInfo<strsep_case> &i) {
				 return std::string(i.param.name);
			 });

// Every byte value 1..255 as the one delimiter, in a string that holds every
// value once: exactly that byte ends the first token.  A comparison that
// widens the two sides differently fails here on one target or the other,
// whichever the signedness of plain char.
TEST(Strsep, EveryByteValueAsDelimiter)
{
	std::string all;
	for (int b = 1; b <= 255; b++)
		all += static_cast<char>(b);
	Guarded str, list;

	for (int d = 1; d <= 255; d++) {
		char *buf = str.string(all);
		std::string expect = all + '\0';
		expect[static_cast<size_t>(d - 1)] = '\0';
		const char *delim =
			list.list(std::string(1, static_cast<char>(d)));
		char *cur = buf;

		char *tok = zenkns_strsep(&cur, delim);
		ASSERT_EQ(tok, buf) << "delimiter " << d;
		ASSERT_EQ(model::offset(buf, cur), d) << "delimiter " << d;
		tok = zenkns_strsep(&cur, delim);
		ASSERT_EQ(model::offset(buf, tok), d) << "delimiter " << d;
		ASSERT_EQ(cur, nullptr) << "delimiter " << d;
		ASSERT_EQ(quote(str.bytes()), quote(expect))
			<< "delimiter " << d;
	}
}

// The list is read to its end, however long: all 255 byte values, the one
// that ends the token last; then the string ends while the list is in use,
// its terminator compared with every byte of it.
TEST(Strsep, ListOfEveryByteIsReadToItsEnd)
{
	Guarded str, list;
	for (int b = 1; b <= 255; b++) {
		std::string d;
		for (int x = 1; x <= 255; x++)
			if (x != b)
				d += static_cast<char>(x);
		d += static_cast<char>(b);
		const char *delim = list.list(d);
		char *buf = str.string(std::string(1, static_cast<char>(b)));
		char *cur = buf;

		ASSERT_EQ(zenkns_strsep(&cur, delim), buf) << "byte " << b;
		ASSERT_EQ(model::offset(buf, cur), 1) << "byte " << b;
		ASSERT_EQ(zenkns_strsep(&cur, delim), buf + 1) << "byte " << b;
		ASSERT_EQ(cur, nullptr) << "byte " << b;
		ASSERT_EQ(quote(str.bytes()), quote("\0\0"s)) << "byte " << b;
	}
}

// A null cursor: null back, nothing written, as often as it is called.  It
// lies on a read-only page, so that storing null over it faults: a store
// that changes no value is seen only that way.
TEST(Strsep, NullCursorIsNotWritten)
{
	Guarded page;
	char **cur = page.cursor_readonly(nullptr);
	clear_reports();
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(zenkns_strsep(cur, ","), nullptr);
		EXPECT_EQ(*cur, nullptr);
	}
	EXPECT_TRUE(reports().empty());
}

// The list is read afresh by every call.
TEST(Strsep, ListMayChangeBetweenCalls)
{
	Guarded str, list;
	char *buf = str.string("k=v,x=y z");
	char *cur = buf;
	const struct {
		const char *delim;
		int token;
		int cursor;
	} calls[] = {{"=", 0, 2}, {",", 2, 4}, {"=", 4, 6}, {"", 6, kNull}};

	for (const auto &c : calls) {
		char *tok = zenkns_strsep(&cur, list.list(c.delim));
		EXPECT_EQ(model::offset(buf, tok), c.token) << c.delim;
		EXPECT_EQ(model::offset(buf, cur), c.cursor) << c.delim;
	}
	EXPECT_EQ(quote(str.bytes()), quote("k\0v\0x\0y z\0"s));
}

// A caller that stops early finds the rest at the cursor, unchanged.
TEST(Strsep, StoppingMidwayLeavesTheRest)
{
	Guarded str, list;
	char *buf = str.string("a,b,c");
	char *cur = buf;

	EXPECT_EQ(zenkns_strsep(&cur, list.list(",")), buf);
	EXPECT_EQ(model::offset(buf, cur), 2);
	EXPECT_EQ(quote(str.bytes()), quote("a\0b,c\0"s));
	EXPECT_STREQ(cur, "b,c");
}

// Misuse (cases.h): which argument is null.  The reports that must follow,
// stringp's first; the other argument points into an inaccessible page, so
// a read or write through it after a failed check would fault.
std::vector<std::pair<std::string, int>>
reports_of(const strsep_misuse &m)
{
	std::vector<std::pair<std::string, int>> want;
	if (m.null_stringp)
		want.emplace_back("stringp != ((void *)0)",
		                  STRSEP_LINE_STRINGP);
	if (m.null_delim)
		want.emplace_back("delim != ((void *)0)", STRSEP_LINE_DELIM);
	return want;
}

// What the kernel must print, pinned here once among the tests: every other
// test takes the lines from the source and the format from the header.  A
// line added above the checks fails this test (and the proof, which pins
// them in the contract).
TEST(Reports, NameTheLinesAndFormatTheKernelPrints)
{
	EXPECT_EQ(STRSEP_LINE_STRINGP, 76);
	EXPECT_EQ(STRSEP_LINE_DELIM, 77);
	EXPECT_STREQ(STRSEP_SOURCE, "common/lib/libc/string/strsep.cpp");
	EXPECT_STREQ(ZENKNS_ASSERT_FMT,
	             "kernel %sassertion \"%s\" failed: file \"%s\", line %d ");
}

class Reports : public testing::TestWithParam<strsep_misuse> {};

TEST_P(Reports, FiveArgumentsExactlyThenNull)
{
	const strsep_misuse &m = GetParam();
	const auto want = reports_of(m);
	Guarded page;
	char **stringp = m.null_stringp ? nullptr : page.inaccessible<char *>();
	const char *delim =
		m.null_delim ? nullptr : page.inaccessible<const char>();

	clear_reports();
	EXPECT_EQ(zenkns_strsep(stringp, delim), nullptr);

	ASSERT_EQ(reports().size(), want.size());
	for (size_t i = 0; i < want.size(); i++) {
		const Report &r = reports()[i];
		EXPECT_EQ(r.fmt, ZENKNS_ASSERT_FMT);
		EXPECT_EQ(r.qualifier, "");
		EXPECT_EQ(r.condition, want[i].first);
		EXPECT_EQ(r.file, STRSEP_SOURCE);
		EXPECT_EQ(r.line, want[i].second);
		EXPECT_EQ(r.text, "kernel assertion \"" + want[i].first +
		                          "\" failed: file \"" STRSEP_SOURCE
		                          "\", line " +
		                          std::to_string(want[i].second) + " ");
	}
}

INSTANTIATE_TEST_SUITE_P(Misuses, Reports, testing::ValuesIn(strsep_misuses),
                         [](const testing::TestParamInfo<strsep_misuse> &i) {
				 return std::string(i.param.name);
			 });

} // namespace
