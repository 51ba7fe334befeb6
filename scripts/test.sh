#!/usr/bin/env bash
# Sets everything up and runs every test headless: each test on the SQLite file, and the tests
# registered with qh_also_on_postgresql once more on a private PostgreSQL server that runs
# only for this run (scripts/pgtest.sh; stopped and removed at the end, also when a test fails).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

pg_env=$(bash scripts/pgtest.sh start)
eval "$pg_env"
trap 'bash scripts/pgtest.sh stop "$QH_PG_DIR"' EXIT

# How many tests run on each engine (the PostgreSQL entries end in _on_postgresql); said before
# the run so that ctest's own summary stays the last lines.
all=$(ctest --test-dir build -N | sed -n 's/^Total Tests: //p')
on_pg=$(ctest --test-dir build -N -R '_on_postgresql$' | sed -n 's/^Total Tests: //p')
echo "Tests by engine: $((all - on_pg)) on SQLite, ${on_pg} on PostgreSQL"

ctest --test-dir build --output-on-failure -j2
