// strsep_bench.cpp - the unit against the usual splitters, in ns per token
// SPDX-License-Identifier: MIT

// Four ways to split a string in place, the same contract for each:
//   unit     zenkns_strsep from libzenkns.a (two nested byte loops)
//   strcspn  each token's end found with the C library's strcspn
//   table    a 256-bit membership table built on every call, then one loop
//   memchr   memchr for the one delimiter, given the length: the speed of
//            light, for single-delimiter workloads only
//
// strsep_bench [benchmark flags]: Google Benchmark's own output, each run
// named approach/workload with its time_per_token counter (seconds; report.sh
// shows ns); bench/report.sh asks for CSV and makes the table and the plot from
// it.

#include <zenkns.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../workloads.h"

extern "C" void
zenkns_kern_assert(const char *fmt, ...)
{
	std::fprintf(stderr, "unexpected report: %s\n", fmt);
	std::abort();
}

namespace {

// Ends the token at e: the tail of every splitter.
inline char *
finish(char **sp, char *s, char *e)
{
	if (*e != '\0') {
		*e = '\0';
		*sp = e + 1;
	} else {
		*sp = nullptr;
	}
	return s;
}

char *
sep_strcspn(char **sp, const char *delim, const char *)
{
	char *s = *sp;
	if (s == nullptr)
		return nullptr;
	return finish(sp, s, s + std::strcspn(s, delim));
}

char *
sep_table(char **sp, const char *delim, const char *)
{
	char *s = *sp;
	if (s == nullptr)
		return nullptr;
	uint32_t set[8] = {1}; // the terminator ends every token
	for (const char *p = delim; *p != '\0'; p++) {
		unsigned char c = static_cast<unsigned char>(*p);
		set[c >> 5] |= 1u << (c & 31);
	}
	char *e = s;
	for (;;) {
		unsigned char c = static_cast<unsigned char>(*e);
		if ((set[c >> 5] >> (c & 31)) & 1)
			break;
		e++;
	}
	return finish(sp, s, e);
}

// end: the string's terminator, known to the caller.
char *
sep_memchr(char **sp, const char *delim, const char *end)
{
	char *s = *sp;
	if (s == nullptr)
		return nullptr;
	void *e = std::memchr(s, delim[0], static_cast<size_t>(end - s));
	return finish(sp, s,
	              e != nullptr ? static_cast<char *>(e) : s + (end - s));
}

char *
sep_unit(char **sp, const char *delim, const char *)
{
	return zenkns_strsep(sp, delim);
}

using Splitter = char *(*)(char **, const char *, const char *);

struct Workload {
	std::string name;
	std::string str;
	std::string delim;
};

std::string
repeat_to(const std::string &unit, size_t len)
{
	std::string s;
	while (s.size() < len)
		s += unit;
	return s;
}

std::vector<Workload>
all_workloads()
{
	std::vector<Workload> w;
	for (const workload &x : workloads)
		w.push_back({x.name,
		             x.str != nullptr ? x.str
		                              : std::string(WORKLOAD_BIG, 'x'),
		             x.delim});
	// Token length against cost: about 4 KiB of tokens of one length.
	for (size_t len = 1; len <= 4096; len *= 16) {
		for (const char *d : {",", WORKLOAD_LIST8}) {
			std::string one = std::string(len, 'x') + d[0];
			std::string s = repeat_to(one, 4096);
			s.pop_back();
			w.push_back({"sweep-list" +
			                     std::to_string(std::strlen(d)) +
			                     "/" + std::to_string(len),
			             s, d});
		}
	}
	return w;
}

// Tokenizes copies of the workload's string laid out in an arena; refills
// the arena, with the timer stopped, when all copies are used.
void
run(benchmark::State &state, const Workload *w, Splitter split)
{
	const size_t n = w->str.size() + 1;
	const size_t copies = std::max<size_t>(1, (1u << 20) / n);
	std::vector<char> arena(copies * n);
	size_t next = copies;
	int64_t tokens = 0;

	for (auto _ : state) {
		if (next == copies) {
			state.PauseTiming();
			for (size_t i = 0; i < copies; i++)
				std::memcpy(&arena[i * n], w->str.c_str(), n);
			next = 0;
			state.ResumeTiming();
		}
		char *buf = &arena[next * n];
		const char *end = buf + n - 1;
		char *cur = buf;
		char *tok;
		while ((tok = split(&cur, w->delim.c_str(), end)) != nullptr) {
			benchmark::DoNotOptimize(tok);
			tokens++;
		}
		next++;
	}
	// Seconds per token: shown with its unit (25.1ns), and in seconds in
	// the CSV.
	state.counters["time_per_token"] = benchmark::Counter(
		static_cast<double>(tokens),
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

int
main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);

	static const std::vector<Workload> ws = all_workloads();
	const std::pair<const char *, Splitter> approaches[] = {
		{"unit", sep_unit},
		{"strcspn", sep_strcspn},
		{"table", sep_table},
		{"memchr", sep_memchr},
	};
	for (const Workload &w : ws) {
		for (const auto &a : approaches) {
			if (a.second == sep_memchr && w.delim.size() != 1)
				continue;
			benchmark::RegisterBenchmark(
				(std::string(a.first) + "/" + w.name).c_str(),
				run, &w, a.second);
		}
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
