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
