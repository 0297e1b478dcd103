#!/usr/bin/env bash
# Runs the tools on copies of real project trees and reports what they damaged,
# with Free Pascal's form reader as the judge of whether a form still loads,
# Free Pascal's unit parser (the unit judge) as the judge of whether a unit
# still parses, and fpc -Mdelphi as the judge of what compiles.
#   scripts/realcheck/realcheck.sh [--cli PORTER_CLI] [--keep DIR] TREE...
# For each TREE (never written: everything happens on copies):
#   - the forms (.dfm, .lfm) that load before;
#   - porter-cli convert on a copy: forms that no longer load, binary forms
#     changed, forms still binary, forms the reader rejects before and after,
#     forms the tools left as they were (a form the rules would have made
#     unreadable, a damaged binary form), FieldByName calls that stand for no
#     persistent field, inserted calls followed by a member that TField lacks
#     (Q.FieldByName('X').DisplayFormat: a probe program calling that member
#     on a TField does not compile), names whose declaration convert hid in
#     {$IFNDEF FPC} and that code FPC compiles still uses (in the unit, or in
#     a unit of the tree that uses it), lines logged as left to be done by
#     hand ("path:line: ..."), the references on those lines counted apart;
#   - the units (.pas, .dpr) that parse before, in the FPC view and in the
#     Delphi view of the unit judge, and those that no longer parse after
#     convert and after migrate;
#   - porter-cli convert again on its own output: files it changes;
#   - porter-cli migrate of every directory of a fresh copy: forms that no
#     longer load, binary forms changed, forms left as they were;
#   - the runs that ended in error, with their messages. A run that went to
#     its end with 0 errors and exits 1 only because it left forms as they
#     were (its log says "laissé tel quel" for each) or logged lines to be
#     done by hand is not one of them.
# Prints a table, one column per TREE and a total, and the paths of the detail
# lists. The copies are removed at the end unless --keep DIR is given (then
# everything stays in DIR); the detail lists and summary.txt stay in any case.
# Needs fpc (Debian package fpc) and python3. The unit judge is
# $UNITCHECK (default /tmp/unitcheck/unitcheck), built from $UNITCHECK_SRC
# (default ../shared/tools/unitcheck beside the project) when it is missing.
# Exits 0 whatever it finds. realcheck_test.py beside it checks the count of
# hidden names on small trees (python3 scripts/realcheck/realcheck_test.py).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cli=$root/build/dev/cli/porter-cli
keep=
trees=()
while [ $# -gt 0 ]; do
  case $1 in
    --cli) cli=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,36p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --) shift; trees+=("$@"); break ;;
    -*) echo "option inconnue : $1" >&2; exit 2 ;;
    *) trees+=("$1"); shift ;;
  esac
