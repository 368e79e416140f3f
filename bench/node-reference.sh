#!/usr/bin/env bash
# The yardstick beside BatchBench: the most used Node library for the KASI lunar calendar
# (korean-lunar-calendar, from the npm registry) given BatchBench's 620,000 dates, read line by
# line from the same text and answered into one text in roruv's form; then, in the same run, the
# whole `roruv to-lunar -` and `roruv to-solar -` process of each BUILD on the same files, output
# to /dev/null. Prints the best CPU time (user + system) of ROUNDS runs for each direction, and
# for roruv also the best wall time and how many times faster than the library it is.
#
#   bash bench/node-reference.sh ROUNDS BUILD [BUILD...]
#   bash bench/node-reference.sh 5 build-bench
#
# Each BUILD is a build tree with bin/roruv; the first writes the lunar input from the solar one
# as BatchBench makes it. The library covers solar 1000-02-13 to 2050-12-31: the dates after it
# (about a fifth) it refuses at once, each answered with an error line.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    sed -n "8p" "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
rounds=$1
roruv=$(realpath "$2/bin/roruv")
programs=()
for build in "${@:2}"; do
    programs+=("$(realpath "$build/bin/roruv")")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm install --silent --no-audit --no-fund korean-lunar-calendar@0.4.0 >/dev/null

cat >dates.mjs <<'EOF'
// Every solar day of the converter's range, 620,000 of them taken with a stride of 7,919 days,
// as BatchBench takes them.
const days = [];
for (let t = Date.UTC(1881, 0, 30); t <= Date.UTC(2101, 0, 28); t += 86400000)
    days.push(new Date(t).toISOString().slice(0, 10));
let lines = "";
for (let i = 0, at = 0; i < 620000; ++i, at = (at + 7919) % days.length)
    lines += days[at] + "\n";
process.stdout.write(lines);
EOF

cat >convert.mjs <<'EOF'
import { readFileSync } from "node:fs";
import KoreanLunarCalendar from "korean-lunar-calendar";

const [file, direction, rounds] = process.argv.slice(2);
const text = readFileSync(file, "utf8");
const pad = (n, width) => String(n).padStart(width, "0");
const convert = () => {
    const calendar = new KoreanLunarCalendar();
    const out = [];
    for (const line of text.split("\n")) {
        if (line === "") continue;
        const [y, m, d] = line.slice(0, 10).split("-").map(Number);
        if (direction === "to-lunar") {
            if (!calendar.setSolarDate(y, m, d)) { out.push("error"); continue; }
            const l = calendar.getLunarCalendar();
            out.push(`${pad(l.year, 4)}-${pad(l.month, 2)}-${pad(l.day, 2)}${l.intercalation ? " (윤)" : ""}`);
        } else {
            if (!calendar.setLunarDate(y, m, d, line.endsWith("(윤)"))) { out.push("error"); continue; }
            const s = calendar.getSolarCalendar();
            out.push(`${pad(s.year, 4)}-${pad(s.month, 2)}-${pad(s.day, 2)}`);
        }
    }
    return out.join("\n") + "\n";
};
let best = Infinity, answers = "";
for (let r = 0; r < Number(rounds); ++r) {
    const before = process.cpuUsage();
    answers = convert();
    const used = process.cpuUsage(before);
    best = Math.min(best, (used.user + used.system) / 1000);
}
const refused = answers.split("\n").filter((a) => a === "error").length;
console.log(`node korean-lunar-calendar ${direction}: best ${best.toFixed(1)} ms CPU, ` +
            `${refused} of 620000 refused`);
EOF

cat >roruv.py <<'EOF'
# The whole roruv process as a user runs it on the same file: the best CPU time (user + system,
# the kernel's account of the finished child) and the best wall time of the rounds.
import resource, subprocess, sys, time

roruv, direction, name, rounds, node_ms = sys.argv[1:6]
best_cpu = best_wall = float("inf")
for _ in range(int(rounds)):
    with open(name, "rb") as source:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run([roruv, direction, "-"], stdin=source, stdout=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    best_cpu = min(best_cpu, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    best_wall = min(best_wall, wall)
print(f"{roruv} {direction}: best {best_cpu * 1000:.1f} ms CPU, "
      f"{float(node_ms) / (best_cpu * 1000):.0f} times faster; best {best_wall * 1000:.1f} ms wall")
EOF

node dates.mjs >solar.txt
"$roruv" to-lunar - <solar.txt >lunar.txt
for direction in to-lunar to-solar; do
    input=solar.txt
    [[ $direction == to-solar ]] && input=lunar.txt
    node convert.mjs "$input" "$direction" "$rounds" | tee "node-$direction.txt"
    node_ms=$(sed 's/.*best \([0-9.]*\) ms.*/\1/' "node-$direction.txt")
    for program in "${programs[@]}"; do
        python3 roruv.py "$program" "$direction" "$input" "$rounds" "$node_ms"
    done
done
