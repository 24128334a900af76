// strsep_concurrency_test.cpp - many threads, one shared delimiter list
// SPDX-License-Identifier: MIT

#include <zenkns.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "replay.h"

namespace {

constexpr int kThreads = 16;
constexpr int kStringsPerThread = 2000;

// The one list every thread reads.
const char kShared[] = ",; =\x80";

// A string of up to 24 bytes from a small generator seeded per thread.
std::string
make(uint32_t &state)
{
	static const char bytes[] = "ab,; =\x80\xFFxy";
	state = state * 1103515245u + 12345u;
	size_t len = (state >> 16) % 25;
	std::string s;
	for (size_t i = 0; i < len; i++) {
		state = state * 1103515245u + 12345u;
		s += bytes[(state >> 16) % (sizeof bytes - 1)];
	}
	return s;
}

// Tokenizes its strings; returns the first wrong call, or "" if none.
std::string
work(uint32_t seed, long *calls)
{
	for (int i = 0; i < kStringsPerThread; i++) {
		std::string s = make(seed);
		std::string buf = s + '\0';
		model::Replay r = model::replay(&buf[0], kShared, s, kShared);
		*calls += r.calls;
		if (!r.diff.empty())
			return "string " + std::to_string(i) + ": " + r.diff;
	}
	return "";
}

TEST(Concurrency, ThreadsShareOneList)
{
	std::vector<std::thread> threads;
	std::vector<std::string> bad(kThreads);
	std::vector<long> calls(kThreads);

	for (int t = 0; t < kThreads; t++)
		threads.emplace_back([t, &bad, &calls] {
			bad[static_cast<size_t>(t)] =
				work(static_cast<uint32_t>(t) + 1,
			             &calls[static_cast<size_t>(t)]);
		});
	for (std::thread &t : threads)
		t.join();

	long total = 0;
	for (int t = 0; t < kThreads; t++) {
		EXPECT_EQ(bad[static_cast<size_t>(t)], "") << "thread " << t;
		total += calls[static_cast<size_t>(t)];
	}
	std::printf("concurrency: %d threads, %ld calls checked\n", kThreads,
	            total);
}

} // namespace
