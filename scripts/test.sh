#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the whole project with warnings as errors, all its tests;
#   2. the engine again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the 32-bit x86 build (the window units F_Porter and F_Migrer, porter-tree,
#      migrer, the engine and form-state libraries), its engine and window tests
#      under qemu-i386, and the comparison of its results with the 64-bit build's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== Construction et tests (avertissements = erreurs)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORTER_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure

echo "== Moteur sous AddressSanitizer et UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPORTER_WERROR=ON \
  -DPORTER_SANITIZE=ON -DPORTER_ENGINE_ONLY=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize -j "$jobs" --output-on-failure

echo "== Construction 32 bits (i386) et tests sous qemu-i386"
# Only what the 32-bit deliverables need and the tests that matter there: CMake
# knows both, as the target i386_all and the test label i386.
cmake -S . -B build/i386 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORTER_WERROR=ON -DPORTER_ENGINE_ONLY=OFF \
  -DPORTER_REFERENCE_CLI="$root/build/test/cli/porter-cli" >/dev/null
cmake --build build/i386 -j "$jobs" --target i386_all
ctest --test-dir build/i386 -j "$jobs" --output-on-failure -L '^i386$'

echo "Tous les tests sont passés."
