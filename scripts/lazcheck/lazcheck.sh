#!/usr/bin/env bash
# Whole Delphi projects made into Lazarus projects, judged by Lazarus itself.
#   scripts/lazcheck/lazcheck.sh [--cli PORTER_CLI] [--plain [--lcl-form TOOL]]
#                                [--keep DIR] [--seconds N] [--forms-only] PROJECT_DIR...
# For each PROJECT_DIR (never written: everything happens on a copy):
# porter-cli convert, then porter-cli lazarus; then for each Delphi project
# (.dpr) of the copy, its .lpi built with lazbuild --ws=gtk2 and the program
# started under Xvfb, with the openbox window manager, for N seconds (10 by
# default): it must reach its event loop, keep running and print no
# exception. An exception the LCL would show in a message box is written out
# by a unit put in the program's uses for the build, after Interfaces
# (lazcheck_trap.pas, which also says when the event loop is reached; the
# .lpr is put back as it was after).
# --plain replaces porter-cli lazarus by the plain steps a user would take by
# hand (plain_steps.py), with --lcl-form TOOL the form step as well.
# Every .lfm of the copy is also loaded as the LCL loads a form at start-up
# (lazarus/tools/lcl/lcl_formload, whatever the code of its unit does), and
# the forms that do not load are listed with the exception; --forms-only
# does that alone, with no build.
# Prints one row per Delphi project (converted, built, started, the number of
# steps the report leaves by hand, the first reason it stopped: the first
# compiler error or the exception; and the report's first step) and the
# figures. The copies are removed unless --keep DIR is
# given. Installs with apt-get the Debian packages it needs when missing.
# Exits 0 whatever it finds, 2 on a wrong call.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cli=$root/build/dev/cli/porter-cli
plain=
lcl_form=
keep=
seconds=10
forms_only=
projects=()
while [ $# -gt 0 ]; do
  case $1 in
    --cli) cli=$2; shift 2 ;;
    --plain) plain=1; shift ;;
    --lcl-form) lcl_form=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --forms-only) forms_only=1; shift ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --) shift; projects+=("$@"); break ;;
    -*) echo "option inconnue : $1" >&2; exit 2 ;;
    *) projects+=("$1"); shift ;;
  esac
