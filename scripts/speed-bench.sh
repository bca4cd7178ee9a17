#!/usr/bin/env bash
# Speed benchmark of the reader (tests/bench/speed_bench.py): builds the win64 programs, then runs
# the benchmark on a Wine bench of its own, in a network namespace of its own, so that its loopback
# ports meet no other bench. Arguments go to speed_bench.py (--rounds N). Needs root for unshare.
#   MT_DISPLAY  X display number of the bench (default :97)
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
scripts/build.sh win64 >build/speed-bench-build.log 2>&1 || {
    tail -n 30 build/speed-bench-build.log
    exit 1
}
# Wine reports the network up only through an adapter other than loopback that has a gateway: a
# veth pair inside the namespace gives it one, and still leads nowhere outside.
exec unshare -n bash -c '
    set -e
    ip link set lo up
    ip link add mt-speed0 type veth peer name mt-speed1
    ip link set mt-speed0 up
    ip link set mt-speed1 up
    ip addr add 10.254.0.1/30 dev mt-speed0
    ip addr add 10.254.0.2/30 dev mt-speed1
    ip route add default via 10.254.0.2
    exec python3 tests/bench/speed_bench.py "$@"
' speed-bench "$@"
