#!/usr/bin/env bash
# Writes pictures of the screens (into build/shots/ under make shots): the test engine runs with its
# demo mix on a free loopback port, and the pictures are rendered offscreen.
set -euo pipefail
build_dir=${1:-build}
out_dir=${2:-shots}

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
"$build_dir/bin/engine_sim" --port "$port" 2>/dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    break
  fi
  sleep 0.1
done

mkdir -p "$out_dir"
QT_QPA_PLATFORM=offscreen "$build_dir/bin/quorbel_shots" --engine "127.0.0.1:$port" --out "$out_dir"
# The timeline frame and its layers against a generated mix.
QT_QPA_PLATFORM=offscreen "$build_dir/bin/timeline_shot" "$out_dir"
# The alternatives panel over the timeline and "What can play".
QT_QPA_PLATFORM=offscreen "$build_dir/bin/alternatives_shot" "$out_dir"
