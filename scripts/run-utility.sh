#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and starts the utility against the built-in
# virtual network (the runtime folder holds no simnet.xml, so the default network answers).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" runtime
cd "$top/build/run"
exec ./ecat-utility
