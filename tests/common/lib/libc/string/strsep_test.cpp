// strsep_test.cpp - tests of zenkns_strsep as the archive exports it
// SPDX-License-Identifier: MIT

#include <libkern.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "buffer.h"
#include "cases.h"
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

// Every call's token and cursor, then every byte of the buffer, the bytes
// after the terminator included, all derived from the row's tokens: each
// starts one byte after the previous one's end, the cursor moves to the
// next one's start (null after the last), and the byte after each token
// but the last reads 0.
TEST_P(Tokenize, TokensCursorAndBuffer)
{
	const strsep_case &t = GetParam();
	Buffer buf(t.str);
	List delim(t.delim);
	std::string want = std::string(t.str) + '\0';
	char *cur = buf.data();
	int at = 0;

	for (size_t k = 0; t.tokens[k] != nullptr; k++) {
		int len = static_cast<int>(std::strlen(t.tokens[k]));
		bool last = t.tokens[k + 1] == nullptr;
		int next = last ? kNull : at + len + 1;
		if (!last)
			want[static_cast<size_t>(at + len)] = '\0';

		char *tok = zenkns_strsep(&cur, delim.c_str());
		ASSERT_EQ(model::offset(buf.data(), tok), at)
			<< "call " << k << " token, want "
			<< quote(t.tokens[k]);
		ASSERT_EQ(model::offset(buf.data(), cur), next)
			<< "call " << k << " cursor";
		at = next;
	}
	EXPECT_EQ(zenkns_strsep(&cur, delim.c_str()), nullptr)
		<< "the call after the last token";
	EXPECT_EQ(cur, nullptr);
	EXPECT_EQ(quote(buf.bytes()), quote(want));
	EXPECT_TRUE(buf.tail_intact());
	EXPECT_TRUE(reports().empty());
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
