#!/usr/bin/env bash
# What parsing form text costs, as rows of bench/results.md.
#
#   bench/form_parse.sh [BUILD_DIR [TREE]]
#
# - The form guard on a real tree (only when TREE is given): porter-cli convert
#   of a copy of TREE, beside the time the guard's parser (findFormTextError)
#   takes over the forms of the converted tree, read into memory first
#   (bench/form_parse_bench.cpp): those whose bytes convert changed, which
#   are the ones the guard checks (it checks again, in the original, the few
#   whose new text does not parse: none in the trees tried so far), and, as an
#   upper bound, every form. What the guard adds is that parsing time over the
#   rest of the conversion (the convert time less the parsing time).
# - Growth: a generated form of 100,000 lines and one of 1,000,000, checked
#   (findFormTextError) and parsed into the model, one process per run; time
#   and instructions per line, and the peak memory.
#
# BUILD_DIR (default build/perf) is a Release build configured with
# -DPORTER_BENCHMARKS=ON, configured here when it is not yet. RUNS (5):
# repetitions of each timing; the medians are given. The section "## Form
# parsing" of bench/results.md is replaced (bench/run.sh calls this last,
# with FORM_TREE as TREE).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/perf}
tree=${2:-}
runs=${RUNS:-5}

command -v hyperfine > /dev/null || { echo "hyperfine manquant : scripts/install-deps.sh" >&2; exit 2; }
[ -z "$tree" ] || [ -d "$tree" ] || { echo "répertoire introuvable : $tree" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORTER_BENCHMARKS=ON > /dev/null
nice cmake --build "$build" --target porter-cli gen_tree form_parse_bench -j2 > /dev/null
cli=$(realpath "$build/cli/porter-cli")
gen=$(realpath "$build/bench/gen_tree")
fpb=$(realpath "$build/bench/form_parse_bench")
loadavg=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d /tmp/formparse.XXXXXX)
trap 'rm -rf "$work"' EXIT
rows=$work/rows
: > "$rows"

row() { printf '%s|%s|%s|%s|%s\n' "$@" >> "$rows"; echo "  $1 : $2 / $3 = $4 ($5)" >&2; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
field() { sed -n "s/^$1 //p" "$2"; }

if [ -n "$tree" ]; then
    name=$(basename "$(realpath "$tree")")
    echo "convert de $name ..." >&2
    # porter-cli exits 1 when it left forms as they were: the run is complete all the same.
    hyperfine --style none --runs "$runs" -i --export-json "$work/convert.json" \
        --prepare "rm -rf '$work/copy'; cp -a '$tree' '$work/copy'; sync" \
        -n "porter-cli convert" "'$cli' convert '$work/copy' > /dev/null 2>&1" > /dev/null
    read -r conv_wall conv_cpu < <(python3 - "$work/convert.json" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print(f'{r["median"] * 1000:.1f} {(r["user"] + r["system"]) * 1000:.1f}')
EOF
)
    echo "analyse des fiches converties ..." >&2
    "$fpb" tree "$work/copy" "$runs" > "$work/all.txt"
    "$fpb" tree "$work/copy" "$runs" "$tree" > "$work/changed.txt"
    for set in changed all; do
        t=$work/$set.txt
        files=$(field files "$t")
        mb=$(awk -v b="$(field bytes "$t")" 'BEGIN { printf "%.0f", b / 1048576 }')
        case $set in
            changed) what="the forms convert changed, which the guard checks" ;;
            all) what="every form, an upper bound" ;;
        esac
        label="form guard on $name: parsing $what ($files forms, $(field lines "$t") lines, $mb MB) vs the rest of convert"
        p_wall=$(field elapsed_ms "$t")
        p_cpu=$(field cpu_ms "$t")
        row "$label, elapsed (median)" "$p_wall ms" "$(awk -v c="$conv_wall" -v p="$p_wall" 'BEGIN { printf "%.1f", c - p }') ms" \
            "$(awk -v c="$conv_wall" -v p="$p_wall" 'BEGIN { printf "%.3f", p / (c - p) }')" "<= 0.10"
        row "$label, processor time (median)" "$p_cpu ms" "$(awk -v c="$conv_cpu" -v p="$p_cpu" 'BEGIN { printf "%.1f", c - p }') ms" \
            "$(awk -v c="$conv_cpu" -v p="$p_cpu" 'BEGIN { printf "%.3f", p / (c - p) }')" "<= 0.10"
    done
    row "(context) porter-cli convert of $name, whole run, elapsed / processor time (median)" "$conv_wall ms" "$conv_cpu ms" "-" "-"
    row "(context) forms of $name the parser rejects after convert" "$(field not_parsing "$work/all.txt")" "$(field files "$work/all.txt")" "-" "-"
    rm -rf "$work/copy"
