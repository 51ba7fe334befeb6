#!/usr/bin/env bash
# Builds the benchmarks and runs them on a generated busy database (kept in build/bench so the
# next run does not generate it again), printing one table: the list windows, pickers and
# document numbers (bench_grids), the save of a 50-line order (bench_save), the start to the
# main frame (bench_start), a tour through the busiest windows with its peak memory and then
# every window of the menus opened in turn (bench_tour, the overview among them); then the
# profit rebuild and the figures of each overview chart beside their
# statements raw (bench_queries, its own small table of wall and CPU time). Options are passed
# on to bench_grids, e.g. --runs=7 or --orders=20000 (a new size needs a new --db file).
# --postgresql also runs the lists, pickers and save on a private PostgreSQL server
# (scripts/pgtest.sh, stopped at the end), the same database file moved there (bench_server),
# and ends with one table of both engines side by side (bench/sidebyside.py; the columns are
# explained above it and in bench/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
postgresql=no
args=()
for a in "$@"; do
  if [ "$a" = --postgresql ]; then postgresql=yes; else args+=("$a"); fi
done
set -- ${args[@]+"${args[@]}"}
targets=(bench_grids bench_save bench_start bench_tour bench_queries qinghe)
[ "$postgresql" = yes ] && targets+=(bench_server)
[ -d build ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target "${targets[@]}" >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
db=build/bench/busy.mdb
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
build/bench/bench_grids --db="$db" "$@" | tee "$out/sqlite"
build/bench/bench_save --db="$db" --no-header | tee -a "$out/sqlite"
build/bench/bench_start --no-header
build/bench/bench_start --db="$db" --no-header
build/bench/bench_tour --db="$db" --no-header --every-window 2>/dev/null
build/bench/bench_queries --db="$db" --runs=3 | sed -n '/^median/,$p'
if [ "$postgresql" = yes ]; then
  pg_env=$(bash scripts/pgtest.sh start)
  eval "$pg_env"
  trap 'bash scripts/pgtest.sh stop "$QH_PG_DIR"; rm -rf "$out"' EXIT
  PGHOST=$QH_PG_HOST PGUSER=$QH_PG_USER build/bench/bench_server --db="$db" "$@" | tee "$out/postgresql"
  echo
  python3 bench/sidebyside.py "$out/sqlite" "$out/postgresql"
fi
