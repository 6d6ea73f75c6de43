#!/usr/bin/env bash
# Takes a screenshot of every window against the virtual network on a 1920x1080 virtual
# display, into docs/screenshots (the README shows them). Run after a build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/docs/screenshots"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  "$top/build/tests/support/ui-screenshots" "$top/docs/screenshots"
