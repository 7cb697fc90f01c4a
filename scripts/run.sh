#!/usr/bin/env bash
# Starts the application from a build folder. Without QUORBEL_ENGINE ("host:port"
# of a real engine) the test engine runs on 127.0.0.1:6789 beside it and stops
# when the application exits. QUORBEL_SIM_SCENARIO picks the test engine's
# scenario: "demo" (default, a playing mix), "first-run" (an engine whose
# library needs onboarding) or "first-run-failing" (the same, every song failing).
set -euo pipefail
build_dir=${1:-build}
sim_port=6789
scenario=${QUORBEL_SIM_SCENARIO:-demo}

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

if [[ -z ${QUORBEL_ENGINE:-} ]]; then
  if port_answers "$sim_port"; then
    echo "run: 127.0.0.1:$sim_port is taken; set QUORBEL_ENGINE=host:port to use the engine there" >&2
    exit 1
  fi
  "$build_dir/bin/engine_sim" --port "$sim_port" --library-size 50000 --scenario "$scenario" &
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
  # Wait until it listens; give up if it exits first.
  for _ in $(seq 50); do
    if ! kill -0 "$sim_pid" 2>/dev/null; then
      echo "run: engine_sim could not start on 127.0.0.1:$sim_port" >&2
      exit 1
    fi
    if port_answers "$sim_port"; then
      break
    fi
    sleep 0.1
  done
  export QUORBEL_ENGINE="127.0.0.1:$sim_port"
  # Against the test engine the app runs in a demo profile of its own: a
  # returning host of this computer, so it opens on its tabs and leaves the
  # user's own profile alone.
  profile=demo-profile
  [[ $scenario == demo ]] || profile="$scenario-profile"
  export XDG_DATA_HOME="$(cd "$build_dir" && pwd)/$profile"
  prefs="$XDG_DATA_HOME/Quorbel/Quorbel/preferences.json"
  if [[ ! -f $prefs ]]; then
    mkdir -p "$(dirname "$prefs")"
    cat >"$prefs" <<'JSON'
{
  "quorbel_arrival_role": "host",
  "quorbel_arrival_resolved": true,
  "quorbel_account_guid": "a0000000-0000-4000-8000-000000000001"
}
JSON
  fi
fi

# The app keeps its sign-in in the desktop keyring. Where none answers on the
# session bus (a headless machine), the demo profile gets a keyring of its own,
# kept in the profile, on a private session bus that ends with the app.
keyring_answers() {
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
    --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}
if [[ -n ${sim_pid:-} ]] && ! keyring_answers; then
  control=$(mktemp -d "${TMPDIR:-/tmp}/demo-keyring.XXXXXX")
  trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -rf "$control"' EXIT
  dbus-run-session -- bash -c '
    control=$1; shift
    echo | gnome-keyring-daemon --foreground --unlock --components=secrets --control-directory="$control" >/dev/null &
    keyring_pid=$!
    trap "kill $keyring_pid 2>/dev/null || true" EXIT
    gdbus wait --session --timeout 30 org.freedesktop.secrets || true
    for _ in $(seq 300); do
      gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
        --method org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null | grep -q collection && break
      sleep 0.1
    done
    "$@"' demo-keyring "$control" "$build_dir/bin/quorbel_app" "${@:2}"
else
  "$build_dir/bin/quorbel_app" "${@:2}"
fi
