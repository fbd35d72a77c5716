#!/usr/bin/env bash
# The real client through assistive technology alone, on a real X display (Xvfb) with a session bus and the
# desktop's accessibility bus (at-spi2-core): client-a11y.py finds every element by its role and name through AT-SPI
# and uses only accessible actions (log in, read the personal page, the announcement and a category's rows cell by
# cell, open a row, choose a background, send a coin, answer message boxes). Afterwards the database must show the
# opening's and the transfer's coins moved.
# Usage: client-a11y-on-xvfb.sh <qingli> <work folder>. Needs the private server running (scripts/db-server start).
set -euo pipefail
client=$1
work=$2
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mkdir -p "$work"
rm -f "$work"/*.png "$work/opened.txt"

sql() { "$repo/scripts/db-server" sql -N -B -e "$1"; }

source "$repo/scripts/lib/xvfb.sh"
source "$repo/tests/e2e/lib.sh"
cleanup() {
  stop_app_and_xvfb
  stop_a11y_bus
  restore_member_fixtures
}
start_xvfb 800x600
trap cleanup EXIT
start_a11y_bus
member_fixtures

member=$(coins xiaoming) publisher=$(coins 林间小溪)
# The 编程源码 category's newest row, as the client lists it.
first_row=$(sql "select ID, 标题, 更新时间, 说明, 地址 from 编程源码 order by 更新时间 desc limit 1")

start_app "$client"
/usr/bin/python3 "$repo/tests/e2e/client-a11y.py" "$work" xiaoming xm202601 "$first_row" ||
  { import -window root "$work/failed.png"; fail "the client through its accessibility"; }
import -window root "$work/after.png"

# The opening moved one coin to 林间小溪 and the transfer one more, plus its fee.
moved() { [ "$(coins 林间小溪)" = $((publisher + 2)) ]; }
wait_for 10 "林间小溪's two coins" moved
[ "$(coins xiaoming)" -lt "$member" ] || fail "xiaoming still has $(coins xiaoming) coins"
echo "ok: the database shows the coins moved ($member -> $(coins xiaoming), 林间小溪 $publisher -> $(coins 林间小溪))"
