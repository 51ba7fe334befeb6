#!/usr/bin/env bash
# Installs every package the program needs (Debian 12, as root), then builds it into
# build/program: the executable, its help and sample folders, report templates and, when
# missing, the delivered database (an existing database is never overwritten).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl1-mesa-dev
  libfreexl-dev libsodium-dev qt6-serialport-dev unicode-data fonts-noto-cjk
  xvfb xauth poppler-utils python3-xlwt libsqlite3-dev qt6-translations-l10n
  openbox xdotool x11-utils zlib1g-dev libxlsxwriter-dev python3-openpyxl ccache
  libqt6sql6-psql postgresql-15 libpq-dev
  desktop-file-utils appstream lintian librsvg2-bin groff-base
  # the overview's charts; Qt Charts' CMake package needs Qt OpenGL's, which Debian's
  # qt6-charts-dev does not pull in (the library libqt6charts6 it does)
  qt6-charts-dev libqt6charts6 libqt6opengl6-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# In CI (CI=true) every compiler warning fails the build.
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQH_WARNINGS_AS_ERRORS="$werror"
cmake --build build -j"$(nproc)"
