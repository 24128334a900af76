// fdt_fuzz.cpp - libFuzzer target: the tree walk and split, libfdt as oracle
// SPDX-License-Identifier: MIT

// The input is a tree, copied to a heap block of exactly its size, so that
// AddressSanitizer sees any read past it, and every call of the walk is
// held to FDT_SPANS_MAX reads of it.  Where libfdt can judge the tree
// (version 16 or later, all of it in the input, at most 1 MiB: libfdt's
// check measures each property's name, which on a large tree of long names
// takes seconds), the walk must agree with it: fdt_open() takes the tree
// exactly when fdt_check_full() does; where libfdt finds /chosen/bootargs
// and the root's compatible, the walk finds the same bytes, and where a
// look-up fails with anything but "not found", the walk takes no value.
// The differences allowed, where libfdt 1.6.1 is more lenient:
// - it passes a tree whose structure block starts with anything but a
//   node (a NOP, a property before the root) or holds no node at all,
//   though its own look-ups then fail: the walk calls it malformed;
// - in a version-16 tree it bounds a property's name by the tree's end,
//   not by the strings block's: the walk holds every version to the block;
// - it adds a property's length as a signed int: one of 0x80000000 or
//   more moves it back and on (with 0xffffffff it hands that property out,
//   length -1), where the walk finds a value running past the block.
// A compatible that does not end in 0 is malformed to the walk, while
// libfdt hands it out.  The children of /cpus, and their reg, must be
// libfdt's, and so must the reservations; the size the header claims
// (fdt_claimed(), for a tree the walk refuses) is the totalsize of any
// input with the magic number.  A command line found is split as the
// kernel splits it, and every word checked.

