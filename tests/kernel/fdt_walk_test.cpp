// fdt_walk_test.cpp - the tree walk on the target: mutated trees, guard page
// SPDX-License-Identifier: MIT

// fdt_walk_test DIR...: walks every tree under each DIR, then many
// mutations of each tree of up to 16 KiB (words set to the values that
// wrap or end things, bytes changed, the tree cut short), each placed
// read-only so that its last byte is the last before a page that faults.
// Built for the target, it runs the walk where sums of 32-bit addresses
// wrap; a read past the tree faults, and a value outside it fails the
// run, as does a call that reads the tree more than FDT_SPANS_MAX times.
// The children of /cpus are walked too, each call of fdt_next_child()
// moving its cursor on, and so are the reservations; the size the header
// claims (fdt_claimed()) is read of every tree, and is the size of one
// opened.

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
