#!/usr/bin/env bash
# Runs a command against the virtual modules over real EtherCAT frames: in a private network
# namespace, a veth pair ecm0 (the master's end) / ecs0 (the modules' end), ecat-virtual-modules
# serving the modules on ecs0 from the modules' folder, and the command in a working folder
# that mirrors build/run with the master library as its KordaxMotion.dll, with
# KDX_INTERFACES=ecm0. Everything it started ends with it.
#
# Usage: with-virtual-wire.sh [--adapter N] [--folder DIR] CMD [ARG...]
#   --adapter N   the adapter of the folder's simnet.xml whose modules answer (default: the
#                 last one with modules; without simnet.xml the built-in six-module segment)
#   --folder DIR  the modules' working folder, with their simnet.xml and simstate
#                 (default: build/run)
# The command finds in its environment: KDX_INTERFACES=ecm0, KDX_WIRE_MODULES_FOLDER (the
# modules' folder), KDX_WIRE_MODULES_PIDFILE (holds the modules' process id; a command that
# restarts them writes the new one there, so that it is ended too), KDX_WIRE_MODULES_LOG, and
# KDX_WIRE_NO_LINK=ecn0, an interface without link partner (for an adapter with no modules).
#
# Needs root, or CAP_SYS_ADMIN and CAP_NET_ADMIN for the namespace (the master and the modules
# then have CAP_NET_RAW inside it). The command's exit status is the script's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
run="$top/build/run"

adapter=()
folder="$run"
while [ $# -gt 0 ]; do
  case "$1" in
    --adapter) adapter=(--adapter "$2"); shift 2 ;;
    --folder) folder=$(cd "$2" && pwd); shift 2 ;;
    --) shift; break ;;
    -*) echo "with-virtual-wire.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: with-virtual-wire.sh [--adapter N] [--folder DIR] CMD [ARG...]" >&2; exit 2; }
for needed in "$run/ecat-virtual-modules" "$run/wire/KordaxMotion.dll"; do
  [ -e "$needed" ] || { echo "with-virtual-wire.sh: $needed is missing; build first (scripts/build.sh)" >&2; exit 1; }
done

if [ -z "${KDX_WIRE_INSIDE:-}" ]; then
  if [ "$(id -u)" -ne 0 ] && ! unshare -n true 2>/dev/null; then
    echo "with-virtual-wire.sh: a private network namespace needs root or CAP_SYS_ADMIN and CAP_NET_ADMIN" >&2
    exit 1
  fi
  exec env KDX_WIRE_INSIDE=1 unshare -n "$0" "${adapter[@]}" --folder "$folder" "$@"
fi

# Inside the namespace: nothing but the veth pair, IPv6 off before link-up so that the
# capture holds EtherCAT only; and ecn0, a port without a cable: its peer ecn1 stays down, so
# it has no link partner.
ip link add ecm0 type veth peer name ecs0
ip link add ecn0 type veth peer name ecn1
for end in ecm0 ecs0 ecn0; do
  sysctl -qw "net.ipv6.conf.$end.disable_ipv6=1"
  ip link set "$end" up
done

session=$(mktemp -d "${TMPDIR:-/tmp}/virtual-wire.XXXXXX")
modules_pid=""
cleanup() {
  if [ -s "$session/modules.pid" ]; then
    modules_pid=$(cat "$session/modules.pid")
    kill -TERM "$modules_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$modules_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$session"
}
trap cleanup EXIT

# The command's working folder: build/run as it is, with the master library in place of the
# virtual network, and without the virtual network's own state.
mkdir "$session/run"
for entry in "$run"/* ; do
  case "$(basename "$entry")" in
    KordaxMotion.dll | simstate | simnet.xml | IDD_DAQ_MOTION_.glade) ;;
    *) ln -s "$entry" "$session/run/" ;;
  esac
done
ln -s "$run/wire/KordaxMotion.dll" "$session/run/KordaxMotion.dll"

(cd "$folder" && exec "$run/ecat-virtual-modules" --interface ecs0 "${adapter[@]}") >"$session/modules.log" 2>&1 &
echo $! >"$session/modules.pid"
for _ in $(seq 100); do
  grep -q " on ecs0" "$session/modules.log" && break
  kill -0 "$(cat "$session/modules.pid")" 2>/dev/null || { cat "$session/modules.log" >&2; exit 1; }
  sleep 0.05
done

export KDX_INTERFACES=ecm0
export KDX_WIRE_NO_LINK=ecn0
export KDX_WIRE_MODULES_FOLDER="$folder"
export KDX_WIRE_MODULES_PIDFILE="$session/modules.pid"
export KDX_WIRE_MODULES_LOG="$session/modules.log"
unset KDX_WIRE_INSIDE
status=0
(cd "$session/run" && "$@") || status=$?
exit $status
