#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
# With --tests, also those the tests need: a keyring of their own runs on a
# private session bus (scripts/with-private-keyring.sh).
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config ccache python3
  qt6-base-dev qt6-websockets-dev libgl-dev qcoro-qt6-dev
  libsimdjson-dev nlohmann-json3-dev
  libssl-dev zlib1g-dev libqrencode-dev libavahi-client-dev libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-}" = --tests ]; then
  packages+=(gnome-keyring dbus-daemon libglib2.0-bin)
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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
