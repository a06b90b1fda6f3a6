#!/usr/bin/env bash
# Test hosts for online play over a bad network, on this machine only: three
# network namespaces, the room server (kxnet-srv, 10.99.0.1), a player on a
# clean link (kxnet-a, 10.99.0.2) and a player whose link delays, jitters
# and loses packets (kxnet-b, 10.99.0.3), joined by a bridge in a fourth
# (kxnet-hub). Delay and jitter come from a VDE hub and wirefilter between
# player B's link and the bridge (both directions), loss from nftables on
# the bridge (each way). Needs root, vde-switch, vde-wirefilter
# and nftables (scripts/setup.sh installs them).
#   bad_network.sh up LOSS_PERCENT DELAY_MS JITTER_MS
#   bad_network.sh down
set -euo pipefail

hub=kxnet-hub
run=/run/kxnet
down() {
  if [ -f "$run/pids" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done < "$run/pids"
  fi
  # wirefilter runs under a shell of its own: end what is left in the hub.
  for pid in $(ip netns pids "$hub" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  for ns in kxnet-srv kxnet-a kxnet-b "$hub"; do ip netns del "$ns" 2>/dev/null || true; done
  rm -rf "$run"
}

case "${1:-}" in
  down) down; exit 0 ;;
  up) ;;
  *) echo "usage: bad_network.sh up LOSS_PERCENT DELAY_MS JITTER_MS | down" >&2; exit 2 ;;
esac
loss="${2:?loss percent}" delay="${3:?delay ms}" jitter="${4:-0}"
for tool in ip nft vde_switch wirefilter; do
  command -v "$tool" > /dev/null || { echo "bad_network.sh: $tool is not installed" >&2; exit 3; }
done
down
mkdir -p "$run"
# A half-made network is taken down again.
trap 'rc=$?; [ "$rc" -eq 0 ] || down; exit "$rc"' EXIT

ip netns add "$hub"
ip -n "$hub" link set lo up
ip -n "$hub" link add br0 type bridge
ip -n "$hub" link set br0 up
host() {  # NAME ADDRESS BRIDGE
  ip netns add "$1"
  ip -n "$1" link set lo up
  ip -n "$hub" link add "v-$1" type veth peer name eth0 netns "$1"
  ip -n "$hub" link set "v-$1" master "$3" up
  ip -n "$1" addr add "$2/24" dev eth0
  ip -n "$1" link set eth0 up
}
host kxnet-srv 10.99.0.1 br0
host kxnet-a 10.99.0.2 br0
# Player B's link goes to a bridge of its own with tap A; tap B is on the
# main bridge; the VDE hub and wirefilter carry frames between the two taps.
ip -n "$hub" link add brb type bridge
ip -n "$hub" link set brb up
host kxnet-b 10.99.0.3 brb
ip -n "$hub" tuntap add dev tapa mode tap
ip -n "$hub" tuntap add dev tapb mode tap
ip -n "$hub" link set tapa master brb up
ip -n "$hub" link set tapb master br0 up
ip netns exec "$hub" vde_switch --daemon --hub --tap tapa --sock "$run/vde" --pidfile "$run/vde.pid" < /dev/null > "$run/vde.log" 2>&1
for _ in $(seq 50); do [ -e "$run/vde/ctl" ] && [ -s "$run/vde.pid" ] && break; sleep 0.1; done
cat "$run/vde.pid" >> "$run/pids"
ip netns exec "$hub" setsid -f sh -c "sleep infinity | wirefilter -v $run/vde:tap://tapb -d $delay+$jitter" < /dev/null > "$run/wirefilter.log" 2>&1
# Three hosts: their addresses are known, so no ARP has to cross the bad link.
for a in srv:10.99.0.1 a:10.99.0.2 b:10.99.0.3; do
  mac=$(ip netns exec "kxnet-${a%%:*}" cat /sys/class/net/eth0/address)
  for ns in kxnet-srv kxnet-a kxnet-b; do
    [ "$ns" = "kxnet-${a%%:*}" ] || ip -n "$ns" neigh replace "${a#*:}" lladdr "$mac" dev eth0 nud permanent
  done
done
# Loss on player B's link, each way, where the bridge forwards its frames
# (dropped on the way, as a real link drops them: the sender is not told).
ip netns exec "$hub" nft -f - <<EOF
table bridge kxloss {
  chain forward {
    type filter hook forward priority 0;
    iifname "tapb" numgen random mod 100 < $loss drop
    oifname "tapb" numgen random mod 100 < $loss drop
  }
}
EOF
# Ready once wirefilter has joined the hub to tap B.
for _ in $(seq 50); do
  pgrep -f "wirefilter -v $run/vde" > /dev/null && ip -n "$hub" link show tapb | grep -q LOWER_UP && exit 0
  sleep 0.1
done
echo "bad_network.sh: the delay line did not start (see $run/wirefilter.log)" >&2
exit 4
