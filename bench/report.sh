#!/usr/bin/env bash
# report.sh - regenerate doc/performance.md and its figures: ppc32 counts for both compilers, host timings, the plot
# SPDX-License-Identifier: MIT

#
# report.sh [--page]   (--page: only rewrite doc/performance.md from the
#                       figures already in doc/perf/)

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
page_only=0
case ${1-} in
--page) page_only=1 ;;
-h | --help) echo "usage: report.sh [--page]"; exit 0 ;;
"") ;;
*) echo "usage: report.sh [--page]" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "usage: report.sh [--page]" >&2; exit 2; }
if [ $page_only -eq 0 ]; then
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES clang:clang libbenchmark-dev:/usr/include/benchmark/benchmark.h \
	gnuplot-nox:gnuplot util-linux:taskset
. tools/lib.sh
tree_lock

for p in ppc32 ppc32-clang; do
	cmake --preset "$p" >/dev/null
	cmake --build --preset "$p" --target zenkns_count | grep -v '^\[' >"doc/perf/$p-counts.txt"
done
cat doc/perf/ppc32-counts.txt

cmake --preset host >/dev/null
cmake --build --preset host --target zenkns_strsep_bench
grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //' >doc/perf/host-cpu.txt
cpu=$(cat doc/perf/host-cpu.txt)
taskset -c 1 build/host/bench/strsep_bench \
	--benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
	--benchmark_context=cpu="$cpu" \
	--benchmark_out=doc/perf/host-bench.csv --benchmark_out_format=csv |
	tee doc/perf/host-bench.txt
# "workload approach ns_per_token" from the medians, for the plot and table.
awk -F, '$1 ~ /_median"?$/ {
	name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
	split(name, p, "/"); w = substr(name, length(p[1]) + 2)
	print w, p[1], $NF * 1e9 }' doc/perf/host-bench.csv >doc/perf/host.tsv

gnuplot -e "data='doc/perf/host.tsv'; out='doc/performance.png'" bench/plot.gp
fi
cpu=$(cat doc/perf/host-cpu.txt)

# The tables of the page, from the files just written.
gcc=doc/perf/ppc32-counts.txt clang=doc/perf/ppc32-clang-counts.txt
workloads=$(awk 'NR == FNR { if (FNR > 1 && NF == 5) c[$1] = $5; next }
	FNR > 1 && NF == 5 { printf "| `%s` | %d | %d | %d | %d | %d |\n", $1, $2, $3, $4, $5, c[$1] }' "$clang" "$gcc")
fit() { awk -v k="$1" 'index($0, k) == 1 { print $(NF - 1) }' "$2"; }
fitrow() { printf '| %s | %s | %s |\n' "$1" "$(fit "$2" "$gcc")" "$(fit "$2" "$clang")"; }
figures=$(
	fitrow "per call (instructions)" "per call"
	fitrow "per scanned byte" "per byte"
	fitrow "per byte comparison" "per comparison"
	fitrow "worst residual of the fit" "worst residual"
	printf '| a call with a null cursor | %s | %s |\n' \
		"$(awk '/^null cursor/ { print $3 }' "$gcc")" "$(awk '/^null cursor/ { print $3 }' "$clang")"
	printf '| code, all text sections (bytes) | %s | %s |\n' \
		"$(awk '/^code/ { print $2 }' "$gcc")" "$(awk '/^code/ { print $2 }' "$clang")")
limits=$(awk '/^[0-9]/ { printf "%s per call, %s per byte, %s per comparison and %s bytes of code", $1, $2, $3, $4 }' bench/count/limits)
host=$(awk '{ if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } ns[$1, $2] = $3 }
	function cell(v) { return v == "" ? "-" : sprintf("%.2f", v) }
	function ratio(w, a) { return ns[w, a] == "" ? "-" : sprintf("%.2f", ns[w, "unit"] / ns[w, a]) }
	END { for (i = 1; i <= n; i++) { w = order[i]
		printf "| `%s` | %s | %s | %s | %s | %s | %s | %s |\n", w,
			cell(ns[w, "unit"]), cell(ns[w, "strcspn"]), cell(ns[w, "table"]), cell(ns[w, "memchr"]),
			ratio(w, "strcspn"), ratio(w, "table"), ratio(w, "memchr") } }' doc/perf/host.tsv)

awk -v w="$workloads" -v f="$figures" -v l="$limits" -v h="$host" -v c="$cpu" '
	/^@WORKLOADS@$/ { print w; next }
	/^@FIT@$/ { print f; next }
	/^@HOST@$/ { print h; next }
	{ gsub(/@LIMITS@/, l); gsub(/@CPU@/, c); print }' bench/performance.md.in >doc/performance.md
echo "== wrote doc/performance.md, doc/perf/*, doc/performance.png"
