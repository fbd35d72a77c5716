#!/usr/bin/env bash
# scripts/check-layers on the tree as it is (passes), then on copies of it with one include added that points up
# or across the layers (each fails naming the file, the line and the rule) or down (passes). One copy: each
# case changes one file and puts it back.
#   check-layers-test.sh <repository> <scratch folder>
set -euo pipefail
repo=$1
scratch=$2
check=$repo/scripts/check-layers

"$check" --root "$repo" >/dev/null || { echo "FAIL: the tree itself breaks a rule"; "$check" --root "$repo"; exit 1; }

rm -rf "$scratch" && mkdir -p "$scratch"
(cd "$repo" && tar -cf - --exclude=./build --exclude=./.git .) | tar -xf - -C "$scratch"
failures=0
# file | line added | expected: ok, or the text the report must hold
while IFS='|' read -r file include expected; do
  [ -z "$file" ] && continue
  cp "$repo/$file" "$scratch/$file"
  printf '%s\n' "$include" >>"$scratch/$file"
  line=$(wc -l <"$scratch/$file")
  if report=$("$check" --root "$scratch" 2>&1); then status=ok; else status=refused; fi
  cp "$repo/$file" "$scratch/$file"
  if [ "$expected" = ok ]; then
    [ "$status" = ok ] && continue
    echo "FAIL: $file + $include was refused: $report"
  else
    grep -qF "$file:$line: " <<<"$report" && grep -qF "$expected" <<<"$report" && [ "$status" = refused ] && continue
    echo "FAIL: $file + $include: expected a refusal naming $file:$line and '$expected', got ($status): $report"
  fi
  failures=$((failures + 1))
done <<'CASES'
ui/core/Element.cpp|#include "ui/elements/label/Label.h"|rule: ui/core may include ui/gfx, ui/platform, assets, common
ui/gfx/Skin.cpp|#include "ui/core/HostWindow.h"|rule: ui/gfx may include ui/platform, common
ui/platform/Window.h|#include "app/AppState.h"|rule: ui/platform may include common
db/Database.cpp|#include "../app/AppState.h"|rule: db may include common
ui/elements/list/List.cpp|#include "ui/elements/edit/Edit.h"|rule: ui/elements/list may include ui/elements/text
ui/elements/scrollbar/ScrollBar.cpp|#include "../label/Label.h"|ok
ui/elements/label/Label.cpp|#include "../scrollbar/ScrollBar.h"|rule: ui/elements/label may include ui/elements/text
common/Text.cpp|#include "db/Database.h"|rule: common may include nothing outside itself
tests/support/LocalHttpServer.cpp|#include "app/AppState.h"|rule: tests/support may include
admin/Commands.cpp|#include "app/Routines.h"|rule: admin may include db, common
ui/elements/list/List.cpp|#include "ui/elements/scrollbar/ScrollBar.h"|ok
app/ListPage.cpp|#include "ui/elements/edit/Edit.h"|ok
ui/core/Element.cpp|#include <QWidget>|ok
CASES

[ "$failures" -eq 0 ] && echo "check-layers: every case as expected"
exit "$failures"
