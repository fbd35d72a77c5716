// The framework's start-up and its process-wide values: the default font, the default cursor, the caption image
// that caption buttons cut their looks from, and the entries of the edit context menu.
#pragma once

#include <QFont>

#include <optional>
#include <string>
#include <vector>

#include "ui/core/HandleRegistry.h"
#include "ui/gfx/Images.h"

namespace qingli::ui {

// One entry of a popup menu as the framework builds it: kind 1 is a separator.
struct MenuEntry {
  std::string text;  // GBK, "&" marks the access key
  int id = 0;
  int kind = 0;
};

struct FrameworkGlobals {
  int osMajorVersion = 0;  // never 6, so the desktop blur is never used
  std::optional<QFont> defaultFont;
  int defaultCursor = 0;  // IDC_*
  Image captionImage;
  std::vector<MenuEntry> editContextMenu;
  HandleRegistry handles;
  // The scratch surface of cross-fades, shared by every host; it grows to the largest host and never shrinks.
  QImage scratch;
};

// Starts the framework once, after the platform and before the first framework window: the default font and
// cursor, the caption image, the window class "Ex_DirectUI" and the edit context menu's entries. Stopped by the
// object's end. One per process.
class Framework {
 public:
  Framework();
  ~Framework();
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  static FrameworkGlobals& Globals();

  // The framework's DefaultFont, or Qt's default when there is none.
  static QFont DefaultFont();
  // The font an element's creation asks for: DefaultFont when none of the three is given; otherwise MakeFont of the
  // family (default: the DefaultFont's), the size (default 12) and the style bits (default 0). A size that is not
  // above 0 counts as not given.
  static QFont RequestedFont(const std::optional<std::string>& gbkFamily, std::optional<float> pixels,
                             std::optional<int> style);

 private:
  FrameworkGlobals globals_;
};

// Sets the default cursor: an IDC_* id.
void SetDefaultCursor(int cursorId);

}  // namespace qingli::ui
