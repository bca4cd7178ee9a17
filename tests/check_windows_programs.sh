#!/usr/bin/env bash
# Every Windows program of both targets stands alone: the right PE kind, a GUI program where it is
# one, no DLL beyond Windows' own, and the execution level its manifest asks for.
set -uo pipefail
build=${1:?build folder}
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|shlwapi|ole32|oleaut32|wininet|advapi32|msvcrt|msimg32|version|ws2_32|uxtheme)\.dll$'
status=0
checked=0
for target in win32 win64; do
    case $target in
        win32) kind='PE32 executable \(GUI\) Intel 80386'; cli='PE32 executable \(console\) Intel 80386'; objdump=i686-w64-mingw32-objdump ;;
        win64) kind='PE32\+ executable \(GUI\) x86-64'; cli='PE32\+ executable \(console\) x86-64'; objdump=x86_64-w64-mingw32-objdump ;;
    esac
    while IFS= read -r -d '' exe; do
        checked=$((checked + 1))
        description=$(file -b "$exe")
        if ! grep -Eq "^($kind|$cli)" <<<"$description"; then
            echo "FAIL $exe: $description"
            status=1
        fi
        while read -r dll; do
            if ! grep -Eqi "$allowed" <<<"$dll"; then
                echo "FAIL $exe depends on $dll"
                status=1
            fi
        done < <("$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}')
    done < <(find "$build/$target" -name '*.exe' -not -path '*/CMakeFiles/*' -print0)
done
# The programs a user installs are GUI programs.
for target in win32 win64; do
    for name in 墨桐轩美文.exe; do
        exe=$(find "$build/$target" -name "$name" -not -path '*/CMakeFiles/*' | head -n 1)
        if [ -z "$exe" ]; then
            echo "FAIL $target: $name was not built"
            status=1
        elif ! file -b "$exe" | grep -q '(GUI)'; then
            echo "FAIL $exe is not a GUI program"
            status=1
        fi
    done
done
# The reader runs with the user's rights; setup and unsetup, which write and delete under Program
# Files and HKLM, ask for administrator rights (and so are neither virtualised nor left to
# Windows' installer detection).
here=$(cd "$(dirname "$0")" && pwd)
for target in win32 win64; do
    for program in reader/墨桐轩美文.exe:asInvoker setup/setup.exe:requireAdministrator \
        unsetup/unsetup.exe:requireAdministrator; do
        exe=$build/$target/${program%%:*}
        wanted=${program##*:}
        if ! level=$(python3 "$here/manifest_level.py" "$exe"); then
            echo "FAIL $exe: no execution level"
            status=1
        elif [ "$level" != "$wanted" ]; then
            echo "FAIL $exe asks for $level, not $wanted"
            status=1
        fi
    done
done
# The installer and the uninstaller use no network: neither carries WinINet.
for target in win32 win64; do
    case $target in
        win32) objdump=i686-w64-mingw32-objdump ;;
        win64) objdump=x86_64-w64-mingw32-objdump ;;
    esac
    for name in setup.exe unsetup.exe; do
        while IFS= read -r -d '' exe; do
            if "$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}' | grep -qix 'wininet.dll'; then
                echo "FAIL $exe depends on WININET.dll"
                status=1
            fi
        done < <(find "$build/$target" -name "$name" -not -path '*/CMakeFiles/*' -print0)
    done
done
echo "checked $checked programs"
[ "$checked" -gt 0 ] || status=1
exit $status
