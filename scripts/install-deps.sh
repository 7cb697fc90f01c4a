#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing,
# and a keyring daemon for the demo profile of `make run` on a machine without one.
# With --tests, also those the tests need: a keyring of their own runs on a
# private session bus (scripts/with-private-keyring.sh), and an Avahi daemon
# runs in a network namespace of its own (scripts/with-private-avahi.sh).
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config ccache python3
  qt6-base-dev qt6-websockets-dev libgl-dev qcoro-qt6-dev
  libsimdjson-dev nlohmann-json3-dev
  libssl-dev zlib1g-dev libqrencode-dev libavahi-client-dev libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gnome-keyring dbus-daemon libglib2.0-bin
)
if [ "${1:-}" = --tests ]; then
  packages+=(avahi-daemon avahi-utils iproute2 util-linux zbar-tools)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# The Avahi daemon is for the tests only: it must not start on this machine
# when it is installed, so services are refused their start meanwhile
# (policy-rc.d answering 101), unless the machine already has such a rule.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  trap '"${sudo_cmd[@]}" rm -f "$policy"' EXIT
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
