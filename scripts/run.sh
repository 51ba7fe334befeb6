#!/usr/bin/env bash
# Sets everything up and starts the program from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build/program
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the program on a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" ./qinghe
fi
exec ./qinghe
