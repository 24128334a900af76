// strsep_test.cpp - tests of zenkns_strsep as the archive exports it
// SPDX-License-Identifier: MIT

#include <libkern.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer.h"
#include "kern_assert_recorder.h"
#include "model.h"
#include "pages.h"

using namespace std::string_literals;

namespace {

using model::kNull;

// Bytes as a C-style literal, for messages.
std::string
quote(const std::string &b)
{
	std::string q = "\"";
	for (unsigned char c : b) {
		char hex[5];
		if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
			q += static_cast<char>(c);
		} else {
			std::snprintf(hex, sizeof hex, "\\x%02X", c);
			q += hex;
		}
	}
	return q + "\"";
}

// One call: where the token starts and where the cursor is afterwards, as
// offsets into the buffer (kNull for null).
struct Step {
	int token;
	int cursor;
};

struct Case {
	const char *name;
	std::string str;   // the string, without its terminator
	std::string delim; // the list, without its terminator
	std::vector<Step> steps;
	std::string after; // the string and its terminator, after the last step
};

const Case kCases[] = {
	{"CommasGiveAnEmptyTokenBetweenTwo",
         "a,b,,c",
         ",",
         {{0, 2}, {2, 4}, {4, 5}, {5, kNull}, {kNull, kNull}},
         "a\0b\0\0c\0"s},
	{"EmptyStringGivesOneEmptyToken",
         "",
         ",",
         {{0, kNull}, {kNull, kNull}},
         "\0"s},
	{"EmptyListGivesTheWholeString",
         "a,b c",
         "",
         {{0, kNull}, {kNull, kNull}},
         "a,b c\0"s},
	{"LeadingDelimiterGivesEmptyFirstToken",
         ",a",
         ",",
         {{0, 1}, {1, kNull}, {kNull, kNull}},
         "\0a\0"s},
	{"TrailingDelimiterLeavesCursorOnTerminator",
         "a,",
         ",",
         {{0, 2}, {2, kNull}, {kNull, kNull}},
         "a\0\0"s},
	{"RunsAreNotMergedNorSkipped",
         "  x y",
         " ",
         {{0, 1}, {1, 2}, {2, 4}, {4, kNull}, {kNull, kNull}},
         "\0\0x\0y\0"s},
	{"OnlyDelimiters",
         ",,,",
         ",",
         {{0, 1}, {1, 2}, {2, 3}, {3, kNull}, {kNull, kNull}},
         "\0\0\0\0"s},
	{"AnyByteOfTheListEndsAToken",
         "key=val;x",
         "=;",
         {{0, 4}, {4, 8}, {8, kNull}, {kNull, kNull}},
         "key\0val\0x\0"s},
	{"OrderAndRepeatsOfTheListDoNotMatter",
         "a=b;c",
         ";=;;=",
         {{0, 2}, {2, 4}, {4, kNull}, {kNull, kNull}},
         "a\0b\0c\0"s},
	{"NoDelimiterInTheString",
         "abc",
         ",;",
         {{0, kNull}, {kNull, kNull}},
         "abc\0"s},
	{"HighBytesMatchByValue",
         "\xFF"
         "A\x80"
         "B",
         "\x80",
         {{0, 3}, {3, kNull}, {kNull, kNull}},
         "\xFF"
         "A\0B\0"s},
	{"HighAndLowDelimiters",
         "\x01x\xFFy\x80",
         "\x80\xFF\x01",
         {{0, 1}, {1, 3}, {3, 5}, {5, kNull}, {kNull, kNull}},
         "\0x\0y\0\0"s},
};

class Tokenize : public testing::TestWithParam<Case> {
protected:
	void SetUp() override
	{
		clear_reports();
	}
};

