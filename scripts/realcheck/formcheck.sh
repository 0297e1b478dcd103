# Sourced by the scripts of this folder: builds the Free Pascal form reader
# (formcheck.pas) once per version of its source and sets $checker to it.
# Needs $root (the source tree) and $here (this folder).
command -v fpc >/dev/null || { echo "fpc introuvable : installez le paquet fpc" >&2; exit 2; }
cache=$root/build/realcheck
mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ] || cache=${TMPDIR:-/tmp}/realcheck-$(id -u)
mkdir -p "$cache"
checker=$cache/formcheck-$(sha1sum "$here/formcheck.pas" | cut -c1-12)
if [ ! -x "$checker" ]; then
  mkdir -p "$cache/obj"
  fpc -O2 -v0 -FU"$cache/obj" -o"$checker" "$here/formcheck.pas" >"$cache/fpc.log" 2>&1 ||
    { cat "$cache/fpc.log" >&2; echo "la compilation de formcheck a échoué" >&2; exit 2; }
fi

# The figures as a table: one column per tree (names), one line per row (rows,
# label[row]), the total last; figure[name,row] holds each figure. Labels are
# padded by characters, not bytes.
print_table() {
  pad() { local LC_ALL=C.UTF-8; printf '%s%*s' "$1" $((44 - ${#1})) ""; }
  local width=12 n r v total
  printf '\n%44s' ""
  for n in "${names[@]}"; do printf ' %*s' "$width" "${n:0:$width}"; done
  printf ' %*s\n' "$width" total
  for r in "${rows[@]}"; do
    pad "${label[$r]}"
    total=0
    for n in "${names[@]}"; do
      v=${figure[$n,$r]}
      total=$((total + v))
      printf ' %*s' "$width" "$v"
    done
    printf ' %*s\n' "$width" "$total"
  done
}
