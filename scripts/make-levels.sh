#!/usr/bin/env bash
# Remakes the four committed level lists resources/1.txt .. 4.txt. The defaults of the tool
# (seed 20261223, 2100 levels) are the ones the lists were made with; a test compares a
# regenerated prefix with them, so changing either means running this and committing.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
"$build/bin/targetsix-levels" generate --out resources --seed 20261223 --levels 2100
"$build/bin/targetsix-levels" stats resources
