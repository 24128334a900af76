#!/usr/bin/env bash
# report.sh - regenerate the figures of doc/performance.md: ppc32 counts, host timings, the plot
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES libbenchmark-dev gnuplot-nox

cmake --preset ppc32 >/dev/null
cmake --build --preset ppc32 --target count | grep -v '^\[' |
	tee doc/perf/ppc32-counts.txt

cmake --preset host >/dev/null
cmake --build --preset host --target strsep_bench
taskset -c 1 build/host/bench/strsep_bench --summary=doc/perf/host.tsv \
	--benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
	--benchmark_context=cpu="$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')" |
	tee doc/perf/host-bench.txt

gnuplot -e "data='doc/perf/host.tsv'; out='doc/performance.png'" bench/plot.gp
echo "== wrote doc/perf/ppc32-counts.txt doc/perf/host-bench.txt doc/perf/host.tsv doc/performance.png"