done
[ ${#trees[@]} -gt 0 ] || { echo "usage : $0 [--cli PORTER_CLI] [--keep DIR] TREE..." >&2; exit 2; }
[ -x "$cli" ] || { echo "porter-cli introuvable : $cli (construisez la cible porter-cli ou donnez --cli)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 introuvable" >&2; exit 2; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
for t in "${trees[@]}"; do
  [ -d "$t" ] || { echo "répertoire introuvable : $t" >&2; exit 2; }
done

# The form reader, built once per version of its source.
. "$here/formcheck.sh"
helper=$here/realcheck.py

unitcheck=${UNITCHECK:-/tmp/unitcheck/unitcheck}
if [ ! -x "$unitcheck" ]; then
  src=${UNITCHECK_SRC:-$root/../shared/tools/unitcheck}
  [ -f "$src/build.sh" ] || { echo "juge des unités introuvable : $unitcheck (ni $src/build.sh)" >&2; exit 2; }
  UNITCHECK_OUT=$(dirname "$unitcheck") sh "$src/build.sh" >"$cache/unitcheck-build.log" 2>&1 ||
    { cat "$cache/unitcheck-build.log" >&2; echo "la construction du juge des unités a échoué" >&2; exit 2; }
fi

. "$root/scripts/lib/work_dir.sh"
make_work_dir "$keep" realcheck

# Checks the forms listed in $2 (paths relative to $1) and writes the sorted
# results to $3. Two readers at a time, each with half of the list.
check_forms() {
  local dir=$1 list=$2 out=$3 part
  rm -f "$out".part* "$out".list*
  : >"$out".part
  split -n l/2 -d "$list" "$out".list
  for part in "$out".list?*; do
    [ -e "$part" ] || continue
    (cd "$dir" && "$checker" <"$part" >"${part/.list/.part}") &
  done
  wait
  sort -t $'\t' -k2,2 "$out".part* >"$out"
  rm -f "$out".part* "$out".list*
}

count_status() { grep -c "^$2"$'\t' "$1" || true; }

# Runs the unit judge on the units listed in $2 (paths relative to $1), in
# the view $4 ("" for FPC, --delphi), and writes the sorted results to $3 as
# status, path, message. One process per unit, so that a crash or a hang
# costs one unit; four at a time.
check_units() {
  local dir=$1 list=$2 out=$3 view=$4
  (cd "$dir" && tr '\n' '\0' <"$list" | UC=$unitcheck VIEW=$view xargs -0 -r -n 1 -P 4 sh -c '
    line=$(timeout 30 "$UC" $VIEW "$1" 2>/dev/null | head -n 1)
    case $line in
      "OK $1") printf "OK\t%s\t\n" "$1" ;;
      "FAIL $1: "*) printf "FAIL\t%s\t%s\n" "$1" "${line#"FAIL $1: "}" ;;
      "SKIP $1: "*) printf "SKIP\t%s\t%s\n" "$1" "${line#"SKIP $1: "}" ;;
      *) printf "FAIL\t%s\t%s\n" "$1" "le juge ne répond pas (${line:-sortie vide})" ;;
    esac' sh) | sort -t $'\t' -k2,2 >"$out"
}

# Lines a log names as left to be done by hand: "path:line: ..." on a unit.
hand_pattern='^[[:space:]]*[^[:space:]].*\.([Pp][Aa][Ss]|[Dd][Pp][Rr]|[Pp][Pp]|[Ll][Pp][Rr]|[Ii][Nn][Cc]):[0-9]+: '

# Runs porter-cli with the remaining arguments; appends its output to $1.log,
# and a line to $1.errors when it ends with a status other than 0 for another
# reason than forms left as they were or lines left to be done by hand: those
# are summed up on stderr ("porter-cli : N fiche(s) laissée(s) telle(s)
# quelle(s) :" and one indented line each, or "path:line: ..." lines, under a
# heading line that ends with ":"), then the run's summary line
# ("porter-cli : ... 0 erreur."), which is all a run that went to its end
# without error prints there.
run_cli() {
  local base=$1 status=0 refusals hand
  shift
  "$cli" "$@" >"$base.out" 2>"$base.stderr" || status=$?
  refusals=$(grep -c '^  - Fichier .* laissé tel quel' "$base.out" || true)
  hand=$(cat "$base.out" "$base.stderr" | grep -Ec "$hand_pattern" || true)
  cat "$base.out" "$base.stderr" >>"$base.log"
  if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 1 ] && [ $((refusals + hand)) -gt 0 ] &&
       grep -Eq '^porter-cli : .*[^0-9]0 erreur\.$' "$base.stderr" &&
       ! grep -Ev "^porter-cli : .*:\$|^  |^porter-cli : .*[^0-9]0 erreur\.\$|$hand_pattern" "$base.stderr" | grep -q .; then
      :
    else
      printf '%s\tstatut %s\t%s\n' "$*" "$status" "$(tr '\n' ' ' <"$base.stderr")" >>"$base.errors"
    fi
  fi
  rm -f "$base.stderr" "$base.out"
}

