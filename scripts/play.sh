#!/usr/bin/env bash
# Starts the game if it has been built, with any further arguments, else the solver on a
# sample puzzle.
set -euo pipefail
bin="${1:-build}/bin"
shift || true
if [[ -x "$bin/targetsix" ]]; then
    exec "$bin/targetsix" "$@"
fi
exec "$bin/targetsix-solve" 306 100 2 3 5 7 8
