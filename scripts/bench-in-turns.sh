#!/usr/bin/env bash
# Compares one benchmark program of two builds by running them in turns, ROUNDS times each, and
# prints the best and the median CPU time of every benchmark for each build.
#
#   bash scripts/bench-in-turns.sh BEFORE_BUILD AFTER_BUILD BENCH [ROUNDS] [FILTER]
#   bash scripts/bench-in-turns.sh ../old/build-bench build-bench BatchBench 5
#
# On a shared or virtual machine the speed of the processor drifts by a third over minutes;
# runs taken in turns see the same drift, where one run of each taken one after the other may
# not. Build both with the same options, e.g.
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#       -DRORUV_BUILD_BENCH=ON -DRORUV_BUILD_UI=OFF -DRORUV_BUILD_TESTS=OFF
set -euo pipefail

if [[ $# -lt 3 ]]; then
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
before=$1/bench/$3
after=$2/bench/$3
rounds=${4:-5}
filter=${5:-.}
for program in "$before" "$after"; do
    [[ -x $program ]] || { echo "no benchmark program $program" >&2; exit 1; }
done

for ((round = 0; round < rounds; ++round)); do
    for side in before after; do
        program=$before
        [[ $side == after ]] && program=$after
        # CSV: name,iterations,real_time,cpu_time,time_unit,...
        "$program" --benchmark_filter="$filter" --benchmark_min_time=0.5 \
            --benchmark_format=csv 2>/dev/null |
            awk -F, -v side="$side" '$1 ~ /^"BM_/ { gsub(/"/, "", $1); print $1, side, $4, $5 }'
    done
done | sort -k1,1 -k2,2r -k3,3g | awk '
    function report() {
        if (count == 0) return
        printf "%-58s %-6s best %9.3f  median %9.3f %s\n", name, side, times[1],
               count % 2 ? times[(count + 1) / 2] : (times[count / 2] + times[count / 2 + 1]) / 2,
               unit
    }
    $1 != name || $2 != side { report(); name = $1; side = $2; count = 0 }
    { times[++count] = $3; unit = $4 }
    END { report() }'
