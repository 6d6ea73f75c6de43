#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs every test; the GUI tests run on a
# virtual 1920x1080 display. Then the master library against the virtual modules over real
# EtherCAT frames on a veth pair in a private network namespace, which needs root (sudo asks
# when not run as root): its session tests, and the GUI tests labelled wire a second time,
# one at a time, since they share the modules.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top/build"
display=(xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp")
"${display[@]}" ctest --output-on-failure --timeout 300 -j"$(nproc)"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
modules=$(mktemp -d)
gui_modules=$(mktemp -d)
trap 'rm -rf "$modules" "$gui_modules"' EXIT
$sudo "$top/scripts/with-virtual-wire.sh" --folder "$modules" "$top/build/tests/wire/wire_session_test"
# Not in parallel: every test powers the one set of modules up afresh.
$sudo "$top/scripts/with-virtual-wire.sh" --folder "$gui_modules" \
  "${display[@]}" ctest --test-dir "$top/build" -L '^gui$' -L '^wire$' --output-on-failure --timeout 300
