#!/bin/sh

# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

# Run under an X server: edits a document in the viewer from the keyboard,
# opens it in a second viewer, which must leave the first one's edits alone,
# kills the first viewer, starts it again, restores the edits, saves and quits.
# Usage: recovery_after_kill.sh VIEWER DOCUMENT JOURNAL_FOLDER
set -u
viewer=$1 document=$2 journals=$3
name=$(basename "$document")
export QT_QPA_PLATFORM=xcb

fail() { echo "recovery_after_kill: $*" >&2; kill -9 "$pid" $second 2>/dev/null; exit 1; }
# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_for() {
    tries=$(($1 * 10)); shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || return 1; sleep 0.1
    done
}
# focus TITLE: gives the keyboard to the window whose title holds TITLE (there is no window manager).
focus() {
    wait_for 30 xdotool search --onlyvisible --name "$1" || return 1
    xdotool windowfocus "$(xdotool search --onlyvisible --name "$1" | head -n 1)"
}
records() { [ "$(cat "$journals"/*.journal 2>/dev/null | grep -c '^[VM]	')" -ge "$1" ]; }

pid= second=
# The X server may still be starting on a busy machine.
# Before anything is edited, a display that cannot be reached is said with status 75, so that the
# test may start again on another one.
retry() { echo "recovery_after_kill: $*" >&2; kill -9 "$pid" 2>/dev/null; exit 75; }
wait_for 10 xdotool getmouselocation || retry "no X server"
"$viewer" "$document" & pid=$!
focus "$name" || retry "no window"
sleep 0.5
# Data bits to 7, then tick hardware flow control.
xdotool key Down Down Right F2; sleep 0.3
xdotool key ctrl+a; xdotool type 7; xdotool key Return; sleep 0.3
xdotool key Down Down Right space
wait_for 5 records 2 || fail "the journal did not get both edits within 5 s"

# A second viewer on the same file: the first one's journal is live, neither offered nor removed.
"$viewer" "$document" & second=$!
wait_for 30 xdotool search --onlyvisible --pid "$second" || fail "no second window"
sleep 1
! xdotool search --onlyvisible --name "Recover unsaved edits" >/dev/null 2>&1 \
    || fail "the second viewer offered the first one's live edits"
xdotool windowfocus "$(xdotool search --onlyvisible --pid "$second" | head -n 1)"; sleep 0.3
xdotool key ctrl+q
wait_for 10 sh -c "! kill -0 $second" || fail "the second viewer did not quit"
wait "$second"; second=
records 2 || fail "the second viewer took the first one's journal away"

kill -9 "$pid"; wait "$pid" 2>/dev/null

cp "$document" "$document.before"
"$viewer" "$document" & pid=$!
focus "Recover unsaved edits" || fail "no recovery question"
# Alt+R restores; the box may take a moment to take keys.
question() { xdotool search --onlyvisible --name "Recover unsaved edits"; }
tries=20
while question >/dev/null 2>&1; do
    tries=$((tries - 1)); [ $tries -gt 0 ] || fail "the question took no answer"
    focus "Recover unsaved edits"; sleep 0.5; xdotool key alt+r; sleep 0.5
done
focus "$name" || fail "no window after the question"
sleep 0.5
xdotool key ctrl+s
wait_for 10 sh -c "! cmp -s '$document' '$document.before'" || fail "not saved"
xdotool key ctrl+q
wait_for 10 sh -c "! kill -0 $pid" || fail "did not quit"
wait "$pid"
