#!/usr/bin/python3
"""The client through its accessibility alone, as a blind member with a screen reader uses it: every element is found
by its role and name on the accessibility bus and every action is its accessible action, no pixel and no key.

Usage: client-a11y.py <work folder> <account> <password> <first row's cells, tab-separated>
Prints an "ok:" line per step and "FAIL: ..." (exit 1) at the first that does not hold. The shell script
(client-a11y-on-xvfb.sh) starts the client, the buses and the fixtures, and checks the database afterwards.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi  # noqa: E402
from atspi import fail, find, press, wait_for, window  # noqa: E402

work, account, password, first_row = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split("\t")
NAVIGATION = ["编程源码", "软件工具", "活动线报", "个人中心", "青砾社区"]

events = atspi.Events("object:state-changed:focused", "object:state-changed:selected",
                      "object:state-changed:showing", "object:selection-changed",
                      "object:property-change:accessible-value")
app = atspi.application("qingli")
main = window(app, "frame")
if not main.name.startswith("青砾资源社区"):
    fail(f"the main window is named '{main.name}'")
for name in NAVIGATION:
    find(main, "push button", name)
print(f"ok: the main window '{main.name}' and its five navigation buttons by name")

# 个人中心 asks a member who has not logged in for the account: the login form.
press(find(main, "push button", "个人中心"))
login = window(app, "dialog")
atspi.set_text(find(login, "text", "账号："), account)
atspi.set_text(find(login, "password text", "密码："), password)
press(find(login, "push button", "登录"))
wait_for(lambda: atspi.gone(login), 10, "the login form to close")
wait_for(lambda: main.name.endswith(f"id {account}"), 10, f"the title to name {account}")
print(f"ok: logged in through the login form's named edits; the title is '{main.name}'")

# The personal page: its labels read out, the coins among them.
labels = wait_for(lambda: [l.name for l in atspi.find_all(main, "label") if l.name.startswith(("青砾币：", "投稿量："))]
                  and [l.name for l in atspi.find_all(main, "label")], 10, "the personal page's labels")
coins = next((l for l in labels if l.startswith("青砾币：")), None)
if coins is None or not coins[len("青砾币："):].isdigit():
    fail(f"the personal page reads {labels}")
print(f"ok: the personal page reads {[l for l in labels if not l.startswith('公告')]}")

announcement = [l for l in labels if l.startswith("公告：")]
if len(announcement) != 1 or len(announcement[0]) < 10:
    fail(f"no announcement among {labels}")
print(f"ok: the announcement reads '{announcement[0][:24]}...'")

# The first category: its rows cell by cell through the table interface.
press(find(main, "push button", "编程源码"))
table = find(main, "table")
rows = wait_for(lambda: atspi.rows(table) or None, 10, "the category's rows")
if atspi.headers(table) != ["发布者ID", "标题", "更新时间", "说明", "地址"]:
    fail(f"the column headers are {atspi.headers(table)}")
if rows[0] != first_row:
    fail(f"the first row reads {rows[0]}, the database holds {first_row}")
print(f"ok: {len(rows)} rows read cell by cell; the first: {rows[0][:3]}")

# Opening the first row by its cell's activate action hands its address to the desktop's browser.
opened = os.path.join(work, "opened.txt")
atspi.act(table.queryTable().getAccessibleAt(0, 1), "activate")
wait_for(lambda: os.path.exists(opened) and open(opened).read().strip(), 10, "the address to reach the browser")
if open(opened).read().strip() != first_row[4]:
    fail(f"opened {open(opened).read().strip()}, not {first_row[4]}")
wait_for(lambda: events.saw("object:state-changed:selected", "table cell", first_row[0]), 10,
         "the opened row's selection event")
print(f"ok: the first row opened by its action ({first_row[4]}), its selection announced")

# The background: the chooser focused by its action (announced), then an entry chosen by its action (announced as
# the chooser's changed selection).
chooser = find(main, "combo box", "背景")
atspi.act(chooser, "SetFocus")
wait_for(lambda: events.saw("object:state-changed:focused", "combo box", "背景"), 10, "the chooser's focus event")
brown = next(item for item in atspi.descendants(chooser) if item.name == "棕色")
press(brown)
wait_for(lambda: brown.getState().contains(atspi.pyatspi.STATE_SELECTED), 10, "棕色 to be the chosen background")
wait_for(lambda: events.saw("object:selection-changed", "combo box", "背景"), 10,
         "the chooser to announce its new value")
print("ok: the background 棕色 chosen through the chooser's entries; its value and its focus announced")

# Coins to another member, through the personal page's 转账 form; the outcome comes as a message box.
press(find(main, "push button", "个人中心"))
press(find(main, "push button", "转账"))
transfer = window(app, "dialog")
atspi.set_text(find(transfer, "text", "对方账户："), "林间小溪")
atspi.set_text(find(transfer, "text", "转账金额："), "1")
press(find(transfer, "push button", "确定"))
box = window(app, "alert")
said = [l.name for l in atspi.find_all(box, "label")]
if not any(text.startswith("转账成功") for text in said):
    fail(f"the transfer's message box says {said}")
buttons = atspi.find_all(box, "push button")
press(next(b for b in buttons if b.name not in ("关闭", "最小化")))
wait_for(lambda: not atspi.find_all(app, "alert"), 10, "the message box to close")
print(f"ok: 1 coin sent to 林间小溪; the message box said '{said[0].splitlines()[0]}' and was answered by its button")

# A message box of its own: 青砾社区 says the community page is still to come.
press(find(main, "push button", "青砾社区"))
box = window(app, "alert", "提示")
wait_for(lambda: events.saw("object:state-changed:showing", "alert", "提示"), 10, "the message box's showing")
said = [l.name for l in atspi.find_all(box, "label")]
if not any("社区功能等待开发" in text for text in said):
    fail(f"the community notice says {said}")
press(next(b for b in atspi.find_all(box, "push button") if b.name not in ("关闭", "最小化")))
wait_for(lambda: not atspi.find_all(app, "alert"), 10, "the community notice to close")
print("ok: the community notice announced, read out and answered by its button")
