#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each and prints, per target, the executions and the findings.
#   fuzz/run.sh BUILD_DIR SECONDS
# Each target starts from its seeds (fuzz/corpus/<target>/ and the tree's own files of its kind) and
# keeps what it learns in BUILD_DIR/fuzz-work/<target>/corpus, so later runs start further on. A
# finding (crash, leak, time-out, memory blow-up) is kept as BUILD_DIR/fuzz-work/<target>/crash-...;
# rerun it with `BUILD_DIR/fuzz/<target> FILE`. Exit status 1 when any target found something.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR SECONDS}" && pwd)"
seconds="${2:?usage: run.sh BUILD_DIR SECONDS}"

# The seed files of each target, beyond fuzz/corpus/<target>/.
seeds() {
  case "$1" in
    vehicle_fuzz) find "$root/content/vehicles" -name '*.json' ! -name catalogue.json ;;
    catalogue_fuzz) echo "$root/content/vehicles/catalogue.json" ;;
    level_fuzz) find "$root/content/levels" -name '*.json' ;;
    script_fuzz) find "$root/tests/scenarios" -name '*.script' ;;
  esac
}

targets=(nrbf_fuzz prefs_fuzz desktop_settings_fuzz vehicle_fuzz catalogue_fuzz level_fuzz script_fuzz
  promo_document_fuzz picture_fuzz)
failed=0
printf '%-24s %12s %9s  %s\n' target executions findings "kept as"
for t in "${targets[@]}"; do
  bin="$build/fuzz/$t"
  work="$build/fuzz-work/$t"
  if [ ! -x "$bin" ]; then
    printf '%-24s %12s %9s  %s\n' "$t" - - "not built"
    failed=1
    continue
  fi
  mkdir -p "$work/corpus" "$work/seeds"
  rm -f "$work"/seeds/*
  [ -d "$root/fuzz/corpus/${t%_fuzz}" ] && cp "$root/fuzz/corpus/${t%_fuzz}"/* "$work/seeds/" 2>/dev/null
  seeds "$t" | while read -r f; do cp "$f" "$work/seeds/$(echo "${f#$root/}" | tr / _)"; done
  before=$(ls "$work" | grep -cE '^(crash|leak|timeout|oom|slow-unit)-')
  # The content loaders look for the vehicle files beside the catalogue in the tree's content.
  STUNTDRIVE_CONTENT="$root/content" "$bin" "$work/corpus" "$work/seeds" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/" \
    >"$work/last.log" 2>&1
  status=$?
  runs=$(grep -m1 'stat::number_of_executed_units' "$work/last.log" | awk '{print $2}')
  after=$(ls "$work" | grep -cE '^(crash|leak|timeout|oom|slow-unit)-')
  found=$((after - before))
  if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi  # stopped for a reason it kept no file of
  kept=""
  if [ "$found" -gt 0 ]; then
    failed=1
    kept="$(ls -t "$work" | grep -m1 -E '^(crash|leak|timeout|oom|slow-unit)-' || echo "see $work/last.log")"
    kept="$work/$kept"
  fi
  printf '%-24s %12s %9s  %s\n' "$t" "${runs:-?}" "$found" "$kept"
done
exit "$failed"
