#!/usr/bin/env bash
# make install's tree: the binary runs headless, pelnor-service beside it
# runs the same service without loading Qt, the launcher entry is valid, the
# icon is where launchers look for it.
set -euo pipefail
build_dir=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
[ -x "$root/usr/bin/pelnor" ] || fail "no /usr/bin/pelnor"
[ -x "$root/usr/bin/pelnor-service" ] || fail "no /usr/bin/pelnor-service"
! ldd "$root/usr/bin/pelnor-service" | grep -i 'libqt' || fail "pelnor-service loads Qt"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/pelnor.svg" ] || fail "no scalable icon"
desktop-file-validate "$root/usr/share/applications/pelnor.desktop" || fail "launcher entry is not valid"
grep -qx 'Exec=pelnor' "$root/usr/share/applications/pelnor.desktop" || fail "launcher does not start pelnor"

# In a network namespace of its own, so port 8080 of this machine is not needed.
command -v unshare >/dev/null && [ "$(id -u)" -eq 0 ] || { echo "SKIP: running the installed binary needs root"; exit 77; }
log="$root/log"
unshare -n sh -c "ip link set lo up; HOME='$root' timeout -s TERM 3 '$root/usr/bin/pelnor' --headless" 2>"$log" || true
grep -qx 'HTTP Server running on http://0.0.0.0:8080' "$log" || { cat "$log"; fail "installed binary did not start the service"; }
# The service alone says the same, and takes --headless as pelnor does.
unshare -n sh -c "ip link set lo up; HOME='$root' timeout -s TERM 3 '$root/usr/bin/pelnor-service' --headless" \
    2>"$log.service" || true
diff "$log" "$log.service" || fail "pelnor-service logged otherwise than pelnor --headless"
echo "PASS: installed tree is complete and runs"
