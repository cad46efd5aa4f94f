#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh --build-only), then plays it by touch in
# Debian's Chromium through playwright-core (tests/web/play.mjs). npm's cache stays in the build tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
echo "== browser build"
"$root/scripts/web.sh" --build-only
echo "== browser test"
export npm_config_cache="$root/build-web/npm-cache"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$root/tests/web/play.mjs" "$root/build-web/site"