fi

echo "croissance d'une fiche ..." >&2
"$gen" form "$work/Small.dfm" 100000
"$gen" form "$work/Big.dfm" 1000000
# One process per run, as a conversion meets a form: the memory of a model is
# fresh each time, for either size.
for size in Small Big; do
    for _ in $(seq "$runs"); do "$fpb" file "$work/$size.dfm" 1; done > "$work/$size.runs"
done
# The median of a field over the runs of a size.
med() { sed -n "s/^$2 //p" "$work/$1.runs" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
s_lines=$(med Small lines)
b_lines=$(med Big lines)
for kind in check parse; do
    case $kind in
        check) what="form check (the guard's parser, no model)" ;;
        parse) what="form parsing into the model" ;;
    esac
    for clock in elapsed cpu; do
        s=$(med Small "${kind}_${clock}_ms")
        b=$(med Big "${kind}_${clock}_ms")
        s_ns=$(awk -v t="$s" -v n="$s_lines" 'BEGIN { printf "%.1f", t * 1e6 / n }')
        b_ns=$(awk -v t="$b" -v n="$b_lines" 'BEGIN { printf "%.1f", t * 1e6 / n }')
        clockname=$([ "$clock" = elapsed ] && echo "elapsed" || echo "processor time")
        row "$what, time per line, 1,000,000 vs 100,000 lines, $clockname (median)" "$b_ns ns ($b ms)" "$s_ns ns ($s ms)" \
            "$(ratio "$b_ns" "$s_ns")" "about 1 (linear)"
    done
    # The work itself, counted in instructions, repeatable whatever else the
    # machine does. Skipped when valgrind is missing.
    if command -v valgrind > /dev/null; then
        instructions() {
            valgrind --tool=callgrind --callgrind-out-file=/dev/null "$fpb" once "$kind" "$1" 2>&1 |
                sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
        }
        s=$(instructions "$work/Small.dfm")
        b=$(instructions "$work/Big.dfm")
        row "(context) $what, instructions per line, 1,000,000 vs 100,000 lines" \
            "$((b / b_lines))" "$((s / s_lines))" "$(ratio "$((b / b_lines))" "$((s / s_lines))")" "-"
    fi
done
peak() {  # command... -> maximum resident set size in kB
    /usr/bin/time -f '%M' "$@" 2>&1 > /dev/null | tail -1
}
if [ -x /usr/bin/time ]; then
    for kind in check parse; do
        kb=$(peak "$fpb" once "$kind" "$work/Big.dfm")
        row "(context) peak memory, $kind of the 1,000,000-line form (file read into memory included)" "$((kb / 1024)) MB" \
            "$(( $(stat -c %s "$work/Big.dfm") / 1048576 )) MB (file)" "$(ratio "$((kb * 1024))" "$(stat -c %s "$work/Big.dfm")")" "-"
    done
fi

section=$work/section.md
{
    echo "## Form parsing"
    echo
    echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') at commit $(git rev-parse --short HEAD) by \`bench/form_parse.sh $build${tree:+ $tree}\`"
    echo "($(nproc) processors, load average before: $loadavg, after: $(cut -d' ' -f1-3 /proc/loadavg); runs: $runs)."
    echo "Generated forms (bench/gen_tree form): $s_lines and $b_lines lines ($(med Small bytes) and $(med Big bytes) bytes)."
    echo
    echo "| Figure | Ours | Reference | Ratio | Target |"
    echo "|---|---|---|---|---|"
    awk -F'|' '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$rows"
} > "$section"
results=bench/results.md
[ -f "$results" ] || : > "$results"
# What comes before the section, without its trailing blank lines.
awk '/^## Form parsing$/ { exit } { line[n++] = $0 }
     END { while (n > 0 && line[n - 1] == "") n--; for (i = 0; i < n; i++) print line[i] }' "$results" > "$work/results.md"
[ -s "$work/results.md" ] && echo >> "$work/results.md"
cat "$section" >> "$work/results.md"
cp "$work/results.md" "$results"
cat "$section"
