#!/usr/bin/env bash
# Builds the .deb from the programs of this build, unpacks it into a
# temporary root (dpkg -x) and runs the companion from there.
#   package_installs.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
src=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
deb=$(bash "$src/scripts/package" --build-dir "$build" --output "$work" --fast)
root=$work/root
dpkg -x "$deb" "$root"
fail() { echo "FAIL: $*" >&2; exit 1; }

for f in usr/bin/qvdesktop usr/bin/quillmesa usr/bin/quillmesa-rtf usr/bin/quillmesa-report usr/share/applications/qvdesktop.desktop \
         usr/share/icons/hicolor/scalable/apps/qvdesktop.svg usr/share/metainfo/qvdesktop.metainfo.xml \
         usr/share/man/man1/quillmesa.1.gz; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
version=$(sed -n 's/^project(Quillmesa VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
got=$("$root/usr/bin/quillmesa" --version)
[[ "$got" == *"$version"* ]] || fail "quillmesa --version printed '$got', not $version"

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libsqlcipher0 qt6-translations-l10n qt6-image-formats-plugins fonts-arphic-uming; do
  [[ ", $depends," == *", $p"[,\ ]* ]] || fail "Depends lacks $p: $depends"
done
[[ "$(dpkg-deb -f "$deb" Recommends)" == *tdsodbc* ]] || fail "the ODBC drivers are not recommended"
rm -rf "$work"
echo "package $(basename "$deb") installs and runs"
