// fdt_walk_test.cpp - the tree walk on the target: mutated trees, guard page
// SPDX-License-Identifier: MIT

// fdt_walk_test DIR...: first a few small trees, each broken where a
// slip in the checks would take it or say the wrong thing, whose verdicts
// must be theirs; then walks every tree under each DIR, and many
// mutations of each tree of up to 16 KiB (words set to the values that
// wrap or end things, bytes changed, the tree cut short), each placed
// read-only so that its last byte is the last before a page that faults.
// Built for the target, it runs the walk where sums of 32-bit addresses
// wrap; a read past the tree faults, and a value outside it fails the
// run, as does a call that reads the tree more than FDT_SPANS_MAX times,
// or reads it without counting.  The children of /cpus are walked too,
// each call of fdt_next_child() moving its cursor on, and so are the
// reservations; the size the header claims (fdt_claimed()) is read of
// every tree, and is the size of one opened.

extern "C" {
#include "fdt.h"
}

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t max_tree = 16384;
constexpr int mutations = 20000;

// The bytes placed read-only, ending where an inaccessible page begins.
class Placed {
public:
	explicit Placed(size_t most)
	{
		page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
		pages_ = (most + page_ - 1) / page_;
		void *m = mmap(nullptr, (pages_ + 1) * page_,
		               PROT_READ | PROT_WRITE,
		               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (m == MAP_FAILED)
			std::abort();
		map_ = static_cast<unsigned char *>(m);
		if (mprotect(map_ + pages_ * page_, page_, PROT_NONE) != 0)
			std::abort();
	}
	~Placed()
	{
		munmap(map_, (pages_ + 1) * page_);
	}
	Placed(const Placed &) = delete;
	Placed &operator=(const Placed &) = delete;
	const unsigned char *place(const std::vector<unsigned char> &b)
	{
		if (mprotect(map_, pages_ * page_, PROT_READ | PROT_WRITE) != 0)
			std::abort();
		unsigned char *p = map_ + pages_ * page_ - b.size();
		std::memcpy(p, b.data(), b.size());
		if (mprotect(map_, pages_ * page_, PROT_READ) != 0)
			std::abort();
		return p;
	}

private:
	size_t page_, pages_;
	unsigned char *map_;
};

uint32_t
next(uint32_t &x)
{
	x ^= x << 13;
	x ^= x >> 17;
	x ^= x << 5;
	return x;
}

bool
inside(const unsigned char *v, uint32_t n, const unsigned char *b, size_t size)
{
	return v >= b && n <= size && static_cast<size_t>(v - b) <= size - n;
}

// The most reads of the tree one call made, and for which tree size.
uint64_t most_spans;
size_t most_spans_size;

// One call of the walk on a tree of size bytes, held to FDT_SPANS_MAX.
template <typename Call>
int
counted(const char *call, const char *name, size_t size, Call f)
{
	fdt_spans = 0;
	int st = f();
	if (fdt_spans == 0) {
		std::printf("FAIL  %s: %s counted no read of the tree\n", name,
		            call);
		std::exit(1);
	}
	if (fdt_spans > FDT_SPANS_MAX(size)) {
		std::printf("FAIL  %s: %s read the tree of %zu bytes %llu "
		            "times, more than FDT_SPANS_MAX\n",
		            name, call, size,
		            static_cast<unsigned long long>(fdt_spans));
		std::exit(1);
	}
	if (fdt_spans > most_spans) {
		most_spans = fdt_spans;
		most_spans_size = size;
	}
	return st;
}

// Walks one tree; returns what the walk made of it.
int
walk(Placed &at, const std::vector<unsigned char> &tree, const char *name)
{
	const unsigned char *b = at.place(tree);
	size_t size = tree.size();
	struct fdt t;
	fdt_problem why{};
	int st = counted("fdt_open", name, size,
	                 [&] { return fdt_open(&t, b, size, &why); });
	uint32_t claimed = 0;
	counted("fdt_claimed", name, size, [&] {
		claimed = fdt_claimed(b, size);
		return 0;
	});
	if (st != FDT_FOUND)
		return st;
	if (claimed != t.size) {
		std::printf("FAIL  %s: fdt_claimed is not the size of the "
		            "tree opened\n",
		            name);
		std::exit(1);
	}
	// The reservations, up to the terminating one, inside the tree.
	uint32_t rsv = 0;
	uint64_t ra, rs;
	while (counted("fdt_next_reservation", name, size, [&] {
		       return fdt_next_reservation(&t, &rsv, &ra, &rs);
	       }) == FDT_FOUND)
		if (rs == 0 || rsv > size / 16) {
			std::printf("FAIL  %s: a reservation of size 0, or "
			            "more than the tree holds\n",
			            name);
			std::exit(1);
		}
	const unsigned char *v;
	uint32_t n, len;
	if (counted("fdt_compatible", name, size,
	            [&] { return fdt_compatible(&t, &v, &n, &why); }) ==
	            FDT_FOUND &&
	    (!inside(v, n, b, size) || (n > 0 && v[n - 1] != 0))) {
		std::printf("FAIL  %s: the root's compatible lies outside it, "
		            "or does not end in 0\n",
		            name);
		std::exit(1);
	}
	st = counted("fdt_prop", name, size, [&] {
		return fdt_prop(&t, "chosen", "bootargs", &v, &n, &why);
	});
	if (st == FDT_FOUND && !inside(v, n, b, size)) {
		std::printf("FAIL  %s: the bootargs lie outside it\n", name);
		std::exit(1);
	}
	const unsigned char *line;
	if (counted("fdt_bootargs", name, size,
	            [&] { return fdt_bootargs(&t, &line, &len, &why); }) !=
	            st ||
	    (st == FDT_FOUND &&
	     (line != v || len != n - (n > 0 && v[n - 1] == 0)))) {
		std::printf("FAIL  %s: fdt_bootargs is not fdt_prop\n", name);
		std::exit(1);
	}
	// The children of /cpus, each call moving on, and their properties,
	// inside the tree.
	uint32_t cursor = 0, was = 0, pn;
	const unsigned char *pv;
	fdt_child c;
	while (counted("fdt_next_child", name, size, [&] {
		       return fdt_next_child(&t, "cpus", &cursor, &c, &why);
	       }) == FDT_FOUND) {
		if (cursor <= was || !inside(c.name, c.len + 1, b, size) ||
		    c.name[c.len] != 0) {
			std::printf("FAIL  %s: a child of /cpus that does not "
			            "move the cursor on, or whose name lies "
			            "outside the tree\n",
			            name);
			std::exit(1);
		}
		was = cursor;
		for (const char *prop : {"reg", "cpu-release-addr"})
			if (counted("fdt_child_prop", name, size,
			            [&] {
					    return fdt_child_prop(&t, &c, prop,
				                                  &pv, &pn,
				                                  &why);
				    }) == FDT_FOUND &&
			    !inside(pv, pn, b, size)) {
				std::printf(
					"FAIL  %s: a property of a child of "
					"/cpus lies outside the tree\n",
					name);
				std::exit(1);
			}
	}
	return st;
}

// A version-17 tree of these structure words and strings, with its
// reservation entries (address, size: two words each) last, so that the
// reservation block ends the tree.
std::vector<unsigned char>
small_tree(const std::vector<uint32_t> &structure, const std::string &strings,
           const std::vector<uint32_t> &reservations)
{
	std::vector<unsigned char> b;
	auto word = [&b](uint32_t w) {
		for (int i = 24; i >= 0; i -= 8)
			b.push_back(static_cast<unsigned char>(w >> i));
	};
	uint32_t st = 40, ss = static_cast<uint32_t>(4 * structure.size()),
		 sn = static_cast<uint32_t>(strings.size()), rsv = st + ss + sn,
		 total = rsv + static_cast<uint32_t>(4 * reservations.size());
	for (uint32_t w :
	     {0xd00dfeedu, total, st, st + ss, rsv, 17u, 16u, 0u, sn, ss})
		word(w);
	for (uint32_t w : structure)
		word(w);
	b.insert(b.end(), strings.begin(), strings.end());
	for (uint32_t w : reservations)
		word(w);
	return b;
}

// The small trees: what fdt_open() must make of each, and, where it finds
// the tree malformed, the problem and the offset and value it reports.
// The structure block starts at 40, the root's first property at 48; the
// strings block, "compatible" and its 0, is 11 bytes.
void
check_cases(Placed &at)
{
	constexpr uint32_t B = 1, E = 2, P = 3, END = 9, X = 0x78000000;
	const std::string names("compatible", 11);
	const std::vector<uint32_t> none = {0, 0, 0, 0};
	static const struct {
		const char *name;
		std::vector<uint32_t> structure, reservations;
		int status;
		const char *what;
		uint32_t offset, value;
	} cases[] = {
		{"well-formed",
	         {B, 0, P, 4, 0, X, E, END},
	         none,
	         FDT_FOUND,
	         nullptr,
	         0,
	         0},
		// Just past the strings block, inside the tree.
		{"name-offset-past-the-strings",
	         {B, 0, P, 4, 11, X, E, END},
	         none,
	         FDT_MALFORMED,
	         "a property name outside the strings block",
	         48,
	         11},
		// An offset and a length whose 32-bit sum wraps below the
	        // block's size.
		{"value-length-wraps",
	         {B, 0, P, 0xfffffff8, 0, E, END},
	         none,
	         FDT_MALFORMED,
	         "a property's value runs past the structure block",
	         48,
	         0xfffffff8},
		// The terminating entry is the one of size 0, whatever its
	        // address: an address 0 ends nothing, a size 0 ends the block.
		{"reservation-at-0-unterminated",
	         {B, 0, E, END},
	         {0, 0, 0, 0x1000},
	         FDT_MALFORMED,
	         "the memory reservation block has no terminating entry",
	         40 + 16 + 11,
	         0},
		{"reservation-terminated-at-an-address",
	         {B, 0, E, END},
	         {0, 0x1000, 0, 0},
	         FDT_FOUND,
	         nullptr,
	         0,
	         0},
	};
	for (const auto &c : cases) {
		std::vector<unsigned char> tree =
			small_tree(c.structure, names, c.reservations);
		const unsigned char *b = at.place(tree);
		struct fdt t;
		fdt_problem why{};
		int st = counted("fdt_open", c.name, tree.size(), [&] {
			return fdt_open(&t, b, tree.size(), &why);
		});
		if (st != c.status ||
		    (st == FDT_MALFORMED &&
		     (std::strcmp(why.what, c.what) != 0 ||
		      why.offset != c.offset ||
		      (why.valued && why.value != c.value)))) {
			std::printf("FAIL  %s: status %d (%s, at offset 0x%x, "
			            "value 0x%x), not %d (%s, at 0x%x, 0x%x)\n",
			            c.name, st, why.what ? why.what : "-",
			            why.offset, why.value, c.status,
			            c.what ? c.what : "-", c.offset, c.value);
			std::exit(1);
		}
	}
}

} // namespace

