#!/usr/bin/env bash
# The installed program as a desktop finds it: installs the build into a temporary root, checks
# the files, the desktop entry and the AppStream data, then starts the installed program
# offscreen with a temporary home and checks where it put its data; then the portable layout,
# --data-dir, a second start on the same data, --help and --version.
# Usage: check_install.sh <build dir> <application id> <version>
set -euo pipefail
build=$1 id=$2 version=$3
work=$(mktemp -d)
first=""
cleanup() {
  if [ -n "$first" ]; then kill "$first" 2>/dev/null || true; wait "$first" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr > "$work/install.log"

expected=(
  usr/bin/qinghe usr/bin/qinghe-xlsread
  usr/share/qinghe/report/sdg4.xml usr/share/qinghe/report/sdg4w.xml usr/share/qinghe/report/sttz.xml
  usr/share/qinghe/report/sdgr3.xml usr/share/qinghe/report/sdgr3z.xml usr/share/qinghe/report/104.xml
  "usr/share/qinghe/操作说明/使用说明.html"
  "usr/share/qinghe/导入模板/客户信息导入样例.xls" "usr/share/qinghe/导入模板/客户信息导入样例.xlsx"
  "usr/share/qinghe/导入模板/商品信息导入样例.xlsx" "usr/share/qinghe/导入模板/供货商资料导入样例.xlsx"
  "usr/share/applications/$id.desktop"
  "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/icons/hicolor/256x256/apps/$id.png"
  "usr/share/metainfo/$id.metainfo.xml"
  usr/share/man/man1/qinghe.1.gz usr/share/man/man1/qinghe-xlsread.1.gz
  usr/share/doc/qinghe/copyright usr/share/doc/qinghe/changelog.gz
)
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "not installed: /$f"; done
[ -x "$root/usr/bin/qinghe" ] && [ -x "$root/usr/bin/qinghe-xlsread" ] || fail "programs not executable"
pass "installed files"

# The bitmap icon is what its folder says.
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "no png")' \
  "$root/usr/share/icons/hicolor/256x256/apps/$id.png")
[ "$size" = "256x256" ] || fail "icon is $size"

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -q '^Name=青禾汽车维修审批单打印软件$' "$root/usr/share/applications/$id.desktop" || fail "desktop entry has no Chinese name"
grep -q '^Categories=Office;Finance;$' "$root/usr/share/applications/$id.desktop" || fail "desktop entry categories"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
pass "desktop entry and AppStream data valid"

