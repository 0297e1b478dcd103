# Sourced by the real-project checks: the directory a check works in, in
# $work. With --keep DIR (given as $1) it is DIR, which must be new or empty,
# and everything stays there; otherwise a fresh temporary directory named
# after the check ($2).
make_work_dir() {
  local keep=$1 name=$2
  if [ -n "$keep" ]; then
    if [ -e "$keep" ] && [ -n "$(ls -A "$keep")" ]; then
      echo "$keep n'est pas vide : donnez un répertoire neuf à --keep" >&2
      exit 2
    fi
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
  else
    work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
  fi
}
