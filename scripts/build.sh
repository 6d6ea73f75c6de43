#!/usr/bin/env bash
# Configures and builds into build/; the runtime folder is build/run.
# Usage: build.sh [target ...]   (everything when no target is named)
# ECAT_PRESET names another configure preset of CMakePresets.json (CI uses "ci").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake --preset "${ECAT_PRESET:-default}"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
