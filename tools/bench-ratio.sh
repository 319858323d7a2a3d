#!/bin/sh
# The level-run frame against Bullet's own step, counted in instructions (callgrind), which unlike
# wall-clock time does not move with the machine's load.
#
#   sh tools/bench-ratio.sh [MODE LEVEL]   (default: 0 3, KORVEX level 3; also measured: 0 19)
set -eu
mode=${1:-0}
level=${2:-3}
bin=${BENCH:-build/bench/bench_level_run}
command -v valgrind >/dev/null || { echo "bench-ratio: needs valgrind" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out" "$out.txt"' EXIT INT TERM
valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=engine::Engine::Tick(double)" \
  --callgrind-out-file="$out" "$bin" "--benchmark_filter=Ratio/mode:$mode/level:$level/" >/dev/null 2>&1
callgrind_annotate --inclusive=yes "$out" >"$out.txt" 2>/dev/null
count() { grep -F "$1" "$out.txt" | head -1 | awk '{gsub(",", "", $1); print $1}'; }
frame=$(count 'engine::Engine::Tick(double) [')
bullet=$(count 'internalSingleStepSimulation')
frames=1400  # 150 warm-up frames and 1250 measured ones, all inside Tick
awk -v f="$frame" -v b="$bullet" -v n="$frames" \
  'BEGIN { printf "frame %.1fk instructions, Bullet %.1fk, ratio %.2f\n", f / n / 1000, b / n / 1000, f / b }'