int
main(int argc, char **argv)
{
	static const uint32_t words[] = {0,          1,          2,
	                                 3,          4,          9,
	                                 0x7fffffff, 0x80000000, 0xfffffffc,
	                                 0xffffffff, 0xd00dfeed, 0x11};
	std::vector<std::vector<unsigned char>> seeds;
	for (int i = 1; i < argc; i++)
		for (auto &e :
		     std::filesystem::recursive_directory_iterator(argv[i])) {
			if (!e.is_regular_file())
				continue;
			std::ifstream f(e.path(), std::ios::binary);
			std::vector<unsigned char> b(
				(std::istreambuf_iterator<char>(f)),
				std::istreambuf_iterator<char>());
			if (!b.empty())
				seeds.push_back(b);
		}
	if (seeds.empty()) {
		std::printf("FAIL  no trees under the directories given\n");
		return 1;
	}
	// The small first: a walk that is slow on a large tree fails on a
	// small one of its shape before it gets there.
	std::stable_sort(seeds.begin(), seeds.end(),
	                 [](auto &a, auto &b) { return a.size() < b.size(); });

	Placed at(max_tree);
	check_cases(at);
	long walks = 0, found = 0, counts[5] = {0};
	uint32_t x = 2463534242u;
	for (auto &seed : seeds) {
		if (seed.size() > max_tree) {
			Placed big(seed.size());
			counts[walk(big, seed, "a large seed")]++;
			walks++;
			continue;
		}
		counts[walk(at, seed, "a seed")]++;
		walks++;
		for (int m = 0; m < mutations; m++) {
			std::vector<unsigned char> t = seed;
			for (uint32_t k = next(x) % 4 + 1; k > 0; k--) {
				uint32_t r = next(x),
					 at4 = next(x) % t.size() & ~3u;
				if (r % 3 == 0 && at4 + 4 <= t.size()) {
					uint32_t w = words[next(x) % 12];
					if (r % 2 == 0)
						w = static_cast<uint32_t>(
							    t.size()) +
						    r % 9 - 4;
					for (int i = 0; i < 4; i++)
						t[at4 + i] = static_cast<
							unsigned char>(
							w >> (24 - 8 * i));
				} else if (r % 3 == 1) {
					t[next(x) % t.size()] =
						static_cast<unsigned char>(r >>
					                                   8);
				} else if (t.size() > 1) {
					t.resize(next(x) % t.size() + 1);
				}
			}
			int st = walk(at, t, "a mutation");
			counts[st]++;
			found += st == FDT_FOUND;
			walks++;
		}
	}
	std::printf(
		"ok    %ld walks of %zu trees and their mutations, none read "
		"past a tree: %ld found the bootargs, %ld no tree, %ld "
		"malformed, %ld no node, %ld no property; the most reads of "
		"a tree by one call: %llu, of one of %zu bytes\n",
		walks, seeds.size(), found, counts[FDT_NO_TREE],
		counts[FDT_MALFORMED], counts[FDT_NO_NODE], counts[FDT_NO_PROP],
		static_cast<unsigned long long>(most_spans), most_spans_size);
	return 0;
}
