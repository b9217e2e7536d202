#!/bin/sh
# Builds the Debian package from the build folder into a scratch folder and checks what it
# holds and declares: the programs, the shared data, the launcher, the menu entry, and the
# run-time dependencies the programs load or start.
#   check-package.sh BUILD_DIR
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/orvo-office_*.deb)
fail() { echo "check-package: $*" >&2; exit 1; }

# Debian's own checks: an error (no changelog, no copyright, an empty description...) fails.
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log"; fail "lintian finds errors in the package"; }

info=$(dpkg-deb --field "$deb" Package Version Depends)
echo "$info" | grep -q '^Package: orvo-office$' || fail "package name: $info"
echo "$info" | grep -q '^Version: 1\.2' || fail "version: $info"
for dependency in libqt6widgets6 libqt6sql6 libqt6sql6-sqlite qt6-qpa-plugins libqt6svg6 libhunspell \
    hunspell-en-us hunspell-fr hunspell-de-de hunspell-it hunspell-es libzip libcurl libgmime libtiff efax; do
  echo "$info" | grep -q "$dependency" || fail "no dependency on $dependency: $info"
done

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/orvo-office ./usr/lib/orvo-office/OrvoOffice ./usr/lib/orvo-office/orvo-mkdata \
    ./usr/share/orvo-office/Data/orvodata.sqlite ./usr/share/orvo-office/Help/OrvoHelp.html \
    ./usr/share/applications/orvo-office.desktop ./usr/share/icons/hicolor/scalable/apps/orvo-office.svg \
    ./usr/share/doc/orvo-office/copyright ./usr/share/doc/orvo-office/changelog.gz \
    ./usr/share/man/man1/orvo-office.1.gz; do
  echo "$contents" | grep -q " $path\$" || fail "$path missing from the package"
done
echo "$contents" | grep -q '^-rwxr-xr-x .* ./usr/bin/orvo-office$' || fail "the launcher is not executable"

# The programs inside are stripped, and the menu entry starts the launcher.
dpkg-deb --extract "$deb" "$scratch/root"
file "$scratch/root/usr/lib/orvo-office/OrvoOffice" | grep -q 'stripped' || fail "OrvoOffice is not stripped"
file "$scratch/root/usr/lib/orvo-office/OrvoOffice" | grep -q 'not stripped' && fail "OrvoOffice is not stripped"
grep -qx 'Exec=orvo-office' "$scratch/root/usr/share/applications/orvo-office.desktop" || fail "menu entry Exec"
cmp -s "$scratch/root/usr/share/orvo-office/Data/orvodata.sqlite" "$build/ship/Data/orvodata.sqlite" \
  || fail "the packaged tables differ from the built ones"

# The launcher lays a program folder of the user's own and starts the suite on it.
home="$scratch/home"
mkdir -p "$home"
out=$(env -u ORVO_CONFIG_DIR -u ORVO_PROGRAM_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" \
  QT_QPA_PLATFORM=offscreen ORVO_REPORT_STARTUP=exit timeout 60 "$scratch/root/usr/bin/orvo-office") \
  || fail "the launched suite did not start: $out"
echo "$out" | grep -q '^first-window-ms ' || fail "the launched suite did not show its window: $out"
folder="$home/Orvo Office"
[ -s "$folder/Data/orvodata.sqlite" ] || fail "no tables in $folder/Data"
[ "$(readlink "$folder/Dict/french.dct")" = /usr/share/hunspell/fr_FR.dic ] || fail "no French dictionary"
[ -d "$folder/Mail" ] || fail "the suite made no working folders in $folder"
grep -q "OrvoData=$folder/Data" "$home/.config/OrvoOffice/aliases.ini" || fail "no alias to $folder/Data"

echo "orvo-office package: $(basename "$deb") checked"
