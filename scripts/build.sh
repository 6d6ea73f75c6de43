#!/usr/bin/env bash
# Configures and builds into build/; the runtime folder is build/run.
# Usage: build.sh [target ...]   (everything when no target is named)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$top/build" -j"$(nproc)" "${targets[@]}"
