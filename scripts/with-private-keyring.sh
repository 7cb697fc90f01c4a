#!/usr/bin/env bash
# Runs a command against a Secret Service of its own, never the user's: a
# private session bus, a temporary HOME and XDG_RUNTIME_DIR, and an unlocked
# gnome-keyring whose login keyring has an empty password.
#
#   with-private-keyring.sh [--without-keyring | --without-bus] command [args...]
#
# --without-keyring: the private bus has no Secret Service on it.
# --without-bus:     there is no session bus to reach at all.
set -euo pipefail

# How long the keyring may take to appear on the bus with its default collection.
readonly keyring_start_seconds=60

if [ "${1:-}" = --inside-bus ]; then
  # Second stage, on the private bus: start the keyring, then the command.
  shift
  mode=$1
  shift
  if [ "$mode" = keyring ]; then
    # --unlock reads the login keyring's password from stdin: a blank line
    # creates that keyring, unlocked, and makes it the default collection.
    echo | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
    keyring_pid=$!
    trap 'kill "$keyring_pid" 2>/dev/null || true; wait "$keyring_pid" 2>/dev/null || true' EXIT
    deadline=$((SECONDS + keyring_start_seconds))
    gdbus wait --session --timeout "$keyring_start_seconds" org.freedesktop.secrets || true
    until gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
        --method org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null | grep -q collection; do
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "with-private-keyring: no default keyring appeared on the bus" >&2
        exit 1
      fi
      sleep 0.1
    done
  fi
  status=0
  "$@" || status=$?
  exit "$status"
fi

mode=keyring
case "${1:-}" in
  --without-keyring) mode=no-keyring; shift ;;
  --without-bus) mode=no-bus; shift ;;
esac
if [ $# -eq 0 ]; then
  echo "usage: $0 [--without-keyring | --without-bus] command [args...]" >&2
  exit 2
fi

needed=()
[ "$mode" = no-bus ] || needed+=(dbus-run-session)
[ "$mode" = keyring ] && needed+=(gnome-keyring-daemon gdbus)
for program in "${needed[@]}"; do
  if ! command -v "$program" >/dev/null; then
    echo "with-private-keyring: $program is missing (make test-deps installs it)" >&2
    exit 1
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/private-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

export HOME=$scratch/home
export XDG_RUNTIME_DIR=$scratch/runtime
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$HOME" "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL SSH_AUTH_SOCK DBUS_SESSION_BUS_ADDRESS
# Tests that would otherwise reach the user's keyring check for this.
export QUORBEL_PRIVATE_KEYRING=1

if [ "$mode" = no-bus ]; then
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus"
  status=0
  "$@" || status=$?
  exit "$status"
fi

# A bus that starts no service by itself, so nothing from the machine's
# service folders answers in the keyring's place.
cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

status=0
dbus-run-session --config-file="$scratch/bus.conf" -- "$0" --inside-bus "$mode" "$@" || status=$?
exit "$status"