# Forms left as they were, from a log: all, then those the rules would have
# made unreadable, then the damaged binary forms.
count_refusals() {
  printf '%s %s %s\n' "$(grep -c '^  - Fichier .* laissé tel quel' "$1" || true)" \
    "$(grep -c '^  - Fichier .* laissé tel quel : la fiche convertie ne se lit plus' "$1" || true)" \
    "$(grep -c '^  - Fichier .* laissé tel quel : la fiche binaire ne se lit pas' "$1" || true)"
}
# Forms the reader cannot read (text forms it rejects, binary forms it cannot
# write as text), and forms still binary, in a formcheck output.
count_unreadable() { grep -Ec $'^(FAIL|BINARY-FAIL)\t' "$1" || true; }
count_binary() { grep -Ec $'^BINARY(-FAIL)?\t' "$1" || true; }

names=()
declare -A figure
rows=(before binary unreadable_before conv_broken conv_binary conv_still_binary conv_unreadable conv_refused
      conv_refused_guard conv_refused_damaged mig_broken mig_binary mig_still_binary mig_refused fbn_all fbn
      fbn_dataset fbn_units fbn_member fbn_absent hidden_names hidden_refs hidden_elsewhere hidden_hand hidden_units conv_hand
      units units_fpc units_delphi conv_units conv_units_fpc conv_units_delphi mig_units mig_units_fpc
      mig_units_delphi second conv_errors mig_errors)
declare -A label=(
  [before]="fiches lues avant"
  [binary]="fiches binaires"
  [unreadable_before]="fiches que FPC ne lit pas, avant"
  [conv_broken]="fiches cassées par convert"
  [conv_binary]="fiches binaires modifiées par convert"
  [conv_still_binary]="fiches encore binaires après convert"
  [conv_unreadable]="fiches que FPC ne lit pas, après convert"
  [conv_refused]="fiches laissées telles quelles par convert"
  [conv_refused_guard]="  dont convertie illisible (garde)"
  [conv_refused_damaged]="  dont binaire endommagée"
  [mig_broken]="fiches cassées par migrate"
  [mig_binary]="fiches binaires modifiées par migrate"
  [mig_still_binary]="fiches encore binaires après migrate"
  [mig_refused]="fiches laissées telles quelles par migrate"
  [fbn_all]="insertions FieldByName"
  [fbn]="  dont fautives"
  [fbn_dataset]="    dont champ lu hors de son ensemble"
  [fbn_units]="  unités qui en ont de fautives"
  [fbn_member]="  dont suivies d'un membre"
  [fbn_absent]="    dont membre absent de TField"
  [hidden_names]="noms masqués par {\$IFNDEF FPC}"
  [hidden_refs]="  références où FPC compile"
  [hidden_elsewhere]="    dont dans une autre unité"
  [hidden_hand]="  références sur des lignes à la main"
  [hidden_units]="  unités qui en ont"
  [conv_hand]="lignes laissées à la main par convert"
  [units]="unités (.pas, .dpr)"
  [units_fpc]="  lues avant, vue FPC"
  [units_delphi]="  lues avant, vue Delphi"
  [conv_units]="unités cassées par convert"
  [conv_units_fpc]="  vue FPC"
  [conv_units_delphi]="  vue Delphi"
  [mig_units]="unités cassées par migrate"
  [mig_units_fpc]="  vue FPC"
  [mig_units_delphi]="  vue Delphi"
  [second]="fichiers changés par la 2e conversion"
  [conv_errors]="conversions finies en erreur"
  [mig_errors]="migrations finies en erreur (répertoires)"
)

