#!/usr/bin/env bash
# The set-up's wait for the package manager against a lock held as apt and
# dpkg hold theirs (an fcntl record lock): it waits, says which process holds
# the lock, and goes on once the lock is free; with the lock still held at its
# deadline it gives up with a message.
#
#   package_manager_wait_test.sh PATH_OF_scripts/wait-for-package-manager
set -uo pipefail

wait_for_package_manager=$1
# Every wait of the test ends here, sized for a loaded two-core machine (as
# the suites' other deadlines are); it only ends a check that would hang.
DEADLINE_SECONDS=120
work=$(mktemp -d "${TMPDIR:-/tmp}/pelko-lock-test.XXXXXX")
trap 'kill $(jobs -p) 2>/dev/null; wait; rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  echo "--- what the wait printed:"
  cat "$work/said" 2>/dev/null
  exit 1
}

said() { grep -qsF -- "$1" "$work/said"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
held_or_ended() { [ -s "$1" ] || ended "$2"; }

# Runs its arguments until they succeed; fails after the deadline.
until_true() {
  local end=$((SECONDS + DEADLINE_SECONDS))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# Another package operation: holds a write lock on $1 until it is killed, and
# writes "held" to $1.held once it holds it. Sets holder to its process ID.
hold() {
  perl -MFcntl -e '
    open(my $file, ">>", $ARGV[0]) or die "$ARGV[0]: $!";
    my $lock = pack("s s x![q] q q i x![q]", F_WRLCK, 0, 0, 0, 0);
    fcntl($file, F_SETLKW, $lock) or die "lock: $!";
    open(my $held, ">", "$ARGV[0].held") or die; print $held "held\n"; close $held;
    sleep;
  ' "$1" &
  holder=$!
  until_true held_or_ended "$1.held" "$holder"
  [ -s "$1.held" ] || fail "the lock holder did not take $1"
}

# Waits while a lock is held, naming its holder, and goes on once it is free.
# The first lock file does not exist (free); the second is held.
hold "$work/lock-b"
"$wait_for_package_manager" $(($(date +%s) + DEADLINE_SECONDS)) "$work/lock-a" "$work/lock-b" \
  2>"$work/said" &
waiting=$!
until_true said "$work/lock-b is held by process $holder (perl)" || fail "no message naming the holder"
ended "$waiting" && fail "it ended while the lock was held"
kill "$holder"
wait "$holder"
until_true ended "$waiting" || fail "it went on waiting after the lock was freed"
wait "$waiting" || fail "it failed after the lock was freed"

# Gives up at its deadline with a message that names the holder and the
# setting for a longer wait.
: >"$work/said"
hold "$work/lock-c"
"$wait_for_package_manager" $(($(date +%s) + 2)) "$work/lock-c" 2>"$work/said" &
waiting=$!
until_true ended "$waiting" || fail "it did not give up at its deadline"
wait "$waiting" && fail "it succeeded with the lock still held"
said "gave up waiting for the package manager: $work/lock-c is held by process $holder (perl)" ||
  fail "no message on giving up"
said "PELKO_SETUP_LOCK_WAIT" || fail "the message does not say how to wait longer"
