#!/usr/bin/env bash
# Every binary form of real project trees through our reader and writer, with
# Free Pascal's form reader as the other judge.
#   scripts/realcheck/binary_forms.sh [--build DIR] [--keep DIR] TREE...
# A binary form is a .dfm or .lfm file (any case) that starts with "TPF0" or
# with the resource header Delphi puts before it (FF 0A). For each one:
#   - read by our reader and written back (form_roundtrip): the same bytes,
#     other bytes, or a damaged stream (the byte offset named);
#   - our text of it (porter-cli form-text --stdout): whether Free Pascal's
#     ObjectTextToBinary takes it;
#   - whether Free Pascal's ObjectResourceToText / ObjectBinaryToText reads
#     the original;
#   - when it does, whether both texts describe the same form: each text is
#     read by our parser and dumped (form_roundtrip --dump: one line per
#     header, property, element and item, with its path and its value
#     normalised: integers by value, strings as their characters, floats to
#     the last bit of their type); the dumps must be equal; when they are
#     not, they are compared again with extended numbers rounded to the 16
#     significant digits Delphi writes them with in a text form;
#   - and whether our text describes the form the binary holds (the dump of
#     the binary against the dump of our text), the same two ways.
# Trees are only read. DIR (--build, default build/dev) holds porter-cli and
# form_roundtrip (target form_roundtrip). Prints a table, one column per TREE
# and a total, then the forms that differ with the first lines of the
# difference of their dumps ("<" ours, ">" Free Pascal's). The work files go
# to a temporary directory removed at the end, unless --keep DIR is given.
# Needs fpc. Exits 0 whatever it finds.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/dev
keep=
trees=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --) shift; trees+=("$@"); break ;;
    -*) echo "option inconnue : $1" >&2; exit 2 ;;
    *) trees+=("$1"); shift ;;
  esac
