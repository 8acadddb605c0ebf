#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once: WINEPREFIX (default
# <build>/wineprefix). Wine links the user's shell folders (Downloads among
# them) to the Linux home it finds; the prefix is made with a home of its own
# under the build folder, and Downloads is left out, so nothing a test writes
# reaches a real home and the service makes the folder itself.
set -euo pipefail
build=$(cd "$1" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=${WINEDEBUG:--all}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "wine64 is not installed (scripts/install-deps)"; exit 1; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$build/wine-home"
    HOME="$build/wine-home" "$wine" wineboot --init >/dev/null 2>&1
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
fi
for profile in "$WINEPREFIX"/drive_c/users/*/; do
    [ -L "$profile/Downloads" ] && rm "$profile/Downloads"
done
exit 0