extern "C" {
#include "cmdline.h"
#include "fdt.h"
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if ZENKNS_FDT_ORACLE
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

// One call of the walk on a tree of size bytes, held to FDT_SPANS_MAX.
template <typename Call>
int
counted(size_t size, Call f)
{
	fdt_spans = 0;
	int st = f();
	if (fdt_spans > FDT_SPANS_MAX(size))
		fail("a call of the walk read the tree more than "
		     "FDT_SPANS_MAX times");
	return st;
}

// The strings of a list, each ending in 0; a last one without its 0 is
// none.
std::vector<std::string>
strings_of(const unsigned char *list, uint32_t len)
{
	std::vector<std::string> s;
	for (uint32_t i = 0; i < len;) {
		auto *z = static_cast<const unsigned char *>(
			std::memchr(list + i, 0, len - i));
		if (z == nullptr)
			break;
		s.emplace_back(reinterpret_cast<const char *>(list) + i,
		               z - (list + i));
		i = static_cast<uint32_t>(z - list) + 1;
	}
	return s;
}

// fdt_string_index against the list's first strings, and each of them one
// byte longer and shorter.
void
check_has_string(const unsigned char *list, uint32_t len)
{
	auto s = strings_of(list, len);
	for (size_t i = 0; i < s.size() && i < 4; i++) {
		for (std::string want :
		     {s[i], s[i] + "x", s[i].substr(s[i].empty() ? 0 : 1)}) {
			auto at = std::find(s.begin(), s.end(), want);
			int n = at != s.end() ? static_cast<int>(at - s.begin())
			                      : -1;
			if (fdt_string_index(list, len, want.c_str()) != n)
				fail("fdt_string_index is not the string's "
				     "first place in the list");
		}
	}
}

#if ZENKNS_FDT_SPLIT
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

// What the kernel keeps of the line and splits, at its limit of 255.
void
split(const unsigned char *v, uint32_t len)
{
	char buf[256];
	int cut;
	uint32_t end = cmdline_take(v, len, buf, sizeof buf, &cut);
	const void *nul = std::memchr(v, 0, len);
	size_t kept = end < sizeof buf - 1 ? end : sizeof buf - 1;
	if (end != (nul != nullptr ? static_cast<const unsigned char *>(nul) - v
	                           : len) ||
	    std::memcmp(buf, v, kept) != 0 || buf[kept] != '\0')
		fail("what is kept is not the line up to its first 0 byte");
	if (cut != (kept < end && v[kept] != ' '))
		fail("a cut that is not the limit falling inside a word");
	struct line l = {buf, kept, 0};
	cmdline_words(buf, cut, check_word, &l);
	if (l.words == 0)
		fail("no word at all");
}
#endif

#if ZENKNS_FDT_ORACLE
constexpr size_t oracle_max = 1 << 20;

// libfdt's value of prop at path, or null with *err.
const void *
libfdt_value(const unsigned char *tree, const char *path, const char *prop,
             int *len, int *err)
{
	int off = fdt_path_offset(tree, path);
	const void *v = off >= 0 ? fdt_getprop(tree, off, prop, len) : nullptr;
	// libfdt 1.6.1 hands out a property of length 0xffffffff as found,
	// with length -1: that is no value.
	if (v != nullptr && *len < 0) {
		v = nullptr;
		*len = -FDT_ERR_BADSTRUCTURE;
	}
	*err = off >= 0 ? (v != nullptr ? 0 : *len) : off;
	return v;
}

// The walk's value against libfdt's.
void
same_value(const unsigned char *tree, const char *path, const char *prop,
           int st, const unsigned char *val, uint32_t vlen)
{
	int len = 0, err;
	const void *v = libfdt_value(tree, path, prop, &len, &err);
	if (v != nullptr) {
		if (st != FDT_FOUND)
			fail("the walk misses a value libfdt finds");
		if (val != v || vlen != static_cast<uint32_t>(len))
			fail("the walk's value is not libfdt's");
	} else if (err != -FDT_ERR_NOTFOUND && st == FDT_FOUND) {
		fail("the walk finds a value where libfdt reports an error");
	} else if (err == -FDT_ERR_NOTFOUND && st == FDT_FOUND) {
		fail("the walk finds a value libfdt does not");
	}
}

bool
starts_with_node(const unsigned char *tree)
{
	int next;
	return fdt_next_tag(tree, 0, &next) == FDT_BEGIN_NODE;
}
#endif

// A child of /cpus as the walk found it, and its reg.
struct child {
	const unsigned char *name;
	uint32_t len;
	const unsigned char *reg;
	uint32_t reglen;
};

// The children of /cpus, each call moving the cursor on, every name and
// value inside the tree.
std::vector<child>
children(const struct fdt *t, const unsigned char *tree, size_t n)
{
	std::vector<child> found;
	uint32_t cursor = 0, was = 0;
	fdt_child c;
	fdt_problem why{};

	while (counted(n, [&] {
		       return fdt_next_child(t, "cpus", &cursor, &c, &why);
	       }) == FDT_FOUND) {
		if (cursor <= was || !inside(c.name, c.len + 1, tree, n) ||
		    c.name[c.len] != 0)
			fail("a child of /cpus that does not move the cursor "
			     "on, or whose name lies outside the tree");
		was = cursor;
		child k = {c.name, c.len, nullptr, 0};
		if (counted(n,
		            [&] {
				    return fdt_child_prop(t, &c, "reg", &k.reg,
			                                  &k.reglen, &why);
			    }) == FDT_FOUND &&
		    !inside(k.reg, k.reglen, tree, n))
			fail("a child's reg lies outside the tree");
		found.push_back(k);
	}
	return found;
}

// Whether libfdt finds the same children of /cpus, with the same names
// and reg, in a tree its full check takes and the walk opened.
void
oracle_children(const unsigned char *tree, size_t n, int open,
                const std::vector<child> &found)
{
#if ZENKNS_FDT_ORACLE
	if (open != FDT_FOUND || n < 40 || n > oracle_max ||
	    fdt_totalsize(tree) > n || fdt_version(tree) < 16 ||
	    fdt_check_full(tree, n) != 0)
		return;
	int parent = fdt_path_offset(tree, "/cpus");
	if (parent < 0) {
		if (parent == -FDT_ERR_NOTFOUND && !found.empty())
			fail("the walk finds children of a /cpus libfdt does "
			     "not find");
		return;
	}
	size_t i = 0;
	int node;
	fdt_for_each_subnode(node, tree, parent)
	{
		int len = 0, rlen = 0;
		const char *name = fdt_get_name(tree, node, &len);
		const void *reg = fdt_getprop(tree, node, "reg", &rlen);
		if (i >= found.size() ||
		    reinterpret_cast<const unsigned char *>(name) !=
		            found[i].name ||
		    static_cast<uint32_t>(len) != found[i].len)
			fail("the walk's children of /cpus are not libfdt's");
		if (reg != nullptr && rlen >= 0 &&
		    (reg != found[i].reg ||
		     static_cast<uint32_t>(rlen) != found[i].reglen))
			fail("a child's reg is not libfdt's");
		i++;
	}
	if (node != -FDT_ERR_NOTFOUND)
		return;
	if (i != found.size())
		fail("the walk finds more children of /cpus than libfdt");
#else
	(void)tree, (void)n, (void)open, (void)found;
#endif
}

// The reservations, as the walk finds them.
std::vector<std::pair<uint64_t, uint64_t>>
reservations(const struct fdt *t, size_t n)
{
	std::vector<std::pair<uint64_t, uint64_t>> found;
	uint32_t cursor = 0;
	uint64_t a, s;

	while (counted(n, [&] {
		       return fdt_next_reservation(t, &cursor, &a, &s);
	       }) == FDT_FOUND) {
		if (s == 0 || cursor > n / 16)
			fail("a reservation of size 0, or more than the tree "
			     "holds");
		found.emplace_back(a, s);
	}
	return found;
}

// Whether libfdt finds the same reservations in a tree its full check
// takes and the walk opened.
void
oracle_reservations(const unsigned char *tree, size_t n, int open,
                    const std::vector<std::pair<uint64_t, uint64_t>> &found)
{
#if ZENKNS_FDT_ORACLE
	if (open != FDT_FOUND || n < 40 || n > oracle_max ||
	    fdt_totalsize(tree) > n || fdt_version(tree) < 16 ||
	    fdt_check_full(tree, n) != 0)
		return;
	int count = fdt_num_mem_rsv(tree);
	if (count < 0 || static_cast<size_t>(count) != found.size())
		fail("the walk's reservations are not as many as libfdt's");
	for (int i = 0; i < count; i++) {
		uint64_t a, s;
		if (fdt_get_mem_rsv(tree, i, &a, &s) != 0 ||
		    a != found[i].first || s != found[i].second)
			fail("a reservation that is not libfdt's");
	}
#else
	(void)tree, (void)n, (void)open, (void)found;
#endif
}

// Whether libfdt judges the tree as the walk does.
void
oracle(const unsigned char *tree, size_t n, int open, const fdt_problem &why,
       int cst, const unsigned char *compat, uint32_t clen, int st,
       const unsigned char *val, uint32_t vlen)
{
#if ZENKNS_FDT_ORACLE
	// libfdt 1.6.1's fdt_check_full() crashes on some trees of version
	// 15 and older (fdtwrite.py's version-15), which the walk refuses.
	if (n < 40 || n > oracle_max || fdt_totalsize(tree) > n ||
	    fdt_version(tree) < 16)
		return;
	if (fdt_check_full(tree, n) != 0) {
		if (open == FDT_FOUND)
			fail("the walk takes a tree libfdt's full check "
			     "refuses");
		return;
	}
	if (open != FDT_FOUND) {
		if (std::strcmp(why.what, "the structure block does not "
		                          "start with a node") == 0 &&
		    !starts_with_node(tree))
			return;
		if ((std::strcmp(why.what, "a property name outside the "
		                           "strings block") == 0 ||
		     std::strcmp(why.what, "a property name runs past the "
		                           "strings block") == 0) &&
		    fdt_version(tree) == 16)
			return;
		if (std::strcmp(why.what, "a property's value runs past the "
		                          "structure block") == 0 &&
		    why.value >= 0x80000000u)
			return;
		fail("the walk refuses a tree libfdt's full check takes");
	}
	// The walk takes the tree, so libfdt's look-ups must go as its do.
	if (cst == FDT_MALFORMED) {
		int len = 0, err;
		const auto *c = static_cast<const unsigned char *>(
			libfdt_value(tree, "/", "compatible", &len, &err));
		if (c != compat || len <= 0 || c[len - 1] == 0)
			fail("a malformed compatible that is not one without "
			     "its 0");
	} else {
		same_value(tree, "/", "compatible", cst, compat, clen);
	}
	same_value(tree, "/chosen", "bootargs", st, val, vlen);
#else
	(void)tree, (void)n, (void)open, (void)why, (void)cst, (void)compat,
		(void)clen, (void)st, (void)val, (void)vlen;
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
	const unsigned char *val = nullptr, *compat = nullptr;
	uint32_t vlen = 0, clen = 0;
	int open = counted(n, [&] { return fdt_open(&t, tree, n, &why); });
	int st = open, cst = open;
	if (open == FDT_FOUND) {
		fdt_problem why2{};
		cst = counted(n, [&] {
			return fdt_compatible(&t, &compat, &clen, &why2);
		});
		if ((cst == FDT_FOUND || cst == FDT_MALFORMED) &&
		    !inside(compat, clen, tree, n))
			fail("the root's compatible lies outside the tree");
		if (cst == FDT_FOUND && clen > 0 && compat[clen - 1] != 0)
			fail("a compatible without its 0 taken as well formed");
		if (cst == FDT_FOUND || cst == FDT_MALFORMED)
			check_has_string(compat, clen);
		st = counted(n, [&] {
			return fdt_prop(&t, "chosen", "bootargs", &val, &vlen,
			                &why2);
		});
		if (st == FDT_FOUND && !inside(val, vlen, tree, n))
			fail("the bootargs lie outside the tree");

		const unsigned char *line;
		uint32_t len;
		if (counted(n, [&] {
			    return fdt_bootargs(&t, &line, &len, &why2);
		    }) != st)
			fail("fdt_bootargs and fdt_prop disagree");
		if (st == FDT_FOUND) {
			if (line != val ||
			    len != vlen - (vlen > 0 && val[vlen - 1] == 0))
				fail("the command line is not the value");
#if ZENKNS_FDT_SPLIT
			split(line, len);
#endif
		}
	}
	uint32_t claimed = 0;
	counted(n, [&] {
		claimed = fdt_claimed(tree, n);
		return 0;
	});
	uint32_t magic = 0, total = 0;
	for (size_t i = 0; i < 4 && n >= 8; i++) {
		magic = magic << 8 | tree[i];
		total = total << 8 | tree[4 + i];
	}
	if (claimed != (magic == 0xd00dfeedu ? total : 0) ||
	    (open == FDT_FOUND && claimed != t.size))
		fail("fdt_claimed is not the header's totalsize");
	std::vector<child> found;
	std::vector<std::pair<uint64_t, uint64_t>> reserved;
	if (open == FDT_FOUND) {
		found = children(&t, tree, n);
		reserved = reservations(&t, n);
	}
	oracle(tree, n, open, why, cst, compat, clen, st, val, vlen);
	oracle_children(tree, n, open, found);
	oracle_reservations(tree, n, open, reserved);
	std::free(tree);
	return 0;
}
