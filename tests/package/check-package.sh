#!/usr/bin/env bash
# Packs this build tree's binaries into the .deb, unpacks it into a temporary root and
# checks what an owner gets: the files, the desktop entry and AppStream metadata as their
# validators read them, no lintian error, the command line, and the program's first start
# offscreen on a fresh data folder and on one from before.
#   check-package.sh BUILD_DIR SOURCE_DIR VERSION TURFWISE_SETUP
set -euo pipefail
build=$1 source=$2 version=$3 setup=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" >"$work/out" 2>&1 || { fail "$what"; sed 's/^/    /' "$work/out"; }; }

# ---- The package ------------------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/cpack") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/cpack/turfwise_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/cpack"; echo "FAIL: no $(basename "$deb")"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for needed in libqt6core6 libqt6widgets6 libqt6sql6-sqlite qt6-qpa-plugins; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
[[ "$depends" != *psql* ]] || fail "the PostgreSQL driver is a Depends: $depends"
[[ "$recommends" == *libqt6sql6-psql* ]] || fail "the PostgreSQL driver is not recommended: $recommends"
# Errors fail; warnings are listed in the output for whoever reads it.
check "lintian" env LC_ALL=C.UTF-8 lintian --fail-on error "$deb"
grep -v "running with root privileges" "$work/out" || true

# ---- What it installs -------------------------------------------------------------------
root="$work/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
for program in turfwise turfwise-cli; do
  [ -x "$usr/bin/$program" ] || fail "usr/bin/$program is missing or not executable"
done
# Every asset, and nothing the data folder's own files could be mistaken for.
(cd "$source/assets" && find . -type f | sort) >"$work/assets.expected"
(cd "$usr/share/turfwise" && find . -type f | sort) >"$work/assets.installed"
check "the assets in share/turfwise" diff "$work/assets.expected" "$work/assets.installed"
for size in 16 22 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/turfwise.png"
  if [ ! -f "$icon" ]; then fail "no ${size}x${size} icon"; continue; fi
  [[ "$(file -b "$icon")" == "PNG image data, $size x $size,"* ]] || fail "${size}x${size} icon is $(file -b "$icon")"
done
check "the scalable icon" grep -q "<svg" "$usr/share/icons/hicolor/scalable/apps/turfwise.svg"
desktop="$usr/share/applications/turfwise.desktop"
check "desktop-file-validate" desktop-file-validate "$desktop"
check "the entry starts turfwise" grep -qx "Exec=turfwise" "$desktop"
check "the entry shows the icon" grep -qx "Icon=turfwise" "$desktop"
check "the entry's categories" grep -qx "Categories=Office;Finance;" "$desktop"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "no single metainfo file: ${metainfo[*]}"
check "appstreamcli validate" appstreamcli validate --no-net "${metainfo[0]}"
check "the metainfo launches the desktop entry" grep -q '<launchable type="desktop-id">turfwise.desktop</launchable>' "${metainfo[0]}"
check "the metainfo's release" grep -q "<release version=\"$version\"" "${metainfo[0]}"
# Each screenshot is one of docs/screenshots.
for shot in $(grep -o '<image>[^<]*</image>' "${metainfo[0]}" | sed 's|.*/\([^/<]*\)</image>|\1|'); do
  [ -f "$source/docs/screenshots/$shot" ] || fail "the metainfo names $shot, not in docs/screenshots"
done
for page in turfwise turfwise-cli; do
  man="$usr/share/man/man1/$page.1.gz"
  check "manual page $page(1)" sh -c "gzip -t '$man' && zcat '$man' | grep -q '^\.TH ${page^^} 1'"
done
# The command line's page holds every command its --help lists.
zcat "$usr/share/man/man1/turfwise-cli.1.gz" >"$work/cli.1"
for command in export report history backup backups restore import bill check migrate; do
  grep -q "^\.B $command" "$work/cli.1" || fail "turfwise-cli(1) lacks $command"
done
check "copyright" test -f "$usr/share/doc/turfwise/copyright"

# ---- The unpacked programs ----------------------------------------------------------------
[ "$("$usr/bin/turfwise-cli" --version)" = "turfwise-cli $version" ] || fail "turfwise-cli --version: $("$usr/bin/turfwise-cli" --version 2>&1)"

# The program is ended at the backup question, which start-up asks once it has found the
# database and checked it: it got that far. 137 is the end by SIGKILL that TURFWISE_KILL_AT
# asks for; a message box on the way (a database not found) waits until the timeout.
# In a shell of its own whose report of the kill goes nowhere.
start() {
  local status
  status=$(exec 2>/dev/null; cd "$work" && env HOME="$work/home" QT_QPA_PLATFORM=offscreen TURFWISE_KILL_AT=backup-question \
             timeout 60 "$usr/bin/turfwise" >"$work/start.log" 2>&1; echo $?)
  [ "$status" -eq 137 ] || { fail "the program ended with $status before the backup question"; sed 's/^/    /' "$work/start.log"; }
}
mode() { stat -c %a "$1"; }

# A first start: no data folder yet.
mkdir -p "$work/home"
chmod 755 "$work/home"
unset TURFWISE_HOME
start
data="$work/home/Turfwise"
for path in lawn/turfwise.twd "Help/turfwise help.html" text/About.rtf images/turfwise.png Bin; do
  [ -e "$data/$path" ] || fail "the first start did not lay out $path"
done
[ "$(mode "$data")" = 700 ] || fail "the data folder is $(mode "$data"), not owner-only"
[ "$(mode "$data/lawn/turfwise.twd")" = 600 ] || fail "the database is $(mode "$data/lawn/turfwise.twd"), not owner-only"
cmp -s "$data/Help/turfwise help.html" "$usr/share/turfwise/Help/turfwise help.html" || fail "the help page is not the packaged one"
[ ! -e "$data/turfwise" ] || fail "the program was copied into the data folder"
[ ! -e "$data/Bin/error.log" ] || { fail "the first start logged an error"; cat "$data/Bin/error.log"; }
[ -z "$(find "$work/home" -maxdepth 1 -name '.Turfwise*')" ] || fail "a half-made folder is left in the home folder"
# turfwise-cli finds the same folder and a sound database in it.
check "turfwise-cli check on the new data folder" env -u TURFWISE_HOME HOME="$work/home" "$usr/bin/turfwise-cli" check

# The next start uses that folder as it is.
before=$(cd "$data" && find . -type f -exec sha256sum {} + | sort)
start
after=$(cd "$data" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "the second start changed the data folder"

# A folder from before, laid out by turfwise-setup with its own copy of the program, is
# used unchanged when TURFWISE_HOME names it (here relative to where the program starts).
"$setup" "$work/old" >/dev/null
before=$(cd "$work/old" && find . -type f -exec sha256sum {} + | sort)
TURFWISE_HOME=old start
after=$(cd "$work/old" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "the start changed the folder from before"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $(basename "$deb") checked"
