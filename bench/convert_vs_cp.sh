#!/usr/bin/env bash
# Whole-process timing of `porter-cli convert` on a generated Delphi project
# tree (units with uses clauses, field declarations and query references;
# forms with grids, field blocks, report bands and buttons), against a plain
# `cp -r` of the same tree, and against the same copy flushed to the device
# (`cp -r` then `sync -f`), since convert flushes each file it writes before
# putting it in place. Prints the times and their ratios.
#
#   bench/convert_vs_cp.sh [PORTER_CLI] [FILES] [MB]
#
# PORTER_CLI defaults to the porter-cli of build/perf, the Release build of
# bench/run.sh, configured and built here when needed; FILES (default 2000) and
# MB (default 200) set the size of the tree, which goes under /tmp and is
# removed at the end. Uses hyperfine when present, else repeated `date`.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${1:-}" ]; then
    [ -f build/perf/CMakeCache.txt ] ||
        cmake -S . -B build/perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORTER_BENCHMARKS=ON > /dev/null
    cmake --build build/perf --target porter-cli -j2 > /dev/null
fi
cli=$(realpath "${1:-build/perf/cli/porter-cli}")
files=${2:-2000}
megabytes=${3:-200}
runs=${RUNS:-5}
[ -x "$cli" ] || { echo "porter-cli introuvable : $cli" >&2; exit 2; }

