#!/usr/bin/env bash
# Takes the README's pictures of the three windows under a virtual X server:
# each program opens on a small sample project, with its state restored from an
# INI file made here, grabs its own window into docs/ and quits. Then the tree
# converter and the migration window are pictured during a run over a larger
# project (the progress bar a third of the way), and the preview dialogs of
# the tree converter and of the migration window on a few files they change;
# the windows at their smallest size, the tree converter's rule-set list open
# and a binary form in its preview.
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

# A project large enough for a run to last a moment: units and forms of a few
# thousand lines each, with Windows line ends and the old components.
large="$work/GrosProjet"
mkdir -p "$large/Fiches"
{
  printf 'unit Module;\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, ADODB, DB;\r\n\r\ntype\r\n'
  printf '  TModule = class(TForm)\r\n    Query1: TADOQuery;\r\n  end;\r\n\r\nimplementation\r\n\r\n'
  for i in $(seq 1 1500); do printf 'procedure P%d;\r\nbegin\r\n  Query1.Open;\r\nend;\r\n' "$i"; done
  printf 'end.\r\n'
} >"$work/Module.pas"
{
  printf 'object Fiche: TFiche\r\n  Left = 0\r\n  Top = 0\r\n'
  for i in $(seq 1 1500); do printf '  object Label%d: TLabel\r\n    Caption = %s\r\n  end\r\n' "$i" "'Libellé'"; done
  printf 'end\r\n'
} >"$work/Fiche.dfm"
for i in $(seq 1 120); do
  cp "$work/Module.pas" "$large/Module$i.pas"
  cp "$work/Fiche.dfm" "$large/Fiches/Fiche$i.dfm"
done

state() {  # program, directory
  mkdir -p "$work/config/$1"
  printf '[Form1]\nDirectoryEdit=%s\nFilterComboBox.ItemIndex=0\nch_utf8=1\n' "$2" \
    >"$work/config/$1/user_config.ini"
}

shoot() {  # program path, option, picture name
  HOME="$work" XDG_CONFIG_HOME="$work/config" LANG=fr_FR.UTF-8 \
    xvfb-run -a -s "-screen 0 1400x900x24" "$root/$build/$1" "$2" "$root/docs/$3"
}
for program in porter porter-tree migrer; do state "$program" "$project"; done
shoot windows/porter/porter --screenshot porter.png
shoot windows/porter/porter-tree --screenshot porter-tree.png
shoot windows/migrer/migrer --screenshot migrer.png
# At their smallest size, a file name of some length in the lists.
printf 'x\n' >"$project/CommandesFournisseurs.dfm"
shoot windows/porter/porter --screenshot-min porter-min.png
shoot windows/porter/porter-tree --screenshot-min porter-tree-min.png
shoot windows/migrer/migrer --screenshot-min migrer-min.png
rm "$project/CommandesFournisseurs.dfm"
shoot windows/porter/porter-tree --screenshot-rules porter-tree-regles.png

# A binary form in the preview: the earlier rules rename one of its properties.
binary="$work/ProjetBinaire"
mkdir -p "$binary"
printf 'TPF0\x08TAccueil\x07Accueil\x04Left\x02\x08\x07Caption\x06\x0fFiche d'"'"'accueil\x0cSauvePosForm\x09\x00\x00' \
  >"$binary/Accueil.dfm"
state porter-tree "$binary"
shoot windows/porter/porter-tree --screenshot-preview porter-tree-apercu-binaire.png
state porter-tree "$project"

# The previews: the sample project with a few real units and forms, holding
# what both the tree converter and the migration change.
for f in Principale Clients; do
  printf 'unit %s;\r\n\r\ninterface\r\n\r\nuses\r\n  Forms, ADODB, U_OnFormInfoIni;\r\n\r\n' "$f" >"$project/$f.pas"
  printf 'type\r\n  T%s = class(TForm)\r\n    Query1: TADOQuery;\r\n  end;\r\n\r\nimplementation\r\n\r\n' "$f" >>"$project/$f.pas"
  printf 'procedure Init;\r\nbegin\r\n  OnFormInfoIni.SauvePosForm := True;\r\nend;\r\n\r\nend.\r\n' >>"$project/$f.pas"
  printf 'object Form%s: TForm%s\r\n  Left = 0\r\n  Caption = %s\r\n' "$f" "$f" "'$f'" >"$project/$f.dfm"
  printf '  object OnFormInfoIni: TOnFormInfoIni\r\n    SauvePosForm = True\r\n    SauvePosObjet = True\r\n  end\r\n' >>"$project/$f.dfm"
  printf '  object Query1: TADOQuery\r\n    Connection = Base\r\n  end\r\nend\r\n' >>"$project/$f.dfm"
done
shoot windows/porter/porter-tree --screenshot-preview porter-tree-apercu.png
shoot windows/migrer/migrer --screenshot-preview migrer-apercu.png

for program in porter-tree migrer; do state "$program" "$large"; done
shoot windows/porter/porter-tree --screenshot-run porter-tree-en-cours.png
cp -r "$large/Fiches/." "$large/"  # the migration window takes the files of one directory
shoot windows/migrer/migrer --screenshot-run migrer-en-cours.png
echo "docs/porter.png docs/porter-tree.png docs/migrer.png docs/porter-tree-apercu.png" \
  "docs/migrer-apercu.png docs/porter-tree-en-cours.png docs/migrer-en-cours.png" \
  "docs/porter-min.png docs/porter-tree-min.png docs/migrer-min.png docs/porter-tree-regles.png" \
  "docs/porter-tree-apercu-binaire.png"
