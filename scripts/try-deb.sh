#!/usr/bin/env bash
# Tries the Debian package on a clean Debian 12: makes a minimal Debian 12 system in a folder
# (debootstrap, kept for the next run), installs the package there with `apt install ./…deb`,
# starts the program from its menu entry (gio launch, as a desktop's menu does) as an ordinary
# user (shop) on a virtual display (Xvfb) and saves a screenshot of that display. As root.
#   bash scripts/try-deb.sh [package.deb] [screenshot.png]
# QH_CHROOT names the folder of the Debian 12 system (default /var/tmp/qinghe-bookworm).
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "${1:-$(ls build/qinghe_*.deb | head -n 1)}")
shot=$(realpath -m "${2:-build/try-deb.png}")
root=${QH_CHROOT:-/var/tmp/qinghe-bookworm}
id=cn.qinghe_soft.qinghe

for tool in debootstrap Xvfb xdotool; do
  if ! command -v "$tool" > /dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends debootstrap xvfb xdotool > /dev/null
    break
  fi
done

work=$(mktemp -d)
xvfb=""
mounted=()
finish() {
  # The program started in the chroot: the processes whose root is that folder.
  for p in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$p/root" 2>/dev/null)" = "$root" ] && kill "$p" 2>/dev/null || true
  done
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "Making a minimal Debian 12 in $root (debootstrap)…"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian > "$work/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/debootstrap.log"; exit 1; }
fi
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "Installing $(basename "$deb") with apt…"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
in_root apt-get update -qq
# gio (libglib2.0-bin) launches a desktop entry the way a desktop's menu does.
in_root apt-get install -y -qq libglib2.0-bin > "$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; exit 1; }
in_root sh -c "cd /tmp && apt install -y ./$(basename "$deb")" > "$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; exit 1; }
grep -E '^(Setting up|Unpacking) qinghe' "$work/apt.log" || true
in_root dpkg -s qinghe | grep -E '^(Package|Status|Version):'
in_root sh -c 'id shop > /dev/null 2>&1 || useradd -m -U shop'
in_root rm -rf /home/shop/.local/share/qinghe /home/shop/.config/qinghe

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -fbdir "$work" 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")
# The display's socket, seen inside the Debian 12 system.
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounted+=("$root/tmp/.X11-unix")

echo "Starting the program from /usr/share/applications/$id.desktop (gio launch) on $display…"
chroot --userspec=shop:shop "$root" env -i PATH=/usr/bin:/bin HOME=/home/shop LANG=C.UTF-8 \
  DISPLAY="$display" gio launch "/usr/share/applications/$id.desktop"
# The frame, then the login dialog a second after it.
for _ in $(seq 1 300); do
  DISPLAY=$display xdotool search --name '青禾汽车维修审批单打印软件' > /dev/null 2>&1 && break
  sleep 0.1
done
sleep 4
DISPLAY=$display xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u | sed 's/^/window: /' || true

# Xvfb keeps its screen as an XWD file in -fbdir; written out here as a PNG.
python3 - "$work/Xvfb_screen0" "$shot" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height, bpp, line, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
pixels = data[header_size + ncolors * 12:]
assert bpp == 32, bpp
rows = bytearray()
for y in range(height):
    row = pixels[y * line:y * line + width * 4]
    rows.append(0)
    for x in range(width):
        b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
        rows += bytes((r, g, b))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) \
      + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
echo "Screenshot: $shot"
echo "The user's data:"
(cd "$root/home/shop" && find .local/share/qinghe .config/qinghe -maxdepth 2 | sed 's/^/  ~\//')