for tree in "${trees[@]}"; do
  orig=$(cd "$tree" && pwd)
  name=$(basename "$orig")
  while [ -e "$work/$name" ]; do name=$name+; done
  names+=("$name")
  out=$work/$name
  mkdir -p "$out"
  echo "== $name ($orig)" >&2

  (cd "$orig" && find . -type f \( -iname '*.dfm' -o -iname '*.lfm' \) -print | sed 's|^\./||' | sort) >"$out/forms.list"
  check_forms "$orig" "$out/forms.list" "$out/forms-before.tsv"
  figure[$name,before]=$(count_status "$out/forms-before.tsv" OK)
  figure[$name,binary]=$(count_binary "$out/forms-before.tsv")
  figure[$name,unreadable_before]=$(count_unreadable "$out/forms-before.tsv")
  grep -a $'^BINARY' "$out/forms-before.tsv" | cut -f2,3 | awk -v p="$orig/" '{ print p $0 }' >"$out/binary-forms.txt" || true

  echo "   convert" >&2
  cp -a "$orig" "$out/convert"
  : >"$out/convert.errors"
  run_cli "$out/convert" convert "$out/convert"
  check_forms "$out/convert" "$out/forms.list" "$out/forms-convert.tsv"
  read -r a b < <(python3 "$helper" forms "$out/forms-before.tsv" "$out/forms-convert.tsv" \
    "$orig" "$out/convert" "$out/broken-by-convert.txt" "$out/binary-changed-by-convert.txt")
  figure[$name,conv_broken]=$a figure[$name,conv_binary]=$b
  figure[$name,conv_still_binary]=$(count_binary "$out/forms-convert.tsv")
  figure[$name,conv_unreadable]=$(count_unreadable "$out/forms-convert.tsv")
  read -r a b c < <(count_refusals "$out/convert.log")
  figure[$name,conv_refused]=$a figure[$name,conv_refused_guard]=$b figure[$name,conv_refused_damaged]=$c
  grep '^  - Fichier .* laissé tel quel' "$out/convert.log" >"$out/refused-by-convert.txt" || true

  echo "   FieldByName" >&2
  read -r a b d _ c e f < <(python3 "$helper" fieldbyname "$orig" "$out/convert" \
    "$out/fieldbyname-wrong.txt" "$out/fieldbyname-all.txt" "$out/fieldbyname-members.txt" "$work/probes")
  figure[$name,fbn_all]=$a figure[$name,fbn]=$b figure[$name,fbn_dataset]=$d
  figure[$name,fbn_units]=$c figure[$name,fbn_member]=$e figure[$name,fbn_absent]=$f

  echo "   noms masqués" >&2
  read -r a b e c d < <(python3 "$helper" hidden "$orig" "$out/convert" "$out/convert.log" \
    "$out/hidden-references.txt")
  figure[$name,hidden_names]=$a figure[$name,hidden_refs]=$b figure[$name,hidden_elsewhere]=$e
  figure[$name,hidden_hand]=$c figure[$name,hidden_units]=$d
  # Each is in the log and again in the run's summary on stderr.
  { grep -E "$hand_pattern" "$out/convert.log" || true; } | sed 's/^[[:space:]]*//' | sort -u >"$out/by-hand-convert.txt"
  figure[$name,conv_hand]=$(wc -l <"$out/by-hand-convert.txt")

  echo "   unités" >&2
  (cd "$orig" && find . -type f \( -iname '*.pas' -o -iname '*.dpr' \) -print | sed 's|^\./||' | sort) >"$out/units.list"
  check_units "$orig" "$out/units.list" "$out/units-before.tsv" ""
  check_units "$orig" "$out/units.list" "$out/units-before-delphi.tsv" --delphi
  figure[$name,units]=$(wc -l <"$out/units.list")
  figure[$name,units_fpc]=$(count_status "$out/units-before.tsv" OK)
  figure[$name,units_delphi]=$(count_status "$out/units-before-delphi.tsv" OK)
  check_units "$out/convert" "$out/units.list" "$out/units-convert.tsv" ""
  check_units "$out/convert" "$out/units.list" "$out/units-convert-delphi.tsv" --delphi
  read -r a b c < <(python3 "$helper" units "$orig" "$out/convert" "$out/units-broken-by-convert.txt" \
    "$out/units-before.tsv" "$out/units-convert.tsv" "$out/units-before-delphi.tsv" "$out/units-convert-delphi.tsv")
  figure[$name,conv_units_fpc]=$a figure[$name,conv_units_delphi]=$b figure[$name,conv_units]=$c

  echo "   convert (2e passe)" >&2
  cp -a "$out/convert" "$out/convert2"
  run_cli "$out/convert2" convert "$out/convert2"
  read -r a < <(python3 "$helper" changed "$out/convert" "$out/convert2" \
    "$out/changed-by-second-convert.txt")
  figure[$name,second]=$a
  cat "$out/convert2.errors" >>"$out/convert.errors" 2>/dev/null || true
  rm -f "$out/convert2.errors"
  figure[$name,conv_errors]=$(wc -l <"$out/convert.errors")

  echo "   migrate" >&2
  cp -a "$orig" "$out/migrate"
  : >"$out/migrate.errors"
  # Every directory with files in it (hidden ones aside, as a user would),
  # each migrated whole, as the window migrates the files it lists.
  while IFS= read -r -d '' dir; do
    dir=$out/migrate${dir#.}
    if find "$dir" -maxdepth 1 -type f -print -quit | grep -q .; then
      echo "-- $dir" >>"$out/migrate.log"
      run_cli "$out/migrate" migrate --mask "*" "$dir"
    fi
  done < <(cd "$out/migrate" && find . -type d -not -path '*/.*' -print0 | sort -z)
  figure[$name,mig_errors]=$(wc -l <"$out/migrate.errors")
  check_forms "$out/migrate" "$out/forms.list" "$out/forms-migrate.tsv"
  read -r a b < <(python3 "$helper" forms "$out/forms-before.tsv" "$out/forms-migrate.tsv" \
    "$orig" "$out/migrate" "$out/broken-by-migrate.txt" "$out/binary-changed-by-migrate.txt")
  figure[$name,mig_broken]=$a figure[$name,mig_binary]=$b
  figure[$name,mig_still_binary]=$(count_binary "$out/forms-migrate.tsv")
  read -r a _ < <(count_refusals "$out/migrate.log")
  figure[$name,mig_refused]=$a
  check_units "$out/migrate" "$out/units.list" "$out/units-migrate.tsv" ""
  check_units "$out/migrate" "$out/units.list" "$out/units-migrate-delphi.tsv" --delphi
  read -r a b c < <(python3 "$helper" units "$orig" "$out/migrate" "$out/units-broken-by-migrate.txt" \
    "$out/units-before.tsv" "$out/units-migrate.tsv" "$out/units-before-delphi.tsv" "$out/units-migrate-delphi.tsv")
  figure[$name,mig_units_fpc]=$a figure[$name,mig_units_delphi]=$b figure[$name,mig_units]=$c

  if [ -z "$keep" ]; then
    rm -rf "$out/convert" "$out/convert2" "$out/migrate"
  fi
done

# The table: one column per tree, then the total, also kept in summary.txt.
# Labels are padded by characters, not bytes.
exec > >(tee "$work/summary.txt")
print_table

echo
echo "Détails (dans $work ; les fiches cassées : copie, statut, message, original ;"
echo "les outils écrivent des fins de ligne LF, comparez avec diff --strip-trailing-cr) :"
for n in "${names[@]}"; do
  for f in broken-by-convert.txt broken-by-migrate.txt refused-by-convert.txt fieldbyname-wrong.txt \
           fieldbyname-members.txt hidden-references.txt by-hand-convert.txt units-broken-by-convert.txt \
           units-broken-by-migrate.txt changed-by-second-convert.txt binary-changed-by-convert.txt \
           binary-changed-by-migrate.txt convert.errors migrate.errors binary-forms.txt; do
    [ -s "$work/$n/$f" ] && echo "  $n/$f"
  done
done
for n in "${names[@]}"; do
  if [ -s "$work/$n/convert.errors" ] || [ -s "$work/$n/migrate.errors" ]; then
    echo
    echo "Exécutions finies en erreur ($n) :"
    cut -c1-300 "$work/$n/convert.errors" "$work/$n/migrate.errors" | sed 's/^/  /'
  fi
done
if [ -n "$keep" ]; then
  echo
  echo "Copies gardées : $work/<arbre>/{convert,convert2,migrate} (l'original est l'arbre donné)."
fi
exec >&-
wait
exit 0
