#!/usr/bin/env bash
# Runs every benchmark against an existing build and prints one table: what was measured, the
# figure, the peer it is compared with in the same run, the ratio, the target and whether it
# was met. Builds nothing (the CMake target bench builds what is needed, then runs this).
#
# Usage: run-all.sh <build dir> [--quick] [benchmark ...]
#   benchmarks: startup builder dictionary polling compare-array long-run wire cyclic (all when none named)
#   --quick     the long run for 1 minute instead of 10, to try it out; its row says so
# The wire and cyclic benchmarks run inside scripts/with-virtual-wire.sh, which needs root (and the build
# in build/ of the source tree, where that script looks for the modules and the master).
# Starts Xvfb when DISPLAY is unset. Each benchmark prints its rows on stdout as
# BENCH<tab>measured<tab>figure<tab>peer<tab>peer figure<tab>ratio<tab>target<tab>met and its
# detail on stderr, which is passed through. Exit status: 0 all targets met, 1 some not met,
# 2 a benchmark failed to run.
set -uo pipefail

usage() { echo "usage: $0 <build dir> [--quick] [startup|builder|dictionary|polling|compare-array|long-run|wire|cyclic ...]" >&2; exit 2; }
[ $# -ge 1 ] && [ -d "$1" ] || usage
build=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
quick=""
selected=()
for arg in "$@"; do
  case $arg in
    --quick) quick="--quick" ;;
    startup | builder | dictionary | polling | compare-array | long-run | wire | cyclic) selected+=("$arg") ;;
    *) usage ;;
  esac
done
[ ${#selected[@]} -gt 0 ] || selected=(startup builder dictionary polling compare-array long-run wire cyclic)

scratch=$(mktemp -d /tmp/bench-run-XXXXXX)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
# The wire benchmark's modules keep what they store here, not in build/run.
mkdir "$scratch/wire-modules"

if [ -z "${DISPLAY:-}" ]; then
  # -displayfd: Xvfb picks a free display number and writes it once it accepts connections.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
  export DISPLAY=":$(head -1 "$scratch/display")"
fi
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

# name, rough duration, command
describe() {
  case $1 in
    startup) echo "about 40 s|$source_dir/bench/startup/startup-bench.sh $build" ;;
    builder) echo "about 30 s|$build/bench/builder/builder_bench $build/run/build-netinfo $source_dir/esi" ;;
    dictionary) echo "about 1 min|$build/bench/dictionary/sdo_list_bench $build/run" ;;
    polling) echo "about 3 min|$build/bench/polling/sdo_poll_bench" ;;
    compare-array) echo "about 15 s|$build/bench/comparearray/compare_array_bench" ;;
    long-run) [ -n "$quick" ] && echo "about 1 min|$build/bench/longrun/long_run_bench --quick" ||
      echo "about 11 min|$build/bench/longrun/long_run_bench" ;;
    wire) echo "about 10 s|$source_dir/scripts/with-virtual-wire.sh --folder $scratch/wire-modules $build/bench/wire/wire_bench" ;;
    cyclic) echo "about 1 min|$source_dir/scripts/with-virtual-wire.sh --folder $scratch/wire-modules $build/bench/wire/cyclic_task_bench" ;;
  esac
}

rows="$scratch/rows"
: >"$rows"
failed=0
for name in "${selected[@]}"; do
  IFS='|' read -r duration command < <(describe "$name")
  program=${command%% *}
  echo "== $name ($duration)" >&2
  if [ ! -x "$program" ]; then
    printf 'BENCH\t%s\tnot built: %s\t-\t-\t-\t-\tFAILED\n' "$name" "$program" >>"$rows"
    failed=1
    continue
  fi
  $command >"$scratch/out"
  status=$?
  grep -a '^BENCH	' "$scratch/out" >>"$rows"
  if [ $status -ne 0 ] || ! grep -q '^BENCH	' "$scratch/out"; then
    printf 'BENCH\t%s\tdid not finish (exit status %d)\t-\t-\t-\t-\tFAILED\n' "$name" "$status" >>"$rows"
    failed=1
  fi
done

# One Markdown table, padded so that it also reads well in a terminal.
echo
awk -F'\t' '
  { n++
    cell[n, 1] = $2; cell[n, 2] = $3
    cell[n, 3] = ($4 == "-") ? "-" : $4 ": " $5
    cell[n, 4] = $6; cell[n, 5] = $7; cell[n, 6] = $8 }
  function padded(text, width) { return sprintf("%-" width "s", text) }
  END {
    split("measured|figure|peer|ratio|target|met", heading, "|")
    for (c = 1; c <= 6; c++) { cell[0, c] = heading[c]; width[c] = length(heading[c]) }
    for (r = 1; r <= n; r++) for (c = 1; c <= 6; c++) if (length(cell[r, c]) > width[c]) width[c] = length(cell[r, c])
    for (r = 0; r <= n; r++) {
      line = "|"
      for (c = 1; c <= 6; c++) line = line " " padded(cell[r, c], width[c]) " |"
      print line
      if (r > 0) continue
      line = "|"
      for (c = 1; c <= 6; c++) { dashes = padded("", width[c] + 2); gsub(/ /, "-", dashes); line = line dashes "|" }
      print line
    }
  }' "$rows"

[ $failed -ne 0 ] && exit 2
grep -q '	NOT met$' "$rows" && exit 1
exit 0
