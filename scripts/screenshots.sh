#!/usr/bin/env bash
# Takes the README's pictures of the three windows under a virtual X server:
# each program opens on a small sample project, with its state restored from an
# INI file made here, grabs its own window into docs/ and quits.
# Usage: scripts/screenshots.sh [build directory, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/release}

# A fixed place, so the pictures show a readable path.
work=/tmp/porter-captures
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
project="$work/MonProjet"
mkdir -p "$project" "$work/config"
for f in Projet1.dpr Principale.pas Principale.dfm Clients.pas Clients.dfm Outils.pas; do
  printf 'x\n' >"$project/$f"
done
printf 'x\n' >"$project/fr.po"
printf 'x\n' >"$project/en.po"
printf 'x\n' >"$project/LisezMoi.txt"

for program in porter porter-tree migrer; do
  mkdir -p "$work/config/$program"
  printf '[Form1]\nDirectoryEdit=%s\nFilterComboBox.ItemIndex=0\nch_utf8=1\n' "$project" \
    >"$work/config/$program/user_config.ini"
done

shoot() {  # program path, picture name
  HOME="$work" XDG_CONFIG_HOME="$work/config" LANG=fr_FR.UTF-8 \
    xvfb-run -a -s "-screen 0 1400x900x24" "$root/$build/$1" --screenshot "$root/docs/$2"
}
shoot windows/porter/porter porter.png
shoot windows/porter/porter-tree porter-tree.png
shoot windows/migrer/migrer migrer.png
echo "docs/porter.png docs/porter-tree.png docs/migrer.png"
