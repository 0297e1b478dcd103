#!/usr/bin/env bash
# Builds the Debian package with cpack and tries it as a user would get it: the
# package is unpacked into a scratch root (dpkg -x, no root rights needed),
# then its control fields and files are checked, every installed program must
# find its libraries, the windows must start, and the installed porter-cli must
# give its version and convert a small project.
#
# Usage: scripts/package_test.sh [build directory, default build/package]
# A build directory that does not exist yet is configured for a release build
# in which the package needs only the four programs (not the tests) built.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/package}
fail() { echo "ÉCHEC : $*" >&2; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
fi
[ -f "$build/CPackConfig.cmake" ] || fail "$build ne fait pas de paquet (construction du moteur seul ?)"
cmake --build "$build" --target porter porter-tree migrer porter-cli
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$build/porter_${version}_${arch}.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || fail "paquet absent : $deb"
echo "Paquet : $deb"

scratch=$(mktemp -d /tmp/porter_package_XXXXXX)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

# --- control fields: name, version, architecture, declared dependencies ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = porter ] || fail "Package : $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version : $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture : $(field Architecture)"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends sans $lib : $depends"
done
[[ "$(field Recommends)" == *qt6-translations-l10n* ]] || fail "Recommends : $(field Recommends)"

# --- files: the programs, their menu entries and icons ---
dpkg -x "$deb" "$root"
programs=(porter porter-tree migrer porter-cli)
for p in "${programs[@]}"; do
  [ -x "$root/usr/bin/$p" ] || fail "programme absent : /usr/bin/$p"
  missing=$(ldd "$root/usr/bin/$p" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$p : bibliothèques introuvables : $missing"
done
for entry in porter porter-tree migrer; do
  desktop=$root/usr/share/applications/$entry.desktop
  [ -f "$desktop" ] || fail "entrée de menu absente : $entry.desktop"
  exec=$(sed -n 's/^Exec=//p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$root/usr/bin/${exec%% *}" ] || fail "$entry.desktop lance un programme absent : $exec"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry.desktop : icône absente : $icon"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
done

# --- the windows start (and stay up) with the libraries and plugins of the system ---
mkdir -p "$scratch/home"
for w in porter porter-tree migrer; do
  status=0
  HOME=$scratch/home QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/$w" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 124 ] || fail "$w s'arrête au démarrage (statut $status)"
done

# --- the installed porter-cli: version, then a small project converted ---
cli=$root/usr/bin/porter-cli
[ "$("$cli" --version)" = "porter-cli $version" ] || fail "porter-cli --version : $("$cli" --version)"
project=$scratch/project
mkdir -p "$project/forms"
printf 'unit Unit1;\r\ninterface\r\nuses Windows, Forms, cxGrid;\r\nimplementation\r\nend.' >"$project/Unit1.pas"
printf 'object Form1: TForm1\r\n  object BtnFermer: TJvXPButton\r\n    Properties.OnClick = BtnFermerClick\r\n  end\r\nend\r\n' \
  >"$project/forms/Form1.dfm"
log=$("$cli" convert "$project" 2>/dev/null) || fail "porter-cli convert : statut $?"
[[ "$log" == *"-> Tout est fini ."* ]] || fail "journal de porter-cli convert : $log"
[ "$(cat "$project/Unit1.pas")" = "$(printf 'unit Unit1;\ninterface\nuses Windows, Forms;\nimplementation\nend.')" ] ||
  fail "Unit1.pas mal converti : $(cat "$project/Unit1.pas")"
[ "$(cat "$project/forms/Form1.dfm")" = "$(printf 'object Form1: TForm1\n  object BtnFermer: TFWClose\n    OnClick = BtnFermerClick\n  end\nend')" ] ||
  fail "Form1.dfm mal converti : $(cat "$project/forms/Form1.dfm")"

echo "Le paquet $(basename "$deb") s'installe et fonctionne."
