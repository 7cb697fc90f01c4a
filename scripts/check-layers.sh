#!/usr/bin/env bash
# Fails when an include of src/app points up the layers, or when the engine's
# wire reaches past the services: stores, screens and tips never include the
# engine link, name its frame type or read JSON elements themselves.
#
# Layers, lowest first; a folder includes its own layer and those below:
#   utils constants generated platform models   the foundation
#   state services                              stores and the features' services (feeds fill stores, stores await services)
#   widgets tutorial                            screens and tips
#   main                                        start-up, root gate, shell
set -uo pipefail
cd "$(dirname "$0")/../src/app"

declare -A rank=(
  [utils]=0 [constants]=0 [generated]=0 [platform]=0 [models]=0
  [state]=1 [services]=1
  [widgets]=2 [tutorial]=2
  [main]=3
)

failures=0
fail() {
  echo "layers: $1"
  failures=$((failures + 1))
}

for folder in "${!rank[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line include; do
    target=${include#*\"}
    target=${target%%/*}
    [ -n "${rank[$target]+set}" ] || continue
    if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
      fail "$file:$line includes $target/ from the lower layer $folder/"
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "$folder" | sed -E 's/^([^:]+):([0-9]+):#include (.*)$/\1:\2:\3/')
done

for folder in state widgets tutorial; do
  while IFS= read -r hit; do
    fail "$hit: the engine link stops at services/"
  done < <(grep -rnE '#include "services/engine_link/|#include <simdjson|\bEngineFrame\b|\bsimdjson\b' "$folder")
done

if [ "$failures" -gt 0 ]; then
  echo "layers: $failures violation(s)"
  exit 1
fi
echo "layers: clean"
