#!/usr/bin/env bash
# Pelnor-Setup-<version>.exe under wine64, in a fresh Wine prefix of its own
# inside a namespace (so a Pelnor it starts keeps its ports there): a silent
# install (the program files, the Start-menu entry, the Apps & features entry,
# the firewall rules through a netsh.exe that records its calls), an install
# that gives way while Pelnor runs, an upgrade that keeps the user's settings
# and history, replaces the files and the rules and sets start at login, and
# a silent uninstall that removes what was installed and nothing of the user's.
# Arguments: pelnor-service.exe, the build directory.
source "$(dirname "$0")/lib.sh"
service_exe=$1
build=$(cd "$2" && pwd)
e2e_init
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || e2e_skip "wine64 is not installed"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/Pelnor-Setup-$version.exe"
app_exe="$build/src/windows_app/Pelnor.exe"
[ -f "$setup" ] || e2e_fail "the installer was not built: $setup"

# Wine runs its own netsh.exe before one in system32 unless told otherwise.
export WINEPREFIX="$E2E_TMP/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=netsh.exe=n
stop_wine() { "$wineserver" -k 2>/dev/null || true; e2e_cleanup; }
trap stop_wine EXIT

desk=$(e2e_namespace desk)
mkdir -p "$E2E_TMP/home"
win() { ip netns exec "$desk" env HOME="$E2E_TMP/home" "$wine" "$@"; }
win wineboot --init >/dev/null 2>&1 || e2e_fail "wineboot could not make the prefix"
"$wineserver" -w

