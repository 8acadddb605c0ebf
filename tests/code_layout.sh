#!/usr/bin/env bash
# The C++ sources are laid out as .clang-format says: the tool owns the
# style, so a change that it would lay out otherwise fails here. Fix with
#   clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench -name '*.cpp' -o -name '*.hpp' | sort | xargs "${1:-clang-format}" --dry-run -Werror
