#!/usr/bin/env bash
# Runs a command beside an Avahi daemon of its own that can reach no real
# network: everything happens in an anonymous network and mount namespace
# whose only links are loopback and a veth pair on TEST-NET-1.
#
#   with-private-avahi.sh command [args...]
#
# Inside, a private system bus carries the daemon, which runs on the veth
# end 192.0.2.1 only (IPv4, no wide-area DNS), and avahi-publish announces
# one engine before the command starts. The command finds in its
# environment DBUS_SYSTEM_BUS_ADDRESS (the private bus) and what was
# published: DNS_SD_TEST_ADDRESS, DNS_SD_TEST_SERVICE, DNS_SD_TEST_PORT and
# DNS_SD_TEST_INSTALL_ID. Every process started here is killed on exit.
#
# Making the namespace needs root or CAP_SYS_ADMIN; without it the script
# exits with 77 (the test is skipped) and says why.
set -euo pipefail

readonly skip_code=77
readonly veth=qv0
readonly peer=qv1
readonly address=192.0.2.1
readonly peer_address=192.0.2.2
readonly service=Studio
readonly service_type=_quorbel._tcp
readonly srv_port=6789
readonly mix_manager_port=7000
readonly install_id=5d3c2b1a-dns-sd-test
readonly start_seconds=20

if [ "${1:-}" != --inside-namespace ]; then
  if [ $# -eq 0 ]; then
    echo "usage: $0 command [args...]" >&2
    exit 2
  fi
  for program in unshare ip dbus-daemon avahi-daemon avahi-publish; do
    if ! command -v "$program" >/dev/null; then
      echo "with-private-avahi: $program is missing (make test-deps installs it)" >&2
      exit 1
    fi
  done
  if ! unshare --net --mount true 2>/dev/null; then
    echo "with-private-avahi: skipped — a network namespace needs root or CAP_SYS_ADMIN" >&2
    exit "$skip_code"
  fi
  exec unshare --net --mount --fork "$0" --inside-namespace "$@"
fi
shift

pids=()
scratch=$(mktemp -d "${TMPDIR:-/tmp}/private-avahi.XXXXXX")
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Waits up to start_seconds for a command to succeed.
wait_for() {
  local deadline=$((SECONDS + start_seconds))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      return 1
    fi
    sleep 0.1
  done
}

ip link set lo up
ip link add "$veth" type veth peer name "$peer"
ip addr add "$address/24" dev "$veth"
ip addr add "$peer_address/24" dev "$peer"
ip link set "$veth" up
ip link set "$peer" up
# Nothing but these can carry a packet: no route leads out of here.
links=$(ip -o link show | awk -F': ' '{ sub(/@.*/, "", $2); print $2 }' | sort | tr '\n' ' ')
if [ "$links" != "lo $veth $peer " ]; then
  echo "with-private-avahi: the namespace has unexpected links: $links" >&2
  exit 1
fi

# The daemon's socket and pid file, private to this mount namespace.
mkdir -p /run/avahi-daemon
mount -t tmpfs tmpfs /run/avahi-daemon

cat >"$scratch/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$scratch/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Properties"/>
  </policy>
  <!-- The machine's own system bus rules, the daemon's among them. -->
  <includedir>/usr/share/dbus-1/system.d</includedir>
  <includedir>/etc/dbus-1/system.d</includedir>
</busconfig>
CONF
dbus-daemon --config-file="$scratch/system-bus.conf" --nofork --nopidfile 2>"$scratch/bus.log" &
pids+=($!)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$scratch/system_bus_socket"
if ! wait_for test -S "$scratch/system_bus_socket"; then
  echo "with-private-avahi: the private system bus did not start" >&2
  cat "$scratch/bus.log" >&2
  exit 1
fi

cat >"$scratch/avahi-daemon.conf" <<CONF
[server]
host-name=quorbel-dns-sd-test
use-ipv4=yes
use-ipv6=no
allow-interfaces=$veth
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000

[wide-area]
enable-wide-area=no

[publish]
publish-hinfo=no
publish-workstation=no
CONF
avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title -f "$scratch/avahi-daemon.conf" \
  >"$scratch/avahi-daemon.log" 2>&1 &
pids+=($!)

avahi-publish --no-fail -s "$service" "$service_type" "$srv_port" \
  "install_id=$install_id" "mix_mgr_port=$mix_manager_port" "host_name=$service" >"$scratch/publish.log" 2>&1 &
pids+=($!)
if ! wait_for grep -q "Established under name" "$scratch/publish.log"; then
  echo "with-private-avahi: the test service was not published" >&2
  cat "$scratch/avahi-daemon.log" "$scratch/publish.log" >&2
  exit 1
fi

export DNS_SD_TEST_ADDRESS=$address
export DNS_SD_TEST_SERVICE=$service
export DNS_SD_TEST_PORT=$mix_manager_port
export DNS_SD_TEST_INSTALL_ID=$install_id
status=0
"$@" || status=$?
exit "$status"
