# Installing the sample archives that make_archive built: the splash at start-up, N leaves
# them, Y installs both in name order and deletes them with their list files; the packets
# open with the new snippets marked; the existing DOS packet's old records lose their new
# mark, keep their special mark, and the new records' positions are moved on by its old
# length; the tutorial archive follows. Then a missing list file for the second of three
# archives.
. "$QUILL_E2E_LIB"
library="$E2E_WORK/library"
archives="$(dirname "$QUILL_SAMPLES")/sample-archives"
[ -s "$archives/YEW9601.CDE" ] || fail "no sample archives in $archives"

# byte N (from 0) of a file, as a number.
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
# The position field of record R (from 1) of an index.
position() { dd if="$1" bs=1 skip=$(( ($2 - 1) * 78 + 1 )) count=10 status=none; }

start_shell 80 25
cp "$archives"/YEW960[12].* "$library/"
# Last month's marks in DOS: its first snippet new, its second special.
printf '\373' | dd of="$library/DOS.IDX" bs=1 seek=0 conv=notrunc status=none
printf '\257' | dd of="$library/DOS.IDX" bs=1 seek=78 conv=notrunc status=none
old_size=$(stat -c %s "$library/DOS.YEW")
old_records=$(( $(stat -c %s "$library/DOS.IDX") / 78 ))

# N: the start goes on, every archive stays.
start_quill
wait_for 'The YEW Lantern Reader v1\.5' 5
wait_for 'Ready to to install 2 Monthly Packet\(s\)!  Continue installation \[Y/N\]\?' 5
screen | grep -q 'TIP:  Enable SMARTDRIVE for fast installation\.' || fail "no tip on the status row"
keys n
wait_ready 25
for f in YEW9601.CDE YEW9601.UPD YEW9602.CDE YEW9602.UPD; do
  [ -e "$library/$f" ] || fail "N removed $f"
done
[ ! -e "$library/NEWBITS.YEW" ] || fail "N installed NEWBITS"
keys Escape
expect_ended_cleanly

# Y: both go in, in name order, and are deleted; then the tutorial archive is offered.
keys clear Enter
cp "$archives"/TUT9601.* "$library/"
tutorial_size=$(stat -c %s "$library/QBTUTOR.TUT")
start_quill
wait_for 'Continue installation \[Y/N\]\?' 5
keys y
wait_for 'Ready to to install 1 Tutorial Packet\(s\)! Continue installation \[Y/N\]\?' 10
keys y
wait_ready 25
[ "$(stat -c %s "$library/QBTUTOR.TUT")" = $((tutorial_size + $(stat -c %s "$archives/TUT9601.TCD") - 78)) ] ||
  fail "the tutorial's article was not appended"
for f in YEW9601.CDE YEW9601.UPD YEW9602.CDE YEW9602.UPD TUT9601.TCD TUT9601.TUP IDX.TMP; do
  [ ! -e "$library/$f" ] || fail "$f is still there"
done
wait_for '│ NEWBITS  ' 5
# NEWBITS holds YEW9601's two snippets, then YEW9602's one.
grep -ao 'COUNT DOWN WITH A BEEP\|UPPER-CASE A TEXT FILE\|ROLL TWO DICE' "$library/NEWBITS.YEW" | tr '\n' ',' |
  grep -q '^COUNT DOWN WITH A BEEP,UPPER-CASE A TEXT FILE,ROLL TWO DICE,$' || fail "NEWBITS is not in name order"
[ "$(byte "$library/NEWBITS.IDX" $((2 * 78)))" = 251 ] || fail "the newest snippet is not marked new"
[ "$(byte "$library/NEWBITS.IDX" 0)" = 32 ] || fail "the older archive's mark was not cleared"

# DOS: its old records lost the new mark and kept the special one; the added record is marked
# new, at the old length + 1 written with a blank before it.
[ "$(byte "$library/DOS.IDX" 0)" = 32 ] || fail "DOS's first record kept its new mark"
[ "$(byte "$library/DOS.IDX" 78)" = 175 ] || fail "DOS's second record lost its special mark"
[ "$(byte "$library/DOS.IDX" $((old_records * 78)))" = 251 ] || fail "DOS's new record is not marked new"
[ "$(position "$library/DOS.IDX" $((old_records + 1)))" = "$(printf ' %-9s' $((old_size + 1)))" ] ||
  fail "DOS's new record is at [$(position "$library/DOS.IDX" $((old_records + 1)))]"
dd if="$library/DOS.YEW" bs=1 skip="$old_size" count=31 status=none | grep -q '^Rosa Kettleby' ||
  fail "the new snippet's header is not at the old length + 1"

# The packets open with the new snippets marked.
keys Down Down Enter
wait_for 'DOS\.IDX' 5
wait_for '√.*SHOW A FILE.S ATTRIBUTES' 5
keys Escape; wait_ready 25
keys End Enter
wait_for 'NEWBITS\.IDX' 5
wait_for '√.*ROLL TWO DICE' 5
keys Escape; wait_ready 25
keys Escape
expect_ended_cleanly

# A missing list file for the second of three archives: the first goes in, the message names
# the second, the second and third stay.
keys clear Enter
cp "$archives"/YEW960[12].* "$library/"
cp "$archives/YEW9602.CDE" "$library/YEW9603.CDE"
cp "$archives/YEW9602.UPD" "$library/YEW9603.UPD"
rm "$library/YEW9602.UPD"
start_quill
wait_for 'Ready to to install 3 Monthly' 5
keys y
wait_for 'BAD PACKET!!! Missing YEW9602\.UPD file!  Cannot install\.  Press any key\.\.\.' 5
[ ! -e "$library/YEW9601.CDE" ] || fail "the first archive was not installed"
[ -e "$library/YEW9602.CDE" ] && [ -e "$library/YEW9603.CDE" ] && [ -e "$library/YEW9603.UPD" ] ||
  fail "the second and third archives did not stay"
keys Enter
wait_ready 25
keys Escape
expect_ended_cleanly
echo PASS
