# plot.gp - host ns per token against token length, from strsep_bench --summary
# SPDX-License-Identifier: MIT
#
# gnuplot -e "data='doc/perf/host.tsv'; out='doc/performance.png'" bench/plot.gp

set terminal pngcairo size 1100,480 font "DejaVu Sans,10"
set output out
set multiplot layout 1,2 title "ns per token against token length, about 4 KiB of tokens (host)"
set logscale xy 2
set xlabel "token length (bytes)"
set ylabel "ns per token"
set grid
set key top left
set format y "%g"

# Rows "sweep-listN/LEN approach ns" of one list length and approach.
series(n, a) = sprintf("< awk '$1 ~ /^sweep-list%d\\// && $2 == \"%s\" { split($1, p, \"/\"); print p[2], $3 }' %s", n, a, data)

set title "1-byte delimiter list"
plot series(1, "unit") with linespoints lw 2 title "unit (nested loops)", \
     series(1, "strcspn") with linespoints lw 2 title "strcspn", \
     series(1, "table") with linespoints lw 2 title "256-bit table", \
     series(1, "memchr") with linespoints dt 2 lw 1 title "memchr (bound)"

set title "8-byte delimiter list"
plot series(8, "unit") with linespoints lw 2 title "unit (nested loops)", \
     series(8, "strcspn") with linespoints lw 2 title "strcspn", \
     series(8, "table") with linespoints lw 2 title "256-bit table"
unset multiplot
