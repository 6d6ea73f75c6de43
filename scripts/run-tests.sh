#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs every test; the GUI tests run on a
# virtual 1920x1080 display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top/build"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure --timeout 300 -j"$(nproc)"
