#!/usr/bin/env bash
# Times the tarn program on whole files against plain baselines in the same run and
# prints the ratios:
#   info    of a map file of 1,000,000 points, against a plain read and checksum of
#           the same bytes (into one fresh buffer, and streamed through a small one),
#           and its peak memory against the file size;
#   sort    --by 3X of 300,000 points, against a plain load and save (convert);
#   import  of 300,000 CSV rows, against ogr2ogr -f FlatGeobuf of the same file
#           (skipped when ogr2ogr is missing: bash scripts/deps --bench installs it);
#   cross   of a map of 1,000,000 points and 10,000 break lines along a 2 km
#           alignment, at 1 m (2,000 cross sections) and at 10 m (200), against the
#           load of the map alone (info): the cross sections per second of the 1,800
#           more, and what cutting adds to the load at both intervals.
# Every figure is the fastest of RUNS runs, the runs of a pair taken in turn; the
# files are read from the page cache (each is read once before timing).
#
# Usage: bench/end_to_end.sh [BUILD_DIR] [WORK_DIR]
#   BUILD_DIR  a build with tools/tarn and bench/bench_read_checksum
#              (default build/default)
#   WORK_DIR   where the files go (default: a new temporary folder, removed after)
# Environment: POINTS (1000000), ROWS (300000), RUNS (5).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
tarn="$build/tools/tarn"
plain="$build/bench/bench_read_checksum"
for program in "$tarn" "$plain"; do
    [ -x "$program" ] || { echo "missing $program: build the default preset first" >&2; exit 1; }
done
points="${POINTS:-1000000}"
rows="${ROWS:-300000}"
runs="${RUNS:-5}"
if [ -n "${2:-}" ]; then
    work="$2"
    mkdir -p "$work"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi

# Survey points: X, Y, Z, a code (T3) of 16, a number (T4) and two attributes.
make_csv() {
    awk -v n="$1" 'BEGIN {
        print "X,Y,Z,code,number,HEIGHT,CLASS"
        for (i = 1; i <= n; i++)
            printf "%.3f,%.3f,%.3f,%d,%d,%.3f,%s\n", 2000 + (i * 7919 % 100000) / 100.0,
                5000 + (i * 104729 % 100000) / 100.0, 100 + (i % 977) / 10.0, 100 + i % 16, i,
                1.5 + (i % 5) / 4.0, substr("ABCD", 1 + i % 4, 1)
    }' > "$2"
}

# A survey along a straight alignment from (2000, 5000) to (4000, 5000): $1 points
# within 60 of it, 10,000 break lines of 10 points (line numbers 1 to 10000) and the
# alignment itself (line number 100000, a point every 5 m).
make_site() {
    awk -v n="$1" 'BEGIN {
        print "X,Y,Z,line,code,number"
        for (i = 1; i <= n; i++)
            printf "%.3f,%.3f,%.3f,,GS,%d\n", 2000 + (i * 7919 % 200000) / 100.0,
                4940 + (i * 104729 % 120000) / 1000.0, 100 + (i % 977) / 100.0, i
        for (l = 1; l <= 10000; l++) {
            x = 2000 + (l * 7919 % 199000) / 100.0; y = 4940 + (l * 104729 % 120000) / 1000.0
            for (k = 0; k < 10; k++)
                printf "%.3f,%.3f,%.3f,%d,BRK,%d\n", x + 4 * k, y + ((k * l) % 7) - 3,
                    101 + k / 10.0, l, k + 1
        }
        for (k = 0; k <= 400; k++)
            printf "%.3f,5000.000,100.000,100000,RCL,%d\n", 2000 + 5 * k, k + 1
    }' > "$2"
}

# Wall time of one run of the command, in seconds.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}

# Fastest of the runs of two commands taken in turn; sets best_a and best_b.
# Usage: race "command a" "command b" (each a string for eval).
race() {
    best_a=1e9
    best_b=1e9
    local i t
    for ((i = 0; i < runs; i++)); do
        t=$(seconds eval "$1")
        best_a=$(awk -v a="$best_a" -v t="$t" 'BEGIN { print (t < a ? t : a) }')
        t=$(seconds eval "$2")
        best_b=$(awk -v a="$best_b" -v t="$t" 'BEGIN { print (t < a ? t : a) }')
    done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

peak_kib() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f "%M" "$@" 2>&1 > /dev/null | tail -1
    else
        echo 0
    fi
}

