#!/usr/bin/env bash
# Builds the benchmarks and runs them on a generated busy database (kept in build/bench so the
# next run does not generate it again). Options are passed on to bench_grids, e.g. --runs=7 or
# --orders=20000 (a new size needs a new --db file).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target bench_grids >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec build/bench/bench_grids --db=build/bench/busy.mdb "$@"