c="$WINEPREFIX/drive_c"
dir="$c/Program Files/Pelnor"
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pelnor.lnk"
profile="$c/users/$(id -un)"
calls="$c/windows/system32/netsh-calls.txt"
cp "$build/tests/windows/netsh.exe" "$c/windows/system32/netsh.exe"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelnor'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# reg_value KEY NAME: the value's data as reg prints it; nothing when missing.
reg_value() { win reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"; }

# expect_netsh WHAT LINES: netsh was called with exactly LINES since the last check.
expect_netsh() {
    local got
    got=$(cat "$calls" 2>/dev/null || true)
    [ "$got" = "$2" ] || e2e_fail "$1 called netsh with:"$'\n'"$got"$'\n'"--- not:"$'\n'"$2"
    rm -f "$calls"
}
rule_deletes='advfirewall firewall delete rule name="Pelnor (TCP 8080)"
advfirewall firewall delete rule name="Pelnor (UDP 4000)"'
rule_adds='advfirewall firewall add rule name="Pelnor (TCP 8080)" dir=in action=allow program="C:\Program Files\Pelnor\Pelnor.exe" protocol=TCP localport=8080 profile=private
advfirewall firewall add rule name="Pelnor (UDP 4000)" dir=in action=allow program="C:\Program Files\Pelnor\Pelnor.exe" protocol=UDP localport=4000 profile=private'

# expect_installed WHAT: the files are this build's, the shortcut and the
# uninstall entry are in place, the rules were replaced (delete, then add).
expect_installed() {
    cmp -s "$app_exe" "$dir/Pelnor.exe" || e2e_fail "$1: Pelnor.exe is not this build's"
    cmp -s "$service_exe" "$dir/pelnor-service.exe" || e2e_fail "$1: pelnor-service.exe is not this build's"
    [ -f "$dir/uninstall.exe" ] && [ -f "$dir/pelnor.ico" ] || e2e_fail "$1: no uninstaller or icon: $(ls "$dir")"
    grep -aqF 'C:\Program Files\Pelnor\Pelnor.exe' "$shortcut" 2>/dev/null || e2e_fail "$1: no Start-menu entry for Pelnor.exe"
    local entry name value got bytes
    entry=$(win reg query "$key" 2>/dev/null | tr -d '\r')
    while IFS='|' read -r name value; do
        got=$(sed -n "s/^    $name    REG_[A-Z_]*    //p" <<<"$entry")
        [ "$got" = "$value" ] || e2e_fail "$1: the uninstall entry's $name is '$got', not '$value'"
    done <<EOF
DisplayName|Pelnor
DisplayVersion|$version
Publisher|Pelnor developers
DisplayIcon|C:\Program Files\Pelnor\pelnor.ico
InstallLocation|C:\Program Files\Pelnor
UninstallString|"C:\Program Files\Pelnor\uninstall.exe"
QuietUninstallString|"C:\Program Files\Pelnor\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF
    # EstimatedSize: the installed files in KiB.
    bytes=$(cat "$dir"/* | wc -c)
    got=$(sed -n 's/^    EstimatedSize    REG_DWORD    //p' <<<"$entry")
    [ $((got)) -ge $((bytes / 1024 - 1)) ] && [ $((got)) -le $((bytes / 1024 + 1)) ] ||
        e2e_fail "$1: EstimatedSize is $got KiB for $bytes bytes"
    expect_netsh "$1" "$rule_deletes"$'\n'"$rule_adds"
}

# The user's files (outside Temp, where the installers unpack), with their sums.
user_files() { (cd "$profile" && find . -path ./Temp -prune -o -type f -print0 | sort -z | xargs -0 -r md5sum); }

# A fresh silent install: everything in place, no start at login.
started=$SECONDS
win "$setup" /S || e2e_fail "the silent install failed"
expect_installed "the first install"
[ -z "$(reg_value "$run_key" Pelnor)" ] || e2e_fail "a silent install set start at login unasked"

# Settings and history, where Pelnor keeps them; and an earlier version's files.
mkdir -p "$profile/.config/pelnor" "$profile/AppData/Roaming/pelnor" "$profile/AppData/Local/pelnor"
printf '[General]\nopenLinks=false\ndownloadFolder=C:/Phone\n' >"$profile/.config/pelnor/pelnor.conf"
head -c 20000 /dev/urandom >"$profile/AppData/Roaming/pelnor/history.sqlite3"
head -c 20000 /dev/urandom >"$profile/AppData/Local/pelnor/history.sqlite3"
printf 'an earlier Pelnor.exe' >"$dir/Pelnor.exe"
win reg add "$key" /v DisplayVersion /d 0.0.1 /f >/dev/null

# While Pelnor runs, its files cannot be replaced: a silent install gives way
# with exit code 2 and changes nothing.
: >"$E2E_TMP/desktop.log"
win "$dir/pelnor-service.exe" --headless 2>>"$E2E_TMP/desktop.log" &
service=$!
E2E_PIDS+=("$service")
e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 60 || e2e_fail "the installed service did not start"
status=0
win "$setup" /S || status=$?
[ "$status" -eq 2 ] || e2e_fail "an install while Pelnor runs exited with $status, not 2"
[ "$(cat "$dir/Pelnor.exe")" = 'an earlier Pelnor.exe' ] || e2e_fail "an install while Pelnor runs replaced Pelnor.exe"
[ "$(reg_value "$key" DisplayVersion)" = 0.0.1 ] || e2e_fail "an install while Pelnor runs changed the uninstall entry"
expect_netsh "an install while Pelnor runs" ""
"$wineserver" -k
wait "$service" || true
"$wineserver" -w

# The upgrade, asked to start Pelnor at login: files and rules replaced, the
# user's files untouched; a later silent upgrade keeps the choice.
before=$(user_files)
win "$setup" /S /StartAtLogin || e2e_fail "the upgrade failed"
expect_installed "the upgrade"
[ "$(user_files)" = "$before" ] || e2e_fail "the upgrade changed the user's files:"$'\n'"$(diff <(echo "$before") <(user_files))"
at_login='"C:\Program Files\Pelnor\Pelnor.exe" --hidden'
[ "$(reg_value "$run_key" Pelnor)" = "$at_login" ] || e2e_fail "start at login is '$(reg_value "$run_key" Pelnor)'"
win "$setup" /S || e2e_fail "the second upgrade failed"
expect_installed "the second upgrade"
[ "$(reg_value "$run_key" Pelnor)" = "$at_login" ] || e2e_fail "a silent upgrade dropped start at login"

# The silent uninstall (it goes on from a copy of itself in Temp): what was
# installed goes, the rules are deleted, the user's files stay.
win "$dir/uninstall.exe" /S || e2e_fail "the silent uninstall failed"
"$wineserver" -w
[ ! -e "$dir" ] || e2e_fail "the uninstall left $(ls -A "$dir")"
[ ! -e "$shortcut" ] || e2e_fail "the uninstall left the Start-menu entry"
win reg query "$key" >/dev/null 2>&1 && e2e_fail "the uninstall left the uninstall entry"
[ -z "$(reg_value "$run_key" Pelnor)" ] || e2e_fail "the uninstall left start at login"
expect_netsh "the uninstall" "$rule_deletes"
[ "$(user_files)" = "$before" ] || e2e_fail "the uninstall changed the user's files:"$'\n'"$(diff <(echo "$before") <(user_files))"

echo "PASS: install, install while running, upgrade keeping the user's files, uninstall ($((SECONDS - started)) s, the prefix $((started)) s)"
