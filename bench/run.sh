#!/usr/bin/env bash
# Runs every benchmark and writes a short table (figure, our value, reference
# value, ratio, target) to stdout and to bench/results.md.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR (default build/perf) is a Release build configured with
# -DPORTER_BENCHMARKS=ON, configured here when it is not yet; the targets are
# built first. The generated trees and
# files go under /tmp and are removed at the end. Environment: FILES (2000),
# MB (200), RUNS (5, hyperfine runs of each whole-process command), TREE (a
# real project tree, or several separated by ':', to time instead of the
# generated one), CONVERT_ONLY (stop
# after the conversion's figures, print them, leave results.md), FORM_TREE
# (a real project tree for bench/form_parse.sh, which this runs last).
#
# Side-by-side figures are medians of hyperfine runs that alternate nothing
# else; on a machine shared with other work the elapsed times also measure that
# work, so the processor times (user + system) are given beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/perf}
files=${FILES:-2000}
megabytes=${MB:-200}
runs=${RUNS:-5}

command -v hyperfine > /dev/null || { echo "hyperfine manquant : scripts/install-deps.sh" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time manquant : scripts/install-deps.sh" >&2; exit 2; }
loadavg=$(cut -d' ' -f1-3 /proc/loadavg)
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORTER_BENCHMARKS=ON > /dev/null
cmake --build "$build" --target porter-cli gen_tree growth_bench migration_bench roundtrip -j2 > /dev/null
# The window benchmark exists only in builds with the windows.
cmake --build "$build" --target window_bench -j2 > /dev/null 2>&1 || true

cli=$(realpath "$build/cli/porter-cli")
gen=$(realpath "$build/bench/gen_tree")
work=$(mktemp -d /tmp/perfbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'echo "bench/run.sh: échec ligne $LINENO" >&2' ERR
rows=$work/rows
: > "$rows"

# figure | ours | reference | ratio | target
row() { printf '%s|%s|%s|%s|%s\n' "$@" >> "$rows"; echo "  $1 : $2 / $3 = $4 ($5)" >&2; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The median elapsed time and the mean processor time of the n-th command of a
# hyperfine JSON file.
hf() {
    python3 - "$1" "$2" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
print(f'{r["median"]:.3f} {r["user"] + r["system"]:.3f}')
EOF
}
side_by_side() {  # name json figure-ours figure-ref target
    read -r ours_wall ours_cpu < <(hf "$2" 0)
    read -r ref_wall ref_cpu < <(hf "$2" 1)
    row "$1, elapsed (median)" "${ours_wall} s" "${ref_wall} s" "$(ratio "$ours_wall" "$ref_wall")" "$3"
    row "$1, processor time" "${ours_cpu} s" "${ref_cpu} s" "$(ratio "$ours_cpu" "$ref_cpu")" "$3"
}

if [ -n "${TREE:-}" ]; then
    echo "Arbre réel $TREE ..." >&2
    mkdir -p "$work/src"
    IFS=: read -r -a trees <<< "$TREE"
    for tree in "${trees[@]}"; do cp -r "$tree" "$work/src/"; done
else
    echo "Arbre de $files fichiers, ~$megabytes Mo ..." >&2
    "$gen" tree "$work/src" "$files" "$megabytes"
fi
count=$(find "$work/src" -type f | wc -l)
size=$(du -sm "$work/src" | cut -f1)
largest=$(find "$work/src" -type f -printf '%s\n' | sort -n | tail -1)
echo "  $count fichiers, $size Mo, le plus grand $largest octets" >&2

# A trial run of each command first: a failure shows before any timing.
cp -r "$work/src" "$work/copy"
# Status 1 only says a form was left as it was (a damaged binary form of a
# real tree): the run itself went through.
"$cli" convert "$work/copy" > "$work/convert.log" 2>&1 || [ $? = 1 ]
rm -rf "$work/copy"; cp -r "$work/src" "$work/copy"
migrate_tree="find '$work/copy' -type d -exec '$cli' migrate {} ';' > /dev/null"
sh -c "$migrate_tree"
rm -rf "$work/copy"

echo "convert / cp -r ..." >&2
roundtrip=$(realpath "$build/bench/roundtrip")
fresh="rm -rf '$work/copy'; cp -r '$work/src' '$work/copy'; sync"
# taskset is part of util-linux; without it the one-core figures are left out.
one_core=$(command -v taskset > /dev/null && echo "taskset -c 0" || echo "")
hyperfine --style none --runs "$runs" --ignore-failure --export-json "$work/convert.json" \
    --prepare "$fresh" -n "porter-cli convert" "'$cli' convert '$work/copy' > /dev/null 2>&1" \
    --prepare "rm -rf '$work/copy'; sync" -n "cp -r" "cp -r '$work/src' '$work/copy'" \
    --prepare "$fresh" -n "line list only" "'$roundtrip' '$work/copy'" \
    --prepare "$fresh" -n "bytes rewritten in place, flushed" "'$roundtrip' --bytes '$work/copy'" \
    --prepare "$fresh" -n "bytes rewritten in place, not flushed" "'$roundtrip' --bytes --no-flush '$work/copy'" \
    ${one_core:+--prepare "$fresh" -n "porter-cli convert, one core" "$one_core '$cli' convert '$work/copy' > /dev/null 2>&1"} \
    > /dev/null
side_by_side "convert $count files / $size MB vs cp -r" "$work/convert.json" "<= 2.0"
# The same bytes written back in place, atomically, with no rule and no line
# list: the least any safe in-place rewriter pays here (see bench/roundtrip.cpp).
# Every write of convert is flushed before its rename: its floor is the one
# that flushes too, file after file.
compare() {  # name json ours-index ref-index target
    read -r a_wall a_cpu < <(hf "$2" "$3")
    read -r b_wall b_cpu < <(hf "$2" "$4")
    row "$1, elapsed" "${a_wall} s" "${b_wall} s" "$(ratio "$a_wall" "$b_wall")" "$5"
    row "$1, processor time" "${a_cpu} s" "${b_cpu} s" "$(ratio "$a_cpu" "$b_cpu")" "$5"
}
compare "convert, every core, vs the in-place floor that flushes" "$work/convert.json" 0 3 "<= 1.0"
[ -n "$one_core" ] && compare "convert, one core, vs the in-place floor that flushes" "$work/convert.json" 5 3 "-"
compare "(context) in-place floor that flushes vs the one that does not" "$work/convert.json" 3 4 "-"
compare "(context) convert, every core, vs the in-place floor that does not flush" "$work/convert.json" 0 4 "-"
compare "(context) in-place floor that flushes vs cp -r" "$work/convert.json" 3 1 "-"
# What the line list alone costs: read, split, join, write, no rule.
compare "(context) line list round trip of the tree, no rule, vs the in-place floor that flushes" "$work/convert.json" 2 3 "-"
peak() {  # command... -> maximum resident set size in kB
    /usr/bin/time -v "$@" 2> "$work/time.txt" > /dev/null
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt"
}
limit_kb=$(( (3 * largest) / 1024 + 50 * 1024 ))
rm -rf "$work/copy"; cp -r "$work/src" "$work/copy"
kb=$(peak "$cli" convert "$work/copy" || true)
row "peak memory, convert of the tree, every core" "$((kb / 1024)) MB" "$((limit_kb / 1024)) MB" "$(ratio "$kb" "$limit_kb")" "<= 1 (3 x largest file + 50 MB)"
if [ -n "$one_core" ]; then
    rm -rf "$work/copy"; cp -r "$work/src" "$work/copy"
    kb=$(peak $one_core "$cli" convert "$work/copy" || true)
    row "peak memory, convert of the tree, one core" "$((kb / 1024)) MB" "$((limit_kb / 1024)) MB" "$(ratio "$kb" "$limit_kb")" "<= 1 (3 x largest file + 50 MB)"
fi
if [ -n "${CONVERT_ONLY:-}" ]; then
    echo "Tree: ${TREE:-generated}, $count files, $size MB; processor threads: $(nproc); load average before: $loadavg, after: $(cut -d' ' -f1-3 /proc/loadavg); runs: $runs"
    awk -F'|' '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$rows"
    exit 0
fi

# The migration works on one directory at a time, as its window does: the
# tree is migrated directory by directory, one process each.
echo "migrate / cp -r ..." >&2
hyperfine --style none --runs "$runs" --export-json "$work/migrate.json" \
    --prepare "rm -rf '$work/copy'; cp -r '$work/src' '$work/copy'; sync" \
    -n "porter-cli migrate" "$migrate_tree" \
    --prepare "rm -rf '$work/copy'; sync" \
    -n "cp -r" "cp -r '$work/src' '$work/copy'" \
    --prepare "rm -rf '$work/copy'; cp -r '$work/src' '$work/copy'; sync" \
    -n "bytes rewritten in place" "find '$work/copy' -type d -exec '$(realpath "$build/bench/roundtrip")' --bytes --flat {} ';'" > /dev/null
side_by_side "migrate $count files / $size MB vs cp -r" "$work/migrate.json" "<= 3.0"
compare "migrate vs the in-place floor, one process per directory for both" "$work/migrate.json" 0 2 "-"

echo "mémoire ..." >&2
rm -rf "$work/copy"; cp -r "$work/src" "$work/copy"
kb=$(peak sh -c "$migrate_tree")
row "peak memory, migrate of the tree" "$((kb / 1024)) MB" "$((limit_kb / 1024)) MB" "$(ratio "$kb" "$limit_kb")" "<= 1 (3 x largest file + 50 MB)"
rm -rf "$work/copy"

mkdir -p "$work/big"
"$gen" form "$work/big/Big.dfm" 1000000
"$gen" unit "$work/big/Big.pas" 1000000
for f in Big.dfm Big.pas; do
    bytes=$(stat -c %s "$work/big/$f")
    limit_kb=$(( (3 * bytes) / 1024 + 50 * 1024 ))
    cp "$work/big/$f" "$work/big/work_$f"
    kb=$(peak "$cli" convert "$work/big/work_$f")
    row "peak memory, convert of a 1,000,000-line $f" "$((kb / 1024)) MB" "$((limit_kb / 1024)) MB" "$(ratio "$kb" "$limit_kb")" "<= 1 (3 x file + 50 MB)"
    mkdir -p "$work/one"; cp "$work/big/$f" "$work/one/$f"
    kb=$(peak "$cli" migrate "$work/one")
    row "peak memory, migrate of a 1,000,000-line $f" "$((kb / 1024)) MB" "$((limit_kb / 1024)) MB" "$(ratio "$kb" "$limit_kb")" "<= 1 (3 x file + 50 MB)"
    rm -rf "$work/one" "$work/big/work_$f"
done

# Growth, as a user meets it: the whole porter-cli run on one form of 100,000
# lines and on one of 1,000,000 (read, rewrite, atomic write), cold each time.
echo "croissance d'une fiche, processus entier ..." >&2
"$gen" form "$work/big/Small.dfm" 100000
mkdir -p "$work/m1" "$work/m2"
hyperfine --style none -N --runs "$runs" --export-json "$work/growth_cli.json" \
    --prepare "cp '$work/big/Small.dfm' '$work/m1/Form.dfm'" -n "convert 100k" "'$cli' convert '$work/m1/Form.dfm'" \
    --prepare "cp '$work/big/Big.dfm' '$work/m2/Form.dfm'" -n "convert 1M" "'$cli' convert '$work/m2/Form.dfm'" \
    --prepare "cp '$work/big/Small.dfm' '$work/m1/Form.dfm'" -n "migrate 100k" "'$cli' migrate '$work/m1'" \
    --prepare "cp '$work/big/Big.dfm' '$work/m2/Form.dfm'" -n "migrate 1M" "'$cli' migrate '$work/m2'" > /dev/null
for pair in "0 1 form conversion (porter-cli convert)" "2 3 form migration (porter-cli migrate)"; do
    set -- $pair
    small=$1 big=$2; shift 2
    read -r s_wall s_cpu < <(hf "$work/growth_cli.json" "$small")
    read -r b_wall b_cpu < <(hf "$work/growth_cli.json" "$big")
    row "$*, whole run, 1,000,000 vs 100,000 lines, elapsed (median)" "${b_wall} s" "${s_wall} s" "$(ratio "$b_wall" "$s_wall")" "<= 12"
    row "$*, whole run, 1,000,000 vs 100,000 lines, processor time" "${b_cpu} s" "${s_cpu} s" "$(ratio "$b_cpu" "$s_cpu")" "<= 12"
done
# The work itself, counted in instructions (repeatable whatever else the
# machine does): a pass that is linear does ten times the work for ten times
# the lines. Skipped when valgrind is missing.
if command -v valgrind > /dev/null; then
    instructions() {  # command... -> instructions executed
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 > /dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
    }
    cp "$work/big/Small.dfm" "$work/m1/Form.dfm"; s=$(instructions "$cli" convert "$work/m1/Form.dfm")
    cp "$work/big/Big.dfm" "$work/m2/Form.dfm"; b=$(instructions "$cli" convert "$work/m2/Form.dfm")
    row "(context) form conversion, instructions, 1,000,000 vs 100,000 lines" "$b" "$s" "$(ratio "$b" "$s")" "-"
    cp "$work/big/Small.dfm" "$work/m1/Form.dfm"; s=$(instructions "$cli" migrate "$work/m1")
    cp "$work/big/Big.dfm" "$work/m2/Form.dfm"; b=$(instructions "$cli" migrate "$work/m2")
    row "(context) form migration, instructions, 1,000,000 vs 100,000 lines" "$b" "$s" "$(ratio "$b" "$s")" "-"
fi
rm -rf "$work/big" "$work/m1" "$work/m2"

# The replacement list against GNU sed: bench/sed_compare.sh checks that both
# give the same bytes; hyperfine then takes the medians of both processes.
echo "liste de remplacement / sed ..." >&2
bench/sed_compare.sh "$build" 10 > "$work/sed_compare.txt"
mb=$(realpath "$build/bench/migration_bench")
"$mb" generate "$work/source.pas" 10
"$mb" sed-script "$work/rows.sed"
hyperfine --style none --runs "$runs" --export-json "$work/sed.json" \
    -n "migration_bench replace" "'$mb' replace '$work/source.pas' '$work/engine.out' > /dev/null" \
    -n "sed -E -f rows.sed" "LC_ALL=C sed -E -f '$work/rows.sed' '$work/source.pas' > '$work/sed.out'" > /dev/null
cmp "$work/sed.out" "$work/engine.out"
read -r ours_wall ours_cpu < <(hf "$work/sed.json" 0)
read -r ref_wall ref_cpu < <(hf "$work/sed.json" 1)
nrows=$(wc -l < "$work/rows.sed")
row "$nrows-row list on 10 MB vs GNU sed s///gI, elapsed (median)" "${ours_wall} s" "${ref_wall} s" "$(ratio "$ref_wall" "$ours_wall") x faster" ">= 5 x faster"
row "$nrows-row list on 10 MB vs GNU sed s///gI, processor time" "${ours_cpu} s" "${ref_cpu} s" "$(ratio "$ref_cpu" "$ours_cpu") x faster" ">= 5 x faster"

# The rewriters alone, in-process (Google Benchmark): repeated on the same
# 100,000-line text, their data stay warm in the processor's caches from one
# repetition to the next, which 1,000,000 lines do not fit, so this ratio
# measures the caches as much as the passes; it is given as context beside the
# whole runs and the instruction counts above.
echo "croissance 100 000 -> 1 000 000 lignes ..." >&2
"$build/bench/growth_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=json > "$work/growth.json" 2> /dev/null
python3 - "$work/growth.json" >> "$rows" <<'EOF'
import json, sys
medians = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        name, size = b["run_name"].split("/")
        medians[(name, int(size))] = (b["real_time"], b["cpu_time"])
names = {"BM_ConverterForm": "form rewriting (converter)", "BM_ConverterUnit": "unit rewriting (converter)",
         "BM_MigrationForm": "form rewriting (migration)", "BM_MigrationUnit": "unit rewriting (migration)"}
for key, label in names.items():
    small, big = medians[(key, 100000)], medians[(key, 1000000)]
    for i, kind in enumerate(["elapsed", "processor time"]):
        print(f"(context) {label}, engine alone, warm, 1,000,000 vs 100,000 lines, {kind}|{big[i]:.0f} ms|{small[i]:.0f} ms|{big[i] / small[i]:.2f}|-")
EOF

if [ -x "$build/windows/porter/window_bench" ]; then
    echo "fenêtre porter-tree ..." >&2
    QT_QPA_PLATFORM=offscreen "$build/windows/porter/window_bench" 200000 101 > "$work/window.txt" 2> /dev/null
    w() { sed -n "s/^$1 //p" "$work/window.txt"; }
    row "porter-tree, 200,000-line form: longest gap between event passes" "$(printf '%.1f' "$(w longest_gap_ms)") ms" "50 ms" "$(ratio "$(w longest_gap_ms)" 50)" "<= 1"
    row "porter-tree: throttled yield vs do-nothing yield, elapsed (median)" "$(w throttled_s) s" "$(w no_yield_s) s" "$(printf '%.3f' "$(w yield_cost_ratio)")" "<= 1.05"
    row "porter-tree: throttled yield vs do-nothing yield, processor time" "$(w throttled_cpu_s) s" "$(w no_yield_cpu_s) s" "$(printf '%.3f' "$(w yield_cost_cpu_ratio)")" "<= 1.05"
    row "(context) throttled yield reading the clock on every line, processor time" "$(w every_line_clock_cpu_s) s" "$(w no_yield_cpu_s) s" "$(printf '%.3f' "$(w every_line_clock_cost_cpu_ratio)")" "-"
fi

{
    echo "# Benchmark results"
    echo
    echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') at commit $(git rev-parse --short HEAD) by \`bench/run.sh $build\`"
    echo "($(nproc) processors, load average before the run: $loadavg, after: $(cut -d' ' -f1-3 /proc/loadavg); hyperfine runs: $runs)."
    echo "Tree: $count files, $size MB, largest file $largest bytes."
    echo
    echo "| Figure | Ours | Reference | Ratio | Target |"
    echo "|---|---|---|---|---|"
    awk -F'|' '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$rows"
} > "$work/results.md"
cp "$work/results.md" bench/results.md
# Form parsing, as a section of its own (FORM_TREE: a real project tree for the
# form guard's share of a conversion).
bench/form_parse.sh "$build" "${FORM_TREE:-}" > /dev/null
cat bench/results.md
