#!/usr/bin/env bash
# Start-up time from exec to the main window being mapped, for the utility and for a bare
# gtkmm window, side by side in one run; and the utility's peak RSS once it is up. Prints result
# rows for bench/run-all.sh on stdout, the single times on stderr.
# Usage: startup-bench.sh <build dir> [runs]   (needs xdotool; starts Xvfb when DISPLAY is unset)
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-15}

if [ -z "${DISPLAY:-}" ]; then
  Xvfb :97 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  export DISPLAY=:97
  sleep 1
fi
# The utility turns OpenGL off itself; the peer gets the same, so that only start-up work differs.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GDK_GL=disable

# Prints milliseconds from exec until a visible window of the class appears, then the
# process's peak resident set in kB; the process is then ended.
measure() {
  local class=$1 dir=$2; shift 2
  local start end pid rss
  start=$(date +%s%N)
  (cd "$dir" && exec "$@") >/dev/null 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --class "$class" >/dev/null
  end=$(date +%s%N)
  sleep 0.3
  rss=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

utility_times=() bare_times=() utility_rss=()
for _ in $(seq "$runs"); do
  read -r t rss < <(measure ecat-utility "$build/run" ./ecat-utility)
  utility_times+=("$t"); utility_rss+=("$rss")
  read -r t _ < <(measure bare-window "$build/bench/startup" ./bare-window)
  bare_times+=("$t")
done

u=$(printf '%s\n' "${utility_times[@]}" | median)
b=$(printf '%s\n' "${bare_times[@]}" | median)
r=$(printf '%s\n' "${utility_rss[@]}" | sort -n | tail -1)
echo "start-up times (ms), utility: ${utility_times[*]}; bare window: ${bare_times[*]}" >&2
# Result rows for bench/run-all.sh (format in bench/common/BenchResult.h).
awk -v u="$u" -v b="$b" -v r="$r" -v runs="$runs" 'BEGIN {
  OFS = "\t"
  print "BENCH", "start-up to main window mapped (median of " runs ")", sprintf("%.0f ms", u), "bare gtkmm window",
        sprintf("%.0f ms", b), sprintf("%.2f", u / b), "ratio <= 1.5", (u <= 1.5 * b) ? "met" : "NOT met"
  print "BENCH", "peak RSS of the utility once up", sprintf("%.1f MB", r / 1024), "-", "-", "-", "<= 60 MB",
        (r <= 60 * 1024) ? "met" : "NOT met"
}'