echo "making the files in $work ..." >&2
make_csv "$points" "$work/big.csv"
make_csv "$rows" "$work/rows.csv"
make_site "$points" "$work/site.csv"
"$tarn" import "$work/big.csv" "$work/big.xy"
"$tarn" import "$work/rows.csv" "$work/rows.xy"
"$tarn" import "$work/site.csv" "$work/site.xy"
cat "$work/big.xy" "$work/rows.xy" "$work/rows.csv" "$work/site.xy" > /dev/null
size=$(stat -c %s "$work/big.xy")

echo "tarn end to end ($(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg), fastest of $runs runs)"
printf '\n%s\n' "info of $points points ($((size / 1000000)) MB)"
race "$tarn info $work/big.xy" "$plain whole $work/big.xy"
info=$best_a whole=$best_b
race "$tarn info $work/big.xy" "$plain streamed $work/big.xy"
[ "$(awk -v a="$best_a" -v b="$info" 'BEGIN { print (a < b) }')" = 1 ] && info=$best_a
streamed=$best_b
printf '  tarn info                    %8.3f s\n' "$info"
printf '  read and checksum, whole     %8.3f s   tarn info at %s%% of its throughput\n' \
    "$whole" "$(awk -v a="$whole" -v b="$info" 'BEGIN { printf "%.0f", 100 * a / b }')"
printf '  read and checksum, streamed  %8.3f s   tarn info at %s%% of its throughput\n' \
    "$streamed" "$(awk -v a="$streamed" -v b="$info" 'BEGIN { printf "%.0f", 100 * a / b }')"
peak=$(peak_kib "$tarn" info "$work/big.xy")
if [ "$peak" != 0 ]; then
    printf '  peak memory                  %8d MB   %s x the file size\n' $((peak * 1024 / 1000000)) \
        "$(ratio $((peak * 1024)) "$size")"
fi

printf '\n%s\n' "sort --by 3X of $rows points"
race "$tarn sort $work/rows.xy $work/sorted.xy --by 3X" "$tarn convert $work/rows.xy $work/converted.xy"
printf '  tarn sort                    %8.3f s\n' "$best_a"
printf '  tarn convert (load and save) %8.3f s   sort takes %s x, adds %s x of it\n' "$best_b" \
    "$(ratio "$best_a" "$best_b")" \
    "$(awk -v a="$best_a" -v b="$best_b" 'BEGIN { printf "%.2f", (a - b) / b }')"

printf '\n%s\n' "import of $rows CSV rows"
if command -v ogr2ogr > /dev/null; then
    race "$tarn import $work/rows.csv $work/imported.xy" \
        "rm -f $work/rows.fgb && ogr2ogr -f FlatGeobuf $work/rows.fgb $work/rows.csv -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y -oo Z_POSSIBLE_NAMES=Z"
    printf '  tarn import                  %8.3f s\n' "$best_a"
    printf '  ogr2ogr -f FlatGeobuf        %8.3f s   tarn import %s x as fast\n' "$best_b" \
        "$(ratio "$best_b" "$best_a")"
else
    best_a=$(seconds "$tarn" import "$work/rows.csv" "$work/imported.xy")
    printf '  tarn import                  %8.3f s   (no ogr2ogr: bash scripts/deps --bench)\n' \
        "$best_a"
fi

printf '\n%s\n' "cross of $points points and 10,000 break lines along 2 km"
cross="$tarn cross $work/site.xy $work/site.cs --alignment 100000 --left 30 --right 30"
race "$cross --interval 1" "$tarn info $work/site.xy"
fine=$best_a load=$best_b
race "$cross --interval 10" "$tarn info $work/site.xy"
coarse=$best_a
[ "$(awk -v a="$best_b" -v b="$load" 'BEGIN { print (a < b) }')" = 1 ] && load=$best_b
printf '  tarn cross at 1 m (2,000)    %8.3f s   %s cross sections per second (the 1,800 more)\n' \
    "$fine" "$(awk -v a="$fine" -v b="$coarse" 'BEGIN { printf "%.0f", (a > b ? 1800 / (a - b) : 0) }')"
printf '  tarn cross at 10 m (200)     %8.3f s\n' "$coarse"
printf '  tarn info (the load)         %8.3f s   cross adds %s x and %s x of it\n' "$load" \
    "$(awk -v a="$fine" -v b="$load" 'BEGIN { printf "%.2f", (a - b) / b }')" \
    "$(awk -v a="$coarse" -v b="$load" 'BEGIN { printf "%.2f", (a - b) / b }')"
