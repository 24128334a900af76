// strsep_bench.cpp - the unit against the usual splitters, in ns per token
// SPDX-License-Identifier: MIT

// Four ways to split a string in place, the same contract for each:
//   unit     zenkns_strsep from libkern.a (two nested byte loops)
//   strcspn  each token's end found with the C library's strcspn
//   table    a 256-bit membership table built on every call, then one loop
//   memchr   memchr for the one delimiter, given the length: the speed of
//            light, for single-delimiter workloads only
//
// strsep_bench [benchmark flags] [--summary=FILE]
// prints Google Benchmark's table, then ns per token for every workload and
// approach and the unit's time over each alternative's; --summary also
// writes the figures as "workload approach ns_per_token" lines, for the plot.

#include <libkern.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
	for (size_t len = 1; len <= 4096; len *= 4) {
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
	state.counters["ns_per_token"] = benchmark::Counter(
		static_cast<double>(tokens) / 1e9,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Collects ns per token while the console reporter prints as usual.
class Collect : public benchmark::ConsoleReporter {
public:
	Collect() : ConsoleReporter(OO_Tabular)
	{
	}

	std::map<std::string, std::map<std::string, double>> figures;
	std::vector<std::string> order;

	void ReportRuns(const std::vector<Run> &runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run &r : runs) {
			// With repetitions, the median stands for the runs.
			bool median = r.run_type == Run::RT_Aggregate &&
			              r.aggregate_name == "median";
			if (r.run_type != Run::RT_Iteration && !median)
				continue;
			std::string name = r.run_name.function_name;
			size_t slash = name.find('/');
			std::string approach = name.substr(0, slash);
			std::string workload = name.substr(slash + 1);
			auto it = r.counters.find("ns_per_token");
			if (it == r.counters.end())
				continue;
			if (figures.find(workload) == figures.end())
				order.push_back(workload);
			figures[workload][approach] = it->second.value;
		}
	}
};

} // namespace

int
main(int argc, char **argv)
{
	std::string summary;
	std::vector<char *> args;
	for (int i = 0; i < argc; i++) {
		if (std::strncmp(argv[i], "--summary=", 10) == 0)
			summary = argv[i] + 10;
		else
			args.push_back(argv[i]);
	}
	int n = static_cast<int>(args.size());
	benchmark::Initialize(&n, args.data());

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

	Collect reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);

	// ns per token, then the unit's time over each alternative's: how many
	// times faster the alternative is.
	static const char *const names[] = {"unit", "strcspn", "table",
	                                    "memchr"};
	std::printf("\n%-17s %9s %9s %9s %9s  %8s %8s %8s\n", "ns per token",
	            "unit", "strcspn", "table", "memchr", "u/strcspn",
	            "u/table", "u/memchr");
	FILE *out =
		summary.empty() ? nullptr : std::fopen(summary.c_str(), "w");
	for (const std::string &w : reporter.order) {
		auto &f = reporter.figures[w];
		std::printf("%-17s", w.c_str());
		for (const char *a : names) {
			if (f.count(a) != 0)
				std::printf(" %9.2f", f[a]);
			else
				std::printf(" %9s", "-");
			if (out != nullptr && f.count(a) != 0)
				std::fprintf(out, "%s %s %.3f\n", w.c_str(), a,
				             f[a]);
		}
		std::printf(" ");
		for (size_t i = 1; i < 4; i++) {
			if (f.count(names[i]) != 0 && f.count("unit") != 0)
				std::printf(" %8.2f", f["unit"] / f[names[i]]);
			else
				std::printf(" %8s", "-");
		}
		std::printf("\n");
	}
	if (out != nullptr)
		std::fclose(out);
	benchmark::Shutdown();
	return 0;
}
