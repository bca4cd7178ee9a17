#!/usr/bin/env bash
# Runs a command in a network namespace of its own, where only loopback answers and Wine counts
# the network as up: the content server's fixed ports then belong to this run alone. Needs root.
#   tests/e2e/netns.sh COMMAND [ARG...]
set -euo pipefail
exec unshare -n bash -c '
  ip link set lo up
  # Wine counts the network up only with a default gateway: a veth pair that stays inside
  # this namespace gives it one, and nothing can leave.
  ip link add mt0 type veth peer name mt1 && ip addr add 10.213.0.1/24 dev mt0 &&
    ip addr add 10.213.0.2/24 dev mt1 && ip link set mt0 up && ip link set mt1 up &&
    ip route add default via 10.213.0.2 || exit 1
  exec "$@"' netns "$@"
