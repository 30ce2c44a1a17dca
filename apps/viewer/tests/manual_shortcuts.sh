#!/bin/sh

# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

# The table of keyboard shortcuts in the viewer's manual is made from the
# lines of the Keyboard Shortcuts dialog (kivdravo-viewer --list-shortcuts).
# Checks that MANUAL's table is that one, or with --write puts it there.
# Usage: manual_shortcuts.sh VIEWER MANUAL [--write]
set -eu
viewer=$1 manual=$2 mode=${3:-check}
begin='<!-- shortcuts: made by ./kivdravo screenshots from the Keyboard Shortcuts dialog -->'
end='<!-- end of shortcuts -->'

table=$(mktemp) new=$(mktemp)
trap 'rm -f "$table" "$new"' EXIT
{
    printf '| Action | Keys |\n|---|---|\n'
    QT_QPA_PLATFORM=offscreen "$viewer" --list-shortcuts --lang en \
        | awk -F '\t' '{ gsub(/\|/, "\\|"); printf "| %s | %s |\n", $1, $2 }'
} >"$table"
[ "$(wc -l <"$table")" -gt 2 ] || { echo "manual_shortcuts: the viewer listed no shortcuts" >&2; exit 1; }
grep -qxF "$begin" "$manual" && grep -qxF "$end" "$manual" \
    || { echo "manual_shortcuts: $manual has no lines '$begin' and '$end'" >&2; exit 1; }

# MANUAL with the generated table between the two lines.
awk -v begin="$begin" -v end="$end" -v table="$table" '
    $0 == begin { print; while ((getline line < table) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip { print }' "$manual" >"$new"

if [ "$mode" = --write ]; then
    cmp -s "$new" "$manual" || cat "$new" >"$manual"
elif ! cmp -s "$new" "$manual"; then
    echo "manual_shortcuts: the table in $manual differs from the Keyboard Shortcuts dialog" \
         "(./kivdravo screenshots makes it again):" >&2
    diff -u "$manual" "$new" >&2 || true
    exit 1
fi
