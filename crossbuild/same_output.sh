#!/usr/bin/env bash
# Runs a 64-bit and a 32-bit porter-cli on copies of the same tree and compares
# what they leave behind byte for byte: every file, every log, every status.
#
#   same_output.sh TREE WORKDIR CLI64 CLI32 [EMULATOR ARGS...]
#
# CLI64 runs natively; CLI32 runs under EMULATOR when one is given (qemu-i386).
# Each side converts the tree with the tree converter's rules (earlier revision)
# and with the full rules, writes the Lazarus forms, and migrates the two
# migration directories, one of them with the UTF-8 recoding.
set -euo pipefail

[ $# -ge 4 ] || { echo "usage: $0 TREE WORKDIR CLI64 CLI32 [EMULATOR ARGS...]" >&2; exit 2; }
# Absolute paths: the runs take place inside the work directory.
tree=$(realpath "$1")
work=$(realpath -m "$2")
cli64=$(realpath "$3")
cli32=$(realpath "$4")
shift 4
emulator=("$@")

fail() { echo "ÉCHEC : $*" >&2; exit 1; }

# A 32-bit program compared with itself would prove nothing.
elf_class() { od -An -tx1 -j4 -N1 "$1" | tr -d ' \n'; }
[ "$(elf_class "$cli64")" = 02 ] || fail "$cli64 n'est pas un programme 64 bits"
[ "$(elf_class "$cli32")" = 01 ] || fail "$cli32 n'est pas un programme 32 bits"

rm -rf "$work"
mkdir -p "$work"

# run SIDE COMMAND...: every run of one side, in the side's own directory, so
# that the paths in the logs are the same on both sides.
run() {
    local side=$work/$1
    shift
    mkdir -p "$side"
    cp -r "$tree/convert" "$side/earlier"
    cp -r "$tree/convert" "$side/current"
    cp -r "$tree/convert" "$side/lfm"
    cp -r "$tree/migrate" "$side/migrate"
    cp -r "$tree/migrate-utf8" "$side/migrate-utf8"
    (
        cd "$side"
        step() {
            local name=$1 status=0
            shift
            "$@" > "$name.log" 2>&1 || status=$?
            echo "$name $status" >> status
        }
        step earlier "$@" convert --revision earlier earlier
        step current "$@" convert --revision current current
        step lfm "$@" lfm lfm/Unit1.dfm lfm/sub/Form2.dfm
        step migrate "$@" migrate --mask "*" migrate
        step migrate-utf8 "$@" migrate --mask "*" --utf8 migrate-utf8
    )
}

run 64 "$cli64"
run 32 "${emulator[@]}" "$cli32"

# The reference side must have done real work, or two runs that both did
# nothing would compare equal.
while read -r name status; do
    [ "$status" = 0 ] || { cat "$work/64/$name.log" >&2; fail "$name : statut $status en 64 bits"; }
done < "$work/64/status"
for run_dir in current migrate migrate-utf8; do
    source_dir=$tree/${run_dir/current/convert}
    while IFS= read -r -d '' file; do
        rel=${file#"$source_dir"/}
        case $rel in *.pas | *.dfm | *.lfm) ;; *) continue ;; esac
        [ -s "$file" ] || continue
        cmp -s "$file" "$work/64/$run_dir/$rel" || continue
        fail "$run_dir/$rel : inchangé en 64 bits"
    done < <(find "$source_dir" -type f -print0)
done
cmp -s "$tree/convert/Unit1.dfm" "$work/64/earlier/Unit1.dfm" && fail "earlier/Unit1.dfm : inchangé en 64 bits"
for form in lfm/Unit1.lfm lfm/sub/Form2.lfm; do
    [ -s "$work/64/$form" ] || fail "$form : pas écrit en 64 bits"
done

if ! diff -r -u "$work/64" "$work/32"; then
    fail "les fichiers laissés par le programme 32 bits diffèrent de ceux du programme 64 bits"
fi
echo "$(find "$work/64" -type f | wc -l) fichiers identiques en 32 et en 64 bits"
