#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer under
# clang) and runs each for the given number of seconds (default 60):
#   bash fuzz/run.sh [seconds] [target ...]
# Targets: fuzz_biff2 fuzz_xlssheet fuzz_xlsx fuzz_settings. Every crash found is copied into the test
# data that the normal test run opens (tests/shell/data/xls-cases/ for the spreadsheet readers,
# tests/shell/data/xlsx-cases/ for the .xlsx reader, tests/shell/data/ini-cases/ for the
# settings), so it stays fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_biff2 fuzz_xlssheet fuzz_xlsx fuzz_settings)

command -v clang++ >/dev/null || { apt-get update -qq && apt-get install -y -qq clang; }
out=build-fuzz
mkdir -p "$out"
# The reader program the sheet reader starts (normal build).
[ -x build/program/qinghe-xlsread ] || cmake --build build --target qinghe-xlsread
export QH_PROGRAM_DIR="$PWD/build/program"

flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Isrc $(pkg-config --cflags Qt6Core))
libs=($(pkg-config --libs Qt6Core) -lz)
declare -A sources=(
  [fuzz_biff2]="src/shell/xls.cpp src/shell/dbvalues.cpp"
  [fuzz_xlssheet]="src/shell/xls.cpp src/shell/dbvalues.cpp"
  [fuzz_xlsx]="src/shell/xlsx.cpp src/shell/dbvalues.cpp"
  [fuzz_settings]="src/shell/tglobal.cpp"
)
declare -A seeds=(
  [fuzz_biff2]="import-samples tests/shell/data"
  [fuzz_xlssheet]="import-samples tests/shell/data"
  [fuzz_xlsx]="tests/shell/data/xlsx"
  [fuzz_settings]="tests/shell/data/ini-cases"
)
for t in "${targets[@]}"; do
  clang++ "${flags[@]}" "fuzz/$t.cpp" ${sources[$t]} "${libs[@]}" -o "$out/$t"
  corpus="$out/corpus-$t"
  mkdir -p "$corpus" "$out/crashes-$t"
  for d in ${seeds[$t]}; do
    [ -d "$d" ] && find "$d" -maxdepth 2 -type f \( -name '*.xls' -o -name '*.xlsx' -o -name '*.ini' \) -exec cp -n {} "$corpus/" \;
  done
  echo "== $t: ${seconds}s"
  set +e
  "$out/$t" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
      -artifact_prefix="$out/crashes-$t/" -print_final_stats=1 2>&1 | grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|ERROR|SUMMARY|Test unit written" || true
  set -e
  case "$t" in
    fuzz_settings) keep=tests/shell/data/ini-cases ;;
    fuzz_xlsx) keep=tests/shell/data/xlsx-cases ;;
    *) keep=tests/shell/data/xls-cases ;;
  esac
  mkdir -p "$keep"
  for f in "$out/crashes-$t"/*; do
    [ -e "$f" ] || continue
    case "$(basename "$f")" in slow-unit-*) continue ;; esac # slow, not wrong: not a case to keep
    ext=xls; [ "$t" = fuzz_settings ] && ext=ini; [ "$t" = fuzz_xlsx ] && ext=xlsx
    cp "$f" "$keep/$t-$(basename "$f").$ext"
    echo "kept $keep/$t-$(basename "$f").$ext"
  done
done
