#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need (skipped when present),
# and any further packages named as arguments.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtkmm-3.0-dev libpugixml-dev libcsv-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth libxml2-utils imagemagick x11-utils
  iproute2 nftables tshark
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# tshark asks whether ordinary users may capture; the wire tests capture as root.
echo "wireshark-common wireshark-common/install-setuid boolean false" | $sudo debconf-set-selections
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
