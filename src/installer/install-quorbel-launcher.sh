#!/bin/bash
# Stands in for the engine's install script, which is not part of this
# repository: a release bundle carries the real one under this name.
echo "Quorbel: this bundle holds no engine install script; put the engine's install-quorbel-launcher.sh in its Resources folder." >&2
exit 1