// Every call's token and cursor, then every byte of the buffer, the bytes
// after the terminator included.
TEST_P(Tokenize, TokensCursorAndBuffer)
{
	const Case &t = GetParam();
	Buffer buf(t.str);
	List delim(t.delim);
	char *cur = buf.data();

	for (size_t i = 0; i < t.steps.size(); i++) {
		char *tok = zenkns_strsep(&cur, delim.c_str());
		EXPECT_EQ(model::offset(buf.data(), tok), t.steps[i].token)
			<< "call " << i << " token";
		EXPECT_EQ(model::offset(buf.data(), cur), t.steps[i].cursor)
			<< "call " << i << " cursor";
	}
	EXPECT_EQ(quote(buf.bytes()), quote(t.after));
	EXPECT_TRUE(buf.tail_intact());
	EXPECT_TRUE(reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Tokenize, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) {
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

	for (int d = 1; d <= 255; d++) {
		Buffer buf(all);
		std::string expect = all + '\0';
		expect[static_cast<size_t>(d - 1)] = '\0';
		List delim(std::string(1, static_cast<char>(d)));
		char *cur = buf.data();

		char *tok = zenkns_strsep(&cur, delim.c_str());
		ASSERT_EQ(tok, buf.data()) << "delimiter " << d;
		ASSERT_EQ(model::offset(buf.data(), cur), d)
			<< "delimiter " << d;
		tok = zenkns_strsep(&cur, delim.c_str());
		ASSERT_EQ(model::offset(buf.data(), tok), d)
			<< "delimiter " << d;
		ASSERT_EQ(cur, nullptr) << "delimiter " << d;
		ASSERT_EQ(quote(buf.bytes()), quote(expect))
			<< "delimiter " << d;
		ASSERT_TRUE(buf.tail_intact()) << "delimiter " << d;
	}
}

// A null cursor: null back, the cursor stays null, nothing written, as
// often as it is called.
TEST(Strsep, NullCursorStaysNull)
{
	char *cur = nullptr;
	clear_reports();
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(zenkns_strsep(&cur, ","), nullptr);
		EXPECT_EQ(cur, nullptr);
	}
	EXPECT_TRUE(reports().empty());
}

// The list is read afresh by every call.
TEST(Strsep, ListMayChangeBetweenCalls)
{
	Buffer buf("k=v,x=y z");
	char *cur = buf.data();
	const struct {
		const char *delim;
		int token;
		int cursor;
	} calls[] = {{"=", 0, 2}, {",", 2, 4}, {"=", 4, 6}, {"", 6, kNull}};

	for (const auto &c : calls) {
		List delim(c.delim);
		char *tok = zenkns_strsep(&cur, delim.c_str());
		EXPECT_EQ(model::offset(buf.data(), tok), c.token) << c.delim;
		EXPECT_EQ(model::offset(buf.data(), cur), c.cursor) << c.delim;
	}
	EXPECT_EQ(quote(buf.bytes()), quote("k\0v\0x\0y z\0"s));
	EXPECT_TRUE(buf.tail_intact());
}

// A caller that stops early finds the rest at the cursor, unchanged.
TEST(Strsep, StoppingMidwayLeavesTheRest)
{
	Buffer buf("a,b,c");
	char *cur = buf.data();

	EXPECT_EQ(zenkns_strsep(&cur, ","), buf.data());
	EXPECT_EQ(model::offset(buf.data(), cur), 2);
	EXPECT_EQ(quote(buf.bytes()), quote("a\0b,c\0"s));
	EXPECT_TRUE(buf.tail_intact());
	EXPECT_STREQ(cur, "b,c");
}

// Misuse: which argument is null, and the reports that must follow.  The
// other argument points into an inaccessible page, so a read or write
// through it after a failed check would fault.
struct Misuse {
	const char *name;
	bool null_stringp;
	bool null_delim;
	std::vector<std::pair<std::string, int>> reports;
};

const Misuse kMisuses[] = {
	{"NullStringp", true, false, {{"stringp != ((void *)0)", 76}}},
	{"NullDelim", false, true, {{"delim != ((void *)0)", 77}}},
	{"BothNullStringpFirst",
         true,
         true,
         {{"stringp != ((void *)0)", 76}, {"delim != ((void *)0)", 77}}},
};

class Reports : public testing::TestWithParam<Misuse> {};

TEST_P(Reports, FiveArgumentsExactlyThenNull)
{
	const Misuse &m = GetParam();
	Inaccessible page;
	char **stringp = m.null_stringp ? nullptr : page.as<char *>();
	const char *delim = m.null_delim ? nullptr : page.as<const char>();

	clear_reports();
	EXPECT_EQ(zenkns_strsep(stringp, delim), nullptr);

	ASSERT_EQ(reports().size(), m.reports.size());
	for (size_t i = 0; i < m.reports.size(); i++) {
		const Report &r = reports()[i];
		EXPECT_EQ(r.fmt, "kernel %sassertion \"%s\" failed: "
		                 "file \"%s\", line %d ");
		EXPECT_EQ(r.qualifier, "");
		EXPECT_EQ(r.condition, m.reports[i].first);
		EXPECT_EQ(r.file, "common/lib/libc/string/strsep.cpp");
		EXPECT_EQ(r.line, m.reports[i].second);
		EXPECT_EQ(r.text,
		          "kernel assertion \"" + m.reports[i].first +
		                  "\" failed: file "
		                  "\"common/lib/libc/string/strsep.cpp\", "
		                  "line " +
		                  std::to_string(m.reports[i].second) + " ");
	}
}

INSTANTIATE_TEST_SUITE_P(Misuses, Reports, testing::ValuesIn(kMisuses),
                         [](const testing::TestParamInfo<Misuse> &i) {
				 return std::string(i.param.name);
			 });

} // namespace
