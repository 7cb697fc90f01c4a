#!/usr/bin/env bash
# Starts the application from a build folder.
set -euo pipefail
build_dir=${1:-build}
exec "$build_dir/bin/quorbel_app" "${@:2}"
