#!/usr/bin/env bash
# The migration's whole-text replacement list against GNU sed applying the same
# rows as s/OLD/NEW/gI commands, on a generated source of 10 MB (or the size
# given in MB). Both outputs must be identical; the script prints both times
# (whole processes: reading, replacing, writing) and their ratio.
#
#   bench/sed_compare.sh [BUILD_DIR] [MEGABYTES]
# BUILD_DIR is a build configured with -DPORTER_BENCHMARKS=ON, best in Release.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
megabytes=${2:-10}
bench="$build/bench/migration_bench"
cmake --build "$build" --target migration_bench -j2 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" generate "$work/source.pas" "$megabytes"
"$bench" sed-script "$work/rows.sed"
echo "source : $(stat -c %s "$work/source.pas") octets, $(wc -l <"$work/rows.sed") lignes de remplacement"

now() { date +%s.%N; }

t0=$(now)
LC_ALL=C sed -E -f "$work/rows.sed" "$work/source.pas" >"$work/sed.out"
t1=$(now)
inner=$("$bench" replace "$work/source.pas" "$work/engine.out")
t2=$(now)
plain=$("$bench" replace "$work/source.pas" "$work/plain.out" row-by-row)

cmp "$work/sed.out" "$work/engine.out"
cmp "$work/plain.out" "$work/engine.out"

sed_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
engine_s=$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')
printf 'sed -E -f rows.sed           : %8.3f s\n' "$sed_s"
printf 'moteur (processus entier)    : %8.3f s (remplacement seul %s s)\n' "$engine_s" "$inner"
printf 'moteur, une passe par ligne  :          (remplacement seul %s s)\n' "$plain"
printf 'rapport sed / moteur         : %8.1f\n' "$(awk -v a="$sed_s" -v b="$engine_s" 'BEGIN { print a / b }')"