# Every manual page formats without a warning.
for page in "$root"/usr/share/man/man1/*.gz; do
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 groff -k -man -Tutf8 -ww -z 2>&1 || true)
  [ -z "$warnings" ] || fail "manual page $(basename "$page"): $warnings"
done
pass "manual pages"

# A clean environment: no display but the offscreen one, a home of its own.
run() {
  local home=$1; shift
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}
snapshot() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }

# --help and --version answer without any display.
help=$(env -i PATH=/usr/bin:/bin HOME="$work" "$root/usr/bin/qinghe" --help) || fail "--help failed"
[[ $help == *--data-dir* && $help == *~/.local/share/qinghe* ]] || fail "--help says: $help"
ver=$(env -i PATH=/usr/bin:/bin HOME="$work" "$root/usr/bin/qinghe" --version) || fail "--version failed"
[ "$ver" = "qinghe $version" ] || fail "--version says: $ver"
pass "--help and --version"

# The installed program: data in the data folder, settings in the config folder, the first
# frame painted, nothing written in the installed tree.
home=$work/home
mkdir -p "$home"
before=$(snapshot "$root")
out=$(run "$home" QINGHE_FIRST_FRAME=1 timeout 120 "$root/usr/bin/qinghe" 2>"$work/installed.err") || fail "installed program: $(cat "$work/installed.err")"
[[ $out == *"first frame"* ]] || fail "no first frame: $out"
db=$home/.local/share/qinghe/dat/kqtdemo.mdb
[ -f "$db" ] || fail "no database in the data folder: $(cd "$home" && find .)"
ini=$home/.config/qinghe/qinghe.ini
[ -f "$ini" ] || fail "no settings in the config folder: $(cd "$home" && find .)"
setting() { iconv -f GBK -t UTF-8 "$1" | tr -d '\r' | sed -n "s/^$2=//p"; }  # the settings file is GBK
[ "$(setting "$ini" strautopath)" = "$home/.local/share/qinghe/backup" ] || fail "backup folder: $(setting "$ini" strautopath)"
python3 - "$db" <<'PY' || fail "the new database has no operator admin"
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
assert con.execute("select count(*) from userk where dm='admin'").fetchone()[0] == 1
PY
[ "$before" = "$(snapshot "$root")" ] || fail "the program wrote into the installed tree: $(diff <(echo "$before") <(snapshot "$root"))"
pass "installed program: database and settings in the home folders, nothing beside the binary"

# A second start keeps the database: the same file, not made again.
stamp=$(stat -c %i "$db")
run "$home" QINGHE_FIRST_FRAME=1 timeout 120 "$root/usr/bin/qinghe" > /dev/null 2>&1 || fail "second run"
[ "$stamp" = "$(stat -c %i "$db")" ] || fail "the database was made again"

# Portable: a program folder with dat/ keeps using it.
portable=$work/便携
mkdir -p "$portable/dat"
cp "$root/usr/bin/qinghe" "$root/usr/bin/qinghe-xlsread" "$portable/"
"$build/tools/qinghe-initdb" "$portable" > /dev/null
home2=$work/home2
mkdir -p "$home2"
out=$(run "$home2" QINGHE_FIRST_FRAME=1 timeout 120 "$portable/qinghe" 2>"$work/portable.err") || fail "portable program: $(cat "$work/portable.err")"
[[ $out == *"first frame"* ]] || fail "portable: no first frame"
[ -f "$portable/qinghe.ini" ] || fail "portable: no settings beside the program"
[ "$(setting "$portable/qinghe.ini" strautopath)" = "$portable/backup" ] || fail "portable: backup folder $(setting "$portable/qinghe.ini" strautopath)"
[ -z "$(ls -A "$home2")" ] || fail "portable program wrote into the home folder: $(cd "$home2" && find .)"
pass "portable program folder"

# --data-dir: everything in the chosen folder, nothing in the home folder.
home3=$work/home3 chosen="$work/第二块硬盘/数据"
mkdir -p "$home3"
out=$(run "$home3" QINGHE_FIRST_FRAME=1 timeout 120 "$root/usr/bin/qinghe" --data-dir "$chosen" 2>"$work/chosen.err") || fail "--data-dir: $(cat "$work/chosen.err")"
[[ $out == *"first frame"* ]] || fail "--data-dir: no first frame"
[ -f "$chosen/dat/kqtdemo.mdb" ] && [ -f "$chosen/qinghe.ini" ] || fail "--data-dir: $(cd "$chosen" && find .)"
[ -z "$(ls -A "$home3")" ] || fail "--data-dir wrote into the home folder: $(cd "$home3" && find .)"
pass "--data-dir"

# A second start on the same data brings the first to the front and ends; another data
# folder starts a program of its own meanwhile.
running=$work/运行中
env -i PATH=/usr/bin:/bin HOME="$home3" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/qinghe" --data-dir "$running" > "$work/first.out" 2>&1 &
first=$!
# The settings are written at the first show, after the program listens for later starts.
for _ in $(seq 1 300); do [ -f "$running/qinghe.ini" ] && break; sleep 0.1; done
[ -f "$running/qinghe.ini" ] || fail "the first program did not start: $(cat "$work/first.out")"
out=$(run "$home3" QINGHE_FIRST_FRAME=1 timeout 20 "$root/usr/bin/qinghe" --data-dir "$running" 2>&1) || fail "second start: $out"
[[ $out == *"已在运行"* && $out != *"first frame"* ]] || fail "second start did not hand over: $out"
kill -0 "$first" 2>/dev/null || fail "the first program ended: $(cat "$work/first.out")"
out=$(run "$home3" QINGHE_FIRST_FRAME=1 timeout 60 "$root/usr/bin/qinghe" --data-dir "$work/另一个" 2>&1) || fail "another data folder: $out"
[[ $out == *"first frame"* ]] || fail "another data folder did not start: $out"
pass "second start hands over to the running program"
