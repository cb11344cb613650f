#!/usr/bin/env bash
# `make web-serve`: serves out/web/ on port $1 (default 8080) for a browser or a phone on the same network.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node scripts/web-serve.mjs "${1:-8080}" out/web
