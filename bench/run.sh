#!/usr/bin/env bash
# Builds the benchmarks and runs them on a generated busy database (kept in build/bench so the
# next run does not generate it again), printing one table: the list windows, pickers and
# document numbers (bench_grids), the save of a 50-line order (bench_save), the start to the
# main frame (bench_start), a tour through the busiest windows with its peak memory and then
# every window of the menus opened in turn (bench_tour, the overview among them); then the
# profit rebuild and the figures of each overview chart beside their
# statements raw (bench_queries, its own small table of wall and CPU time). Options are passed
# on to bench_grids, e.g. --runs=7 or --orders=20000 (a new size needs a new --db file).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target bench_grids bench_save bench_start bench_tour bench_queries qinghe >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
db=build/bench/busy.mdb
build/bench/bench_grids --db="$db" "$@"
build/bench/bench_save --db="$db" --no-header
build/bench/bench_start --no-header
build/bench/bench_start --db="$db" --no-header
build/bench/bench_tour --db="$db" --no-header --every-window 2>/dev/null
build/bench/bench_queries --db="$db" --runs=3 | sed -n '/^median/,$p'
