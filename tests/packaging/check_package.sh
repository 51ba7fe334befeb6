#!/usr/bin/env bash
# The Debian package: made by CPack from the build (as `cmake --build build --target package`
# does, into a temporary folder), its contents listed by dpkg-deb, its control fields, and
# lintian's verdict (an error fails; warnings are shown).
# Usage: check_package.sh <build dir> <application id> <version>
set -euo pipefail
build=$1 id=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/qinghe_*.deb)
[ "$(basename "$deb")" = "qinghe_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $(basename "$deb")"

# What the package holds: the expected files, and nothing outside the program's places.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/contents"
for f in /usr/bin/qinghe /usr/bin/qinghe-xlsread \
         /usr/share/qinghe/report/sdg4.xml /usr/share/qinghe/report/104.xml \
         "/usr/share/qinghe/操作说明/使用说明.html" "/usr/share/qinghe/导入模板/客户信息导入样例.xlsx" \
         "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
         "/usr/share/icons/hicolor/scalable/apps/$id.svg" "/usr/share/icons/hicolor/256x256/apps/$id.png" \
         /usr/share/man/man1/qinghe.1.gz /usr/share/doc/qinghe/copyright /usr/share/doc/qinghe/changelog.gz; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
stray=$(grep -vE '^/(usr/?|usr/bin/.*|usr/share/?|usr/share/(qinghe|applications|metainfo|icons|man|doc)(/.*)?)$' "$work/contents" || true)
[ -z "$stray" ] || fail "unexpected in the package: $stray"
echo "ok: dpkg-deb -c lists $(wc -l < "$work/contents") entries as expected"

# Control fields: the version of the project, a maintainer, the libraries the scan found and
# what Qt loads at run time.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "Version $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
for p in libqt6widgets6 libqt6sql6 libfreexl1 libxlsxwriter libsodium libc6 \
         libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins fonts-noto-cjk qt6-translations-l10n; do
  [[ $depends == *"$p"* ]] || fail "Depends lacks $p: $depends"
done
description=$(field Description)
[[ $description == *青禾汽车维修审批单打印软件* && $description == *"car repair workshop"* ]] || fail "Description: $description"
echo "ok: control fields"

lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian.log" || fail "lintian found errors"
echo "ok: lintian reports no error"
