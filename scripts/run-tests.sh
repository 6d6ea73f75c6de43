#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs every test; the GUI tests run on a
# virtual 1920x1080 display. Then the master library against the virtual modules over real
# EtherCAT frames on a veth pair in a private network namespace, which needs root (sudo asks
# when not run as root).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top/build"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure --timeout 300 -j"$(nproc)"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
modules=$(mktemp -d)
trap 'rm -rf "$modules"' EXIT
$sudo "$top/scripts/with-virtual-wire.sh" --folder "$modules" "$top/build/tests/wire/wire_session_test"
