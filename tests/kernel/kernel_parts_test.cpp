// kernel_parts_test.cpp - the kernel's command-line split and core table, on
// the target, case by case SPDX-License-Identifier: MIT

// The parts of the kernel that are plain C and touch no hardware, built
// for the target as a hosted program: cmdline.c with the unit it calls,
// core.c with boards of its own (only their addresses count).

extern "C" {
#include "board.h"
#include "cmdline.h"
}

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The registry's boards, which core.c names.
#define BOARD_DEFINE(id) const struct board board_##id = {};
BOARDS(BOARD_DEFINE)

// No case misuses the unit.
extern "C" void
zenkns_kern_assert(const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	std::vprintf(fmt, ap);
	va_end(ap);
	std::printf("\nFAIL  the unit reported a misuse\n");
	std::exit(1);
}

namespace {

int failed;

void
fail(const std::string &what)
{
	std::printf("FAIL  %s\n", what.c_str());
	failed++;
}

// The words of a line as the kernel shows them: each "text", and "text>"
// for one the limit cut.
struct split_case {
	const char *line;
	size_t len; // of line, 0 bytes included
	size_t size;
	std::vector<std::string> words;
};

void
collect(const struct word *w, void *arg)
{
	auto *out = static_cast<std::vector<std::string> *>(arg);
	if (w->index != static_cast<int>(out->size()) ||
	    std::strlen(w->text) != w->len)
		fail("a word out of turn, or its length not its text's");
	out->push_back(std::string(w->text, w->len) + (w->cut ? ">" : ""));
}

std::string
joined(const std::vector<std::string> &v)
{
	std::string s;
	for (auto &w : v)
		s += "[" + w + "]";
	return s;
}

void
splits()
{
	static const split_case cases[] = {
		{"root=/dev/sda1 ro", 17, 256, {"root=/dev/sda1", "ro"}},
		{"a  b ", 5, 256, {"a", "", "b", ""}},
		// Cut inside its last word: that word only.
		{"abc defg hij", 12, 7, {"abc", "de>"}},
		{"abcdefgh", 8, 5, {"abcd>"}},
		// Cut right at a blank, or at a word's first byte.
		{"abc def", 7, 4, {"abc"}},
		{"abc def", 7, 5, {"abc", ">"}},
		// A 0 byte ends the line, whole, at the limit or before it.
		{"abc\0def", 7, 4, {"abc"}},
		{"ab\0cdefgh", 9, 5, {"ab"}},
	};
	int before = failed;
	for (auto &c : cases) {
		std::vector<char> buf(c.size);
		int cut = -1;
		uint32_t end = cmdline_take(
			reinterpret_cast<const unsigned char *>(c.line),
			static_cast<uint32_t>(c.len), buf.data(), c.size, &cut);
		const void *nul = std::memchr(c.line, 0, c.len);
		if (end != (nul != nullptr
		                    ? static_cast<const char *>(nul) - c.line
		                    : c.len))
			fail(std::string("cmdline_take's end of \"") + c.line +
			     "\"");
		std::vector<std::string> got;
		cmdline_words(buf.data(), cut, collect, &got);
		if (got != c.words)
			fail(std::string("\"") + c.line + "\" within " +
			     std::to_string(c.size) + " bytes: words " +
			     joined(got) + ", not " + joined(c.words));
	}
	if (failed == before)
		std::printf("ok    %zu command lines split\n",
		            sizeof cases / sizeof cases[0]);
	before = failed;

	static const struct {
		const char *word, *name, *value; // value null: no "="
	} pairs[] = {
		{"root=/dev/sda1", "root", "/dev/sda1"},
		{"a=b=c", "a", "b=c"},
		{"=", "", ""},
		{"x=", "x", ""},
		{"ro", "ro", nullptr},
	};
	for (auto &c : pairs) {
		std::string w = c.word;
		char *name, *value;
		cmdline_name_value(w.data(), &name, &value);
		if (std::strcmp(name, c.name) != 0 ||
		    (value == nullptr) != (c.value == nullptr) ||
		    (value != nullptr && std::strcmp(value, c.value) != 0))
			fail(std::string("\"") + c.word + "\" into name=value");
	}
	if (failed == before)
		std::printf("ok    %zu words into name=value\n",
		            sizeof pairs / sizeof pairs[0]);
}

// Every core QEMU's boards take, and PVRs about them: the kernel's name
// for each, or none, and the family it is taken for.
void
cores()
{
	static const struct {
		uint32_t pvr;
		const char *name; // null: a core the kernel does not know
		unsigned family;
	} cases[] = {
		{0x42221850u, "PPC440EPa", FAMILY_440},
		{0x422218d3u, "PPC440EPb", FAMILY_440},
		{0x200008d0u, "PPC440EPx", FAMILY_440},
		{0x7ff21910u, "PPC440 Xilinx", FAMILY_440},
		{0x130218a4u, "PPC460EXb", FAMILY_440},
		{0x42221851u, nullptr, FAMILY_440}, // a revision QEMU has not
		{0x80200010u, "e500v1", FAMILY_E500},
		{0x80210022u, "e500v2", FAMILY_E500},
		{0x80230020u, "e500mc", FAMILY_E500},
		// Freescale's others: e5500, e6500, e200z5, e200z6.
		{0x80240020u, nullptr, FAMILY_E500},
		{0x80400020u, nullptr, FAMILY_E500},
		{0x81000000u, nullptr, FAMILY_E500},
		{0x81120000u, nullptr, FAMILY_E500},
		{0x81ffffffu, nullptr, FAMILY_E500},
		// Just outside them: another maker's.
		{0x7fffffffu, nullptr, FAMILY_440},
		{0x82000000u, nullptr, FAMILY_440},
		{0x00830010u, nullptr, FAMILY_440},
	};
	int before = failed;
	for (auto &c : cases) {
		const struct core *k = core_find(c.pvr);
		unsigned family = k != nullptr ? k->family : core_family(c.pvr);
		char pvr[16];
		std::snprintf(pvr, sizeof pvr, "0x%08x", c.pvr);
		if ((k == nullptr) != (c.name == nullptr) ||
		    (k != nullptr && std::strcmp(k->name, c.name) != 0))
			fail(std::string("PVR ") + pvr + ": the core " +
			     (k != nullptr ? k->name : "none") + ", not " +
			     (c.name != nullptr ? c.name : "none"));
		auto name = [](unsigned f) {
			return f == FAMILY_440 ? "a 440" : "an e500";
		};
		if (family != c.family)
			fail(std::string("PVR ") + pvr + ": taken for " +
			     name(family) + ", not " + name(c.family));
	}
	if (failed == before)
		std::printf("ok    %zu version registers\n",
		            sizeof cases / sizeof cases[0]);
}

} // namespace

int
main()
{
	splits();
	cores();
	return failed != 0;
}