done
[ ${#projects[@]} -gt 0 ] || { echo "usage : $0 [--cli PORTER_CLI] [--plain [--lcl-form TOOL]] [--keep DIR] [--seconds N] [--forms-only] PROJECT_DIR..." >&2; exit 2; }
[ -x "$cli" ] || { echo "porter-cli introuvable : $cli (construisez la cible porter-cli ou donnez --cli)" >&2; exit 2; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
if [ -n "$lcl_form" ]; then
  [ -x "$lcl_form" ] || { echo "outil introuvable : $lcl_form" >&2; exit 2; }
  lcl_form=$(cd "$(dirname "$lcl_form")" && pwd)/$(basename "$lcl_form")
fi
for p in "${projects[@]}"; do
  [ -d "$p" ] || { echo "répertoire introuvable : $p" >&2; exit 2; }
done
if [ -z "$plain" ] && ! "$cli" lazarus --help >/dev/null 2>&1; then
  echo "$cli n'a pas de commande lazarus : donnez --plain, ou un porter-cli plus récent" >&2
  exit 2
fi

# Lazarus from Debian: lazbuild (lazarus-ide-gtk2-2.2) finds the LCL units only
# with lcl-units-2.2, and builds for gtk2 with lcl-gtk2-2.2.
# A gtk2 form waits for the window manager to frame it before its handle is
# made: under a bare X server a program never gets past its first form.
needed=(fpc lazarus-ide-gtk2-2.2 lcl-gtk2-2.2 lcl-units-2.2 lcl-utils-2.2 xvfb openbox x11-utils python3)
missing=()
for p in "${needed[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

. "$root/scripts/lib/work_dir.sh"
make_work_dir "$keep" lazcheck

# One X server and its window manager for every start; stopped, and the
# copies removed, at the end.
xvfb_pid=
wm_pid=
cleanup() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$keep" ] || rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb ne démarre pas" >&2; exit 2; }
display=:$(head -n 1 "$work/display")
DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

# The trap unit in the uses of a program, right after Interfaces (or first),
# for its build only. Free Pascal's -Fa would spare the edit, but it stops
# with an internal error on a program whose uses has "in" clauses.
add_trap() {
  python3 - "$1" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, 'rb').read().decode('latin-1')
new, n = re.subn(r'(?i)\binterfaces\s*,', lambda m: m.group(0) + ' lazcheck_trap,', text, count=1)
if n == 0:
    new = re.sub(r'(?i)\buses\b', 'uses lazcheck_trap,', text, count=1)
open(path, 'wb').write(new.encode('latin-1'))
PY
}
pcp=$work/lazarus-config  # lazbuild's settings, away from the user's own

# The titles of the windows open on the X server, for a program that does not
# reach its event loop (a message box of its own waits for a click).
window_names() {
  local id props name
  for id in $(DISPLAY=$display xprop -root _NET_CLIENT_LIST 2>/dev/null | sed 's/.*# //; s/,//g'); do
    props=$(DISPLAY=$display xprop -id "$id" WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null || true)
    name=$(printf '%s\n' "$props" | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p')
    if printf '%s' "$props" | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      echo "boîte de dialogue « ${name} »"
    else
      echo "fenêtre « ${name} »"
    fi
  done | paste -sd ',' | sed 's/,/, /g'
}

# The target file an .lpi names, relative to its folder.
target_of() {
  awk '/<Target>/ { t = 1 } t && /<Filename / { sub(/.*Value="/, ""); sub(/".*/, ""); print; exit }' "$1"
}

# The first compiler message worth reading: an error in a file first.
first_error() {
  local line
  line=$(grep -E '\) (Error|Fatal): ' "$1" | grep -v 'There were [0-9]* errors' | head -n 1 || true)
  [ -n "$line" ] || line=$(grep -E '(Error|Fatal):' "$1" | head -n 1 || true)
  [ -n "$line" ] || line=$(tail -n 1 "$1")
  echo "${line#"$2"/}"
}

# The form loader, built once per run.
loader_dir=$work/lcl_formload
mkdir -p "$loader_dir"
cp "$root"/lazarus/tools/lcl/lcl_formload.lp[ri] "$root"/lazarus/tools/lcl/lcl_*.inc "$loader_dir/"
lazbuild --pcp="$work/lazarus-config" --ws=gtk2 -q "$loader_dir/lcl_formload.lpi" >"$loader_dir/build.log" 2>&1 || {
  cat "$loader_dir/build.log" >&2
  echo "lcl_formload ne se construit pas" >&2
  exit 2
}
forms=$work/forms.txt
standins=$work/forms-stand-in.txt
: >"$forms"
: >"$standins"

# Loads the forms whose paths (NUL-separated) are in $2, from folder $1, with
# the loader's options after $3, and appends its verdicts to $3. The loader
# stops at the first form that does not load; the next one starts after it.
load_forms_part() {
  local dir=$1 list=$2 out=$3 got count start=0
  shift 3
  local -a files=()
  mapfile -d '' files <"$list"
  while [ "$start" -lt ${#files[@]} ]; do
    got=$( (cd "$dir" && DISPLAY=$display timeout 300 "$loader_dir/lcl_formload" "$@" "${files[@]:start}") 2>/dev/null |
      grep -E '^(ok|ko|skip) ' || true)
    count=$(printf '%s' "$got" | grep -c . || true)
    if [ "$count" -eq 0 ]; then
      # The loader died on this form, maybe from what the forms before it
      # left: the form alone gets a loader of its own.
      got=$( (cd "$dir" && DISPLAY=$display timeout 60 "$loader_dir/lcl_formload" "$@" "${files[start]}") 2>/dev/null |
        grep -E '^(ok|ko|skip) ' || true)
      [ -n "$got" ] || got="ko ${files[start]}: le chargeur s'est arrêté sans verdict"
      count=1
    fi
    printf '%s\n' "$got" >>"$out"
    start=$((start + count))
  done
}

# The same, four loaders at a time, each with a quarter of the list.
load_forms() {
  local dir=$1 list=$2 out=$3 part
  local -a loaders=()
  shift 3
  rm -f "$list".part*
  tr '\0' '\n' <"$list" | split -n r/4 -d - "$list".part
  for part in "$list".part?*; do
    tr '\n' '\0' <"$part" >"$part.z"
    load_forms_part "$dir" "$part.z" "$part.out" "$@" &
    loaders+=($!)
  done
  # Not a bare wait: the X server is a child too.
  [ ${#loaders[@]} -eq 0 ] || wait "${loaders[@]}"
  cat "$list".part*.out >>"$out" 2>/dev/null || true
  rm -f "$list".part*
}

rows=$work/rows.tsv
: >"$rows"
n=0
for p in "${projects[@]}"; do
  n=$((n + 1))
  copy=$work/$n-$(basename "$p")
  cp -a "$p" "$copy"
  chmod -R u+w "$copy"
  log=$work/$n.log
  "$cli" convert "$copy" >"$log.convert" 2>&1 || true
  if [ -n "$plain" ]; then
    python3 "$here/plain_steps.py" "$cli" "$copy" ${lcl_form:+--lcl-form "$lcl_form"} >"$log" 2>&1 || true
  else
    "$cli" lazarus "$copy" >"$log" 2>&1 || true
  fi
  # Every form as the program would load it, then those that need a class
  # the LCL lacks again with stand-ins for it, which judges the LCL classes
  # they hold.
  find "$copy" -iname '*.lfm' -not -path '*/lib/*' -print0 | sort -z >"$work/$n.forms"
  : >"$work/$n.verdicts"
  : >"$work/$n.stand-in"
  load_forms "$copy" "$work/$n.forms" "$work/$n.verdicts"
  grep '^ko .*: EClassNotFound: ' "$work/$n.verdicts" | sed 's/^ko \(.*\): EClassNotFound: .*/\1/' | tr '\n' '\0' \
    >"$work/$n.unknown" || true
  load_forms "$copy" "$work/$n.unknown" "$work/$n.stand-in" --stand-in
  sed "s|$copy/|$(basename "$p")/|" "$work/$n.verdicts" >>"$forms"
  sed "s|$copy/|$(basename "$p")/|" "$work/$n.stand-in" >>"$standins"
  [ -z "$forms_only" ] || continue
  while IFS= read -r -d '' dpr; do
    dir=$(dirname "$dpr")
    name=$(basename "${dpr%.*}")
    rel=${dpr#"$copy"/}
    label=$(basename "$p")/$rel
    # The report's lines for this project: those of files in its folder.
    report=$(grep -E "^$(printf '%s' "$dir" | sed 's/[][\.*^$/]/\\&/g')/[^:]*:[0-9]+: " "$log" | sed "s|^$copy/||" || true)
    nreport=$(printf '%s' "$report" | grep -c . || true)
    first_report=$(printf '%s\n' "$report" | head -n 1)
    row() { printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "$1" "$2" "$3" "$nreport" "$4" "$first_report" >>"$rows"; }
    lpi=$(find "$dir" -maxdepth 1 -iname "$name.lpi" | head -n 1)
    if [ -z "$lpi" ]; then
      row non - - "pas de .lpi : $(grep -v ':[0-9]*: ' "$log" | tail -n 1 | sed "s|$copy/||g")"
      continue
    fi
    blog=$work/$n-$name.build
    lpr=$(find "$dir" -maxdepth 1 -iname "$name.lpr" | head -n 1)
    if [ -n "$lpr" ]; then
      cp -p "$lpr" "$work/lpr.orig"
      cp "$here/lazcheck_trap.pas" "$dir/"
      add_trap "$lpr"
    fi
    built=0
    (cd "$dir" && timeout 900 lazbuild --pcp="$pcp" --ws=gtk2 -q "$(basename "$lpi")") >"$blog" 2>&1 || built=$?
    if [ -n "$lpr" ]; then
      cp -p "$work/lpr.orig" "$lpr"
      rm -f "$dir/lazcheck_trap.pas"
    fi
    if [ "$built" -ne 0 ]; then
      row oui non - "$(first_error "$blog" "$copy")"
      continue
    fi
    if grep -qiE '^[[:space:]]*library[[:space:]]' "$dpr"; then
      row oui oui - "bibliothèque : rien à démarrer"
      continue
    fi
    target=$(target_of "$lpi")
    [ -n "$target" ] || target=$name
    exe=$(cd "$dir" && realpath -m "$target")
    [ -x "$exe" ] || exe=$(find "$(dirname "$exe")" -maxdepth 1 -iname "$(basename "$exe")" -type f | head -n 1)
    if [ -z "$exe" ] || [ ! -x "$exe" ]; then
      row oui non - "programme introuvable après lazbuild : $target"
      continue
    fi
    rlog=$work/$n-$name.run
    (cd "$(dirname "$exe")" && DISPLAY=$display exec "$exe" </dev/null >"$rlog" 2>&1) &
    pid=$!
    for _ in $(seq $((seconds * 4))); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
    windows=
    if kill -0 "$pid" 2>/dev/null; then
      windows=$(window_names)
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      status=124
    else
      status=0
      wait "$pid" || status=$?
    fi
    fault=$(grep -m 1 -iE 'exception|runtime error|access violation' "$rlog" || true)
    console=; grep -qi 'APPTYPE CONSOLE' "$dpr" && console=1
    if [ -z "$fault" ] && [ "$status" -eq 0 ] && [ -n "$console" ]; then
      row oui oui oui ""
    elif [ -z "$fault" ] && [ "$status" -eq 124 ] && grep -q '^lazcheck: idle' "$rlog"; then
      row oui oui oui ""
    elif [ -z "$fault" ] && [ "$status" -eq 124 ]; then
      row oui oui non "n'attend toujours pas d'événements après $seconds s ; ouvertes : ${windows:-aucune fenêtre}"
    else
      row oui oui non "${fault:-"s'est arrêté seul (statut $status) : $(grep -v '^lazcheck: idle' "$rlog" | tail -n 1)"}"
    fi
  done < <(find "$copy" -iname '*.dpr' -print0 | sort -z)
done

{
  echo "| projet | converti | construit | démarré | à la main | raison | premier point du rapport |"
  echo "|---|---|---|---|---|---|---|"
  awk -F '\t' '{ printf "| %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, substr($6, 1, 160), substr($7, 1, 160) }' "$rows"
  echo
  awk -F '\t' '{ total++; if ($2 == "oui") c++; if ($3 == "oui") b++; if ($4 == "oui") s++;
                 if (($4 == "oui" || ($3 == "oui" && $4 == "-")) && $5 == 0) clean++ }
    END { printf "%d projets : %d convertis, %d construits, %d démarrés ; construits et démarrés sans étape à la main : %d\n",
                 total, c, b, s, clean }' "$rows"
  echo
  awk '{ n++ } /^ok / { ok++ } /^skip / { skip++ }
    END { printf "%d fiches : %d chargées par la LCL, %d héritées non vérifiées, %d qui ne se chargent pas :\n", n, ok, skip, n - ok - skip }' "$forms"
  grep '^ko ' "$forms" | sed 's/^ko /- /' || true
  echo
  # A stand-in can only judge what is read into the LCL's classes: an error
  # of another kind comes from the stand-in itself (a control it holds
  # cannot take the focus, a field wants a real dataset).
  awk '{ n++ } /^ko .*: EReadError: / { ko++ } /^ko / && !/: EReadError: / { other++ }
    END { printf "de celles qui demandent une classe que la LCL n%sa pas, avec un remplaçant à sa place : %d sur %d avec une propriété que la LCL ne lit pas, %d non jugées (erreur venue du remplaçant) :\n", "\047", ko, n, other }' "$standins"
  grep '^ko .*: EReadError: ' "$standins" | sed 's/^ko /- /' || true
} | tee "$work/summary.md"
[ -z "$keep" ] || echo "copies et journaux : $work"
exit 0