work=$(mktemp -d /tmp/porter_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
src=$work/src

# Files spread over 20 modules of 4 directories each; about half units, half
# forms, plus a project file per module. Sizes vary between 1/4 and 7/4 of the
# mean so that the tree holds a few large units and forms, as real projects do.
echo "Génération de $files fichiers (~$megabytes Mo) dans $src ..."
awk -v root="$src" -v nfiles="$files" -v mb="$megabytes" '
function unit(path, n, kb,    lines, k, f, out) {
    out = "unit Unit" n ";\n\ninterface\n\nuses\n" \
          "  Windows, Messages, SysUtils, Variants, Classes, Graphics, Controls, Forms,\n" \
          "  Dialogs, DB, DBTables, StdCtrls, ExtCtrls, cxStyles, cxGraphics, cxGrid,\n" \
          "  cxGridDBTableView, dxBar, JvXPButtons, ppReport, ppDB, ppDBPipe;\n\n" \
          "type\n  TForm" n " = class(TForm)\n    Query1: TQuery;\n    DataSource1: TDataSource;\n"
    for (f = 0; f < 12; f++) out = out "    Query1CHAMP" f ": TStringField;\n"
    out = out "    Query1MONTANT: TFloatField;\n    BtnFermer: TJvXPButton;\n" \
          "    ExtDBGrid1: TExtDBGrid;\n    Label1: TLabel;\n    Edit1: TEdit;\n" \
          "    procedure FormCreate(Sender: TObject);\n  private\n    FCompteur: Integer;\n" \
          "  public\n  end;\n\nvar\n  Form" n ": TForm" n ";\n\nimplementation\n\n" \
          "uses\n  Math, dxBarExtItems, Outils;\n\n{$R *.dfm}\n\n"
    printf "%s", out > path
    lines = length(out)
    for (k = 0; lines < kb * 1024; k++) {
        out = "procedure TForm" n ".Traitement" k "(Sender: TObject);\nvar\n  S: string;\n  I: Integer;\nbegin\n" \
              "  Query1.Close;\n  Query1.ParamByName(\x27ID\x27).AsInteger := " k ";\n  Query1.Open;\n" \
              "  while not Query1.Eof do\n  begin\n    S := Query1CHAMP" (k % 12) ".AsString;\n" \
              "    if S <> \x27\x27 then\n      Edit1.Text := S + \x27 (\x27 + IntToStr(I) + \x27)\x27;\n" \
              "    FCompteur := FCompteur + Round(Query1MONTANT.Value);\n    Query1.Next;\n  end;\nend;\n\n"
        printf "%s", out > path
        lines += length(out)
    }
    printf "end.\n" > path
    close(path)
}
function form(path, n, kb,    size, k, f, out) {
    out = "object Form" n ": TForm" n "\n  Left = 192\n  Top = 107\n  Width = 870\n  Height = 640\n" \
          "  Caption = \x27Fiche " n "\x27\n  Font.Charset = DEFAULT_CHARSET\n  Font.Name = \x27MS Sans Serif\x27\n" \
          "  SauvePosForm = True\n  OnCreate = FormCreate\n  PixelsPerInch = 96\n  TextHeight = 13\n"
    printf "%s", out > path
    size = length(out)
    for (k = 0; size < kb * 1024; k++) {
        out = "  object Query" k ": TQuery\n    DatabaseName = \x27BASE\x27\n    SQL.Strings = (\n" \
              "      \x27select * from CLIENTS where ID = :ID\x27)\n    Left = 16\n    Top = " (k % 40) * 8 "\n"
        for (f = 0; f < 4; f++)
            out = out "    object Query" k "CHAMP" f ": TStringField\n      FieldName = \x27CHAMP" f "\x27\n" \
                      "      Size = 40\n    end\n"
        out = out "  end\n" \
              "  object ExtDBGrid" k ": TExtDBGrid\n    Left = 8\n    Top = 40\n    Width = 600\n    Height = 300\n" \
              "    object ExtDBGrid" k "DBTableView1: TExtDBGridDBTableView\n" \
              "      DataController.DataSource = DataSource1\n" \
              "      object ExtDBGrid" k "DBTableView1NOM: TExtDBGridDBColumn\n        Caption = \x27Nom\x27\n" \
              "        DataBinding.FieldName = \x27NOM\x27\n        Properties.ReadOnly = True\n        Width = 100\n" \
              "      end\n      object ExtDBGrid" k "DBTableView1CODE: TExtDBGridDBColumn\n" \
              "        DataBinding.FieldName = \x27CODE\x27\n      end\n    end\n  end\n" \
              "  object Label" k ": TLabel\n    Left = 8\n    Top = " k * 24 % 600 "\n    Width = 60\n" \
              "    Caption = \x27Libell\xe9 " k "\x27\n  end\n" \
              "  object BtnFermer" k ": TJvXPButton\n    Left = 700\n    Top = 560\n" \
              "    Properties.OnClick = BtnFermerClick\n  end\n" \
              "  object ppHeaderBand" k ": TppHeaderBand\n    mmBottomOffset = 0\n    mmHeight = 13229\n" \
              "    mmPrintPosition = 0\n    object ppLabel" k ": TppLabel\n      Caption = \x27Total\x27\n" \
              "      mmHeight = 4233\n      mmLeft = 500\n      mmTop = 50\n      mmWidth = 7\n    end\n  end\n"
        printf "%s", out > path
        size += length(out)
    }
    printf "end\n" > path
    close(path)
}
BEGIN {
    srand(42)
    mean = mb * 1024 / nfiles          # kilobytes per file
    for (i = 0; i < nfiles; i++) {
        dir = root "/module" (i % 20) "/partie" (int(i / 20) % 4)
        if (!(dir in made)) { system("mkdir -p \x27" dir "\x27"); made[dir] = 1 }
        kb = mean * (0.25 + 1.5 * rand())
        if (i % 2 == 0) unit(dir "/Unit" i ".pas", i, kb)
        else form(dir "/Form" i ".dfm", i, kb)
    }
    for (m = 0; m < 20; m++) {
        p = root "/module" m "/Projet" m ".dpr"
        printf "program Projet%d;\n\nuses\n  Forms;\n\n{$R *.res}\n\nbegin\n  Application.Initialize;\n  Application.Run;\nend.\n", m > p
        close(p)
    }
}'

count=$(find "$src" -type f | wc -l)
size=$(du -sm "$src" | cut -f1)
echo "Arbre : $count fichiers, $size Mo"
# One conversion first, so that a failure shows before any timing.
cp -r "$src" "$work/check"
"$cli" convert "$work/check" > "$work/check.log"
echo "Conversion d'essai : $(grep -c ' converti\.\.\.$' "$work/check.log") fichiers convertis"
rm -rf "$work/check"

if command -v hyperfine > /dev/null; then
    hyperfine --runs "$runs" --export-json "$work/times.json" \
        --prepare "rm -rf '$work/copy'; cp -r '$src' '$work/copy'; sync" \
        -n convert "'$cli' convert '$work/copy' > /dev/null" \
        --prepare "rm -rf '$work/copy'; sync" \
        -n cp "cp -r '$src' '$work/copy'" \
        --prepare "rm -rf '$work/copy'; sync" \
        -n "cp, flushed" "cp -r '$src' '$work/copy' && sync -f '$work/copy'"
    field() { sed -n "s/.*\"$1\": *\\([0-9.eE+-]*\\).*/\\1/p" "$work/times.json"; }
    mapfile -t means < <(field mean)
    mapfile -t users < <(field user)
    mapfile -t systems < <(field system)
    convert=${means[0]}
    copy=${means[1]}
    flushed=${means[2]}
    awk -v a="$convert" -v b="$flushed" 'BEGIN {
        printf "temps écoulé : convert %.3f s   cp -r puis sync -f %.3f s   rapport : %.2f\n", a, b, a / b }'
    # On a shared machine the wall times also measure the other load; the
    # processor time of each command is shown beside them.
    awk -v cu="${users[0]}" -v cs="${systems[0]}" -v pu="${users[1]}" -v ps="${systems[1]}" 'BEGIN {
        printf "temps processeur : convert %.3f s   cp -r %.3f s   rapport : %.2f\n", cu + cs, pu + ps, (cu + cs) / (pu + ps) }'
else
    total_convert=0
    total_copy=0
    for _ in $(seq "$runs"); do
        rm -rf "$work/copy"; cp -r "$src" "$work/copy"; sync
        t0=$(date +%s.%N); "$cli" convert "$work/copy" > /dev/null; t1=$(date +%s.%N)
        total_convert=$(awk -v s="$total_convert" -v a="$t0" -v b="$t1" 'BEGIN { print s + b - a }')
        rm -rf "$work/copy"; sync
        t0=$(date +%s.%N); cp -r "$src" "$work/copy"; t1=$(date +%s.%N)
        total_copy=$(awk -v s="$total_copy" -v a="$t0" -v b="$t1" 'BEGIN { print s + b - a }')
    done
    convert=$(awk -v s="$total_convert" -v n="$runs" 'BEGIN { print s / n }')
    copy=$(awk -v s="$total_copy" -v n="$runs" 'BEGIN { print s / n }')
fi
awk -v a="$convert" -v b="$copy" 'BEGIN {
    printf "temps écoulé : convert %.3f s   cp -r %.3f s   rapport : %.2f\n", a, b, a / b }'