done
[ ${#trees[@]} -gt 0 ] || { echo "usage : $0 [--build DIR] [--keep DIR] TREE..." >&2; exit 2; }
build=$(cd "$build" && pwd)
cli=$build/cli/porter-cli
tool=$build/forms/form_roundtrip
for x in "$cli" "$tool"; do
  [ -x "$x" ] || { echo "introuvable : $x (construisez les cibles porter-cli et form_roundtrip)" >&2; exit 2; }
done
for t in "${trees[@]}"; do
  [ -d "$t" ] || { echo "répertoire introuvable : $t" >&2; exit 2; }
done
. "$here/formcheck.sh"

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  work=$(cd "$keep" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/binary_forms.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

# Whether the forms of files $1 and $2 have the same dump, to the last bit ("same"),
# to the 16 digits of Delphi's extended numbers ("same16") or not ("different");
# the difference of the full dumps goes to $3.
compare_forms() {
  "$tool" --dump "$1" >"$3.a" 2>&1 || true
  "$tool" --dump "$2" >"$3.b" 2>&1 || true
  if diff "$3.a" "$3.b" >"$3"; then
    echo same
  elif cmp -s <("$tool" --dump --digits 16 "$1" 2>&1) <("$tool" --dump --digits 16 "$2" 2>&1); then
    echo same16
  else
    echo different
  fi
  rm -f "$3.a" "$3.b"
}

rows=(found read identical damaged fpc_parses_ours fpc_reads same same16 ours_is_binary ours_is_binary16)
declare -A label=(
  [found]="fiches binaires"
  [read]="lues par notre lecteur"
  [identical]="réécrites octet pour octet"
  [damaged]="flux endommagés"
  [fpc_parses_ours]="notre texte lu par ObjectTextToBinary"
  [fpc_reads]="originaux lus par Free Pascal"
  [same]="  dont même fiche (notre texte, le sien)"
  [same16]="  dont même fiche à 16 chiffres près"
  [ours_is_binary]="notre texte décrit la fiche binaire"
  [ours_is_binary16]="  à 16 chiffres près"
)
declare -A figure
names=()
details=$work/details.txt
: >"$details"

for tree in "${trees[@]}"; do
  orig=$(cd "$tree" && pwd)
  name=$(basename "$orig")
  while [[ " ${names[*]-} " == *" $name "* ]]; do name=$name+; done
  names+=("$name")
  for r in "${rows[@]}"; do figure[$name,$r]=0; done
  echo "== $name ($orig)" >&2
  # Every form file read and, when binary, written back, in one process.
  (cd "$orig" && find "$PWD" -type f \( -iname '*.dfm' -o -iname '*.lfm' \) -print0 | sort -z |
     xargs -0 -r "$tool") >"$work/$name.roundtrip" || true
  n=0
  while IFS=$'\t' read -r status file detail; do
    [ "$status" != TEXT ] || continue
    n=$((n + 1))
    dir=$work/$name/$n
    mkdir -p "$dir"
    printf '%s\n' "$file" >"$dir/path"
    figure[$name,found]=$((figure[$name,found] + 1))
    verdict=()

    case $status in
      IDENTICAL) figure[$name,read]=$((figure[$name,read] + 1)); figure[$name,identical]=$((figure[$name,identical] + 1)) ;;
      DIFFERENT) figure[$name,read]=$((figure[$name,read] + 1)); verdict+=("réécrite autrement : $detail") ;;
      DAMAGED) figure[$name,damaged]=$((figure[$name,damaged] + 1)); verdict+=("endommagée : $detail") ;;
      *) verdict+=("form_roundtrip : $status $detail") ;;
    esac

    fpc_ok=false
    if "$checker" --text "$file" >"$dir/fpc.dfm" 2>"$dir/fpc.err"; then
      fpc_ok=true
      figure[$name,fpc_reads]=$((figure[$name,fpc_reads] + 1))
    else
      verdict+=("Free Pascal ne la lit pas : $(tr '\n' ' ' <"$dir/fpc.err" | cut -c1-200)")
    fi

    if "$cli" form-text --stdout "$file" >"$dir/ours.dfm" 2>"$dir/ours.err"; then
      if [ "$("$checker" "$dir/ours.dfm" | cut -f1)" = OK ]; then
        figure[$name,fpc_parses_ours]=$((figure[$name,fpc_parses_ours] + 1))
      else
        verdict+=("ObjectTextToBinary refuse notre texte : $("$checker" "$dir/ours.dfm" | cut -f3)")
      fi
      case $(compare_forms "$file" "$dir/ours.dfm" "$dir/binary-ours.diff") in
        same) figure[$name,ours_is_binary]=$((figure[$name,ours_is_binary] + 1)) ;;
        same16) figure[$name,ours_is_binary16]=$((figure[$name,ours_is_binary16] + 1))
                verdict+=("notre texte décrit la fiche binaire à 16 chiffres près ($(grep -c '^<' "$dir/binary-ours.diff") valeurs)") ;;
        *) verdict+=("notre texte ne décrit pas la fiche binaire :" "$(head -8 "$dir/binary-ours.diff" | cut -c1-200)") ;;
      esac
      if $fpc_ok; then
        if ! "$tool" --dump "$dir/fpc.dfm" >/dev/null 2>"$dir/fpc-parse.err"; then
          verdict+=("notre analyseur refuse le texte de Free Pascal : $(head -1 "$dir/fpc-parse.err")")
        else
          case $(compare_forms "$dir/ours.dfm" "$dir/fpc.dfm" "$dir/ours-fpc.diff") in
            same) figure[$name,same]=$((figure[$name,same] + 1)) ;;
            same16) figure[$name,same16]=$((figure[$name,same16] + 1))
                    verdict+=("même fiche que Free Pascal à 16 chiffres près ($(grep -c '^<' "$dir/ours-fpc.diff") valeurs)") ;;
            *) verdict+=("textes différents ($(grep -c '^[<>]' "$dir/ours-fpc.diff") lignes de dump) :"
                         "$(head -12 "$dir/ours-fpc.diff" | cut -c1-200)") ;;
          esac
        fi
      fi
    else
      verdict+=("form-text : $(tr '\n' ' ' <"$dir/ours.err")")
    fi
    if [ ${#verdict[@]} -gt 0 ]; then
      {
        echo "$file"
        printf '%s\n' "${verdict[@]}" | sed 's/^/    /'
      } >>"$details"
    fi
  done <"$work/$name.roundtrip"
done

print_table
if [ -s "$details" ]; then
  echo
  echo "Fiches à regarder :"
  cat "$details"
fi
[ -n "$keep" ] && echo && echo "Fichiers de travail : $work/<arbre>/<n>/ (path, ours.dfm, fpc.dfm, *.diff)"
exit 0
