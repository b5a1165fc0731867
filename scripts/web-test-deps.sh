#!/usr/bin/env bash
# The browser tests' Node.js packages (puppeteer-core), from tests/web/package-lock.json,
# installed again only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/../tests/web"
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
