// fdt_fuzz.cpp - libFuzzer target: the tree walk and split, libfdt as oracle
// SPDX-License-Identifier: MIT

// The input is a tree, copied to a heap block of exactly its size, so that
// AddressSanitizer sees any read past it.  Where libfdt can judge the tree
// (version 16 or later, all of it in the input), the walk must agree:
// where libfdt finds /chosen/bootargs, the walk finds the same bytes;
// where libfdt refuses the header, or a look-up fails with anything but
// "not found", the walk takes no command line.  The one difference allowed:
// libfdt passes over a property whose name lies outside the strings block,
// where the walk calls the tree malformed.  And libfdt 1.6.1 adds a
// property's length as a signed int: one of 0xffffffff moves it back 1
// byte and on (it even hands that property out, with length -1), where
// the walk finds a value running past the block.  A command line found is split
// as the kernel splits it, and every word checked.

extern "C" {
#include "cmdline.h"
#include "fdtwalk.h"
}

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if LIBKERN_FDT_ORACLE
#include <libfdt.h>
#endif

namespace {

[[noreturn]] void
fail(const char *what)
{
	std::fprintf(stderr, "fdt_fuzz: %s\n", what);
	std::abort();
}

bool
inside(const void *p, size_t n, const unsigned char *b, size_t size)
{
	auto *q = static_cast<const unsigned char *>(p);
	return q >= b && n <= size && q - b <= static_cast<ptrdiff_t>(size - n);
}

#if LIBKERN_FDT_SPLIT
struct line {
	char *buf;
	size_t len;
	int words;
};

void
check_word(const struct word *w, void *arg)
{
	auto *l = static_cast<struct line *>(arg);
	if (w->index != l->words++ || w->text < l->buf ||
	    w->text + w->len > l->buf + l->len || w->text[w->len] != '\0' ||
	    std::memchr(w->text, ' ', w->len) != nullptr)
		fail("a word that is not a run of the line without blanks");
	char *name, *value;
	cmdline_name_value(w->text, &name, &value);
	size_t n = std::strlen(name);
	if (name != w->text || std::memchr(name, '=', n) != nullptr ||
	    (value != nullptr && value != name + n + 1) ||
	    (value == nullptr && n != w->len))
		fail("a name=value split that is not at the first \"=\"");
}

void
split(char *buf, uint32_t len, size_t size)
{
	size_t kept = len < size - 1 ? len : size - 1;
	struct line l = {buf, std::strlen(buf), 0};
	if (l.len > kept)
		fail("the copied command line runs past what was kept");
	cmdline_words(buf, len > kept, check_word, &l);
	if (l.words == 0)
		fail("no word at all");
}
#endif

void
oracle(const unsigned char *tree, size_t n, int open, int st,
       const unsigned char *val, uint32_t vlen, const fdt_problem &why)
{
#if LIBKERN_FDT_ORACLE
	if (n < 40 || fdt_totalsize(tree) > n || fdt_version(tree) < 16)
		return;
	if (fdt_check_header(tree) != 0) {
		if (open == FDT_FOUND)
			fail("the walk takes a tree whose header libfdt "
			     "refuses");
		return;
	}
	int len = 0, off = fdt_path_offset(tree, "/chosen");
	const void *v =
		off >= 0 ? fdt_getprop(tree, off, "bootargs", &len) : nullptr;
	// libfdt 1.6.1 hands out a property of length 0xffffffff as found,
	// with length -1: that is no value.
	if (v != nullptr && len < 0) {
		v = nullptr;
		len = -FDT_ERR_BADSTRUCTURE;
	}
	int err = off >= 0 ? (v != nullptr ? 0 : len) : off;
	if (v != nullptr) {
		if (st == FDT_MALFORMED &&
		    (std::strcmp(why.what, "a property name outside the "
		                           "strings block") == 0 ||
		     (std::strcmp(why.what, "a property's value runs past "
		                            "the structure block") == 0 &&
		      why.value >= 0x80000000u)))
			return;
		if (st != FDT_FOUND)
			fail("the walk misses the bootargs libfdt finds");
		if (val != v || vlen != static_cast<uint32_t>(len))
			fail("the walk's bootargs are not libfdt's");
	} else if (err != -FDT_ERR_NOTFOUND && st == FDT_FOUND) {
		fail("the walk finds bootargs where libfdt reports an error");
	}
#else
	(void)tree, (void)n, (void)open, (void)st, (void)val, (void)vlen,
		(void)why;
#endif
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t n)
{
	auto *tree = static_cast<unsigned char *>(std::malloc(n > 0 ? n : 1));
	if (tree == nullptr)
		return 0;
	std::memcpy(tree, data, n);

	struct fdt t;
	fdt_problem why{};
	const unsigned char *val = nullptr;
	uint32_t vlen = 0, len = 0;
	int open = fdt_open(&t, tree, n, &why), st = open;
	if (open == FDT_FOUND) {
		const unsigned char *c;
		uint32_t clen;
		if (fdt_prop(&t, "", "compatible", &c, &clen, &why) ==
		            FDT_FOUND &&
		    !inside(c, clen, tree, n))
			fail("the root's compatible lies outside the tree");
		st = fdt_prop(&t, "chosen", "bootargs", &val, &vlen, &why);
		if (st == FDT_FOUND && !inside(val, vlen, tree, n))
			fail("the bootargs lie outside the tree");

		char buf[257];
		fdt_problem why2{};
		if (fdt_bootargs(&t, buf, sizeof buf, &len, &why2) != st)
			fail("fdt_bootargs and fdt_prop disagree");
		if (st == FDT_FOUND) {
			uint32_t want = vlen > 0 && val[vlen - 1] == 0
			                        ? vlen - 1
			                        : vlen;
			size_t kept =
				want < sizeof buf - 1 ? want : sizeof buf - 1;
			if (len != want || std::memcmp(buf, val, kept) != 0 ||
			    buf[kept] != '\0')
				fail("the command line is not the value");
#if LIBKERN_FDT_SPLIT
			split(buf, len, sizeof buf);
#endif
		}
	}
	oracle(tree, n, open, st, val, vlen, why);
	std::free(tree);
	return 0;
}
