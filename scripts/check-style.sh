#!/usr/bin/env bash
# Checks the code's form: clang-format (the pinned version) on every C++ file of the repository,
# and clang-tidy (.clang-tidy) on src/ against a build's compile_commands.json.
#   scripts/check-style.sh [build-dir]      (default: build; configured when missing)
#   scripts/check-style.sh --fix [build-dir] rewrites the files clang-format would change
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
build="${1:-build}"
# One formatter version for everyone: another major version formats some constructs differently.
pinned=14
scripts/apt-missing.sh clang-format-$pinned clang-tidy-$pinned
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ $fix = 1 ]; then
  clang-format-$pinned -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format-$pinned --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "clang-format-$pinned would change ${#bad[@]} file(s) (scripts/check-style.sh --fix rewrites them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: ${#files[@]} files as clang-format-$pinned writes them"
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" -G Ninja >/dev/null
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# -Wno-unknown-warning-option: the build passes g++-only warning flags that clang does not know.
if ! run-clang-tidy-$pinned -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
    "$(pwd)/src/" >"$log" 2>&1; then
  grep -E '(warning|error):' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "clang-tidy: findings above"
  exit 1
fi
echo "tidy: src/ clean"
