#!/usr/bin/env bash
# Installs what running needs, builds the three windows and porter-cli (no
# test: scripts/test.sh builds and runs those) and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORTER_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target porter porter-tree migrer porter-cli

if [ -x build/release/windows/porter/porter ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Aucun affichage graphique (DISPLAY n'est pas défini) : la fenêtre ne peut pas s'ouvrir."
    echo "Utilisez l'outil en ligne de commande : build/release/cli/porter-cli --help"
    exit 1
  fi
  exec build/release/windows/porter/porter "$@"
fi
exec build/release/cli/porter-cli --help
