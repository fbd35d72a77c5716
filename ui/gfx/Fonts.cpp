/*
 * Turns GBK face names into pixel-sized QFont values and decides which faces count as installed.
 * Every look-up goes through FamilyInstalled, which first ensures the one-time substitution table
 * is in place, then accepts a family the font database has or one whose substitute it has.
 * MakeFont and DefaultFont both build through BuildFont and fall back to another family when the
 * requested one is missing; SystemFontFace asks the platform for desktop font names and falls back
 * to the same first choice.
 */
#include "ui/gfx/Fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>

#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "ui/platform/SystemServices.h"

namespace qingli::ui {
namespace {

constexpr float kDefaultFontPixels = 12.0f;

bool FamilyInstalled(const QString& family) {
  // Registered before the database query so the listed faces resolve through their substitute even
  // on the very first look-up.
  RegisterFontSubstitutions();
  if (family.isEmpty()) return false;
  if (QFontDatabase::hasFamily(family)) return true;
  for (const QString& substitute : QFont::substitutes(family)) {
    if (QFontDatabase::hasFamily(substitute)) return true;
  }
  return false;
}

QFont BuildFont(const QString& family, float pixelSize, int style) {
  // The size rounds half up: 11.5 gives 12, while 0.4 gives 0 and is raised to 1.
  QFont font(family);
  // Clamped so that any float converts safely; no text is drawn at 32767 pixels anyway.
  font.setPixelSize(static_cast<int>(std::clamp(std::floor(pixelSize + 0.5f), 1.0f, 32767.0f)));
  font.setBold((style & kFontBold) != 0);
  font.setItalic((style & kFontItalic) != 0);
  font.setUnderline((style & kFontUnderline) != 0);
  font.setStrikeOut((style & kFontStrikeout) != 0);
  return font;
}

}  // namespace

void RegisterFontSubstitutions() {
  static std::once_flag once;
  // call_once makes repeated and concurrent calls register the substitutions a single time.
  std::call_once(once, [] {
    const QString target = QStringLiteral("WenQuanYi Micro Hei");
    for (const char* face : {"宋体", "新宋体", "黑体", "微软雅黑", "SimSun", "NSimSun", "SimHei", "Microsoft YaHei"}) {
      QFont::insertSubstitution(QString::fromUtf8(face), target);
    }
  });
}

bool FontInstalled(std::string_view gbkFace) { return FamilyInstalled(GbkToQString(gbkFace)); }

std::optional<QFont> MakeFont(std::string_view gbkFace, float pixelSize, int style) {
  // The negated comparison also rejects NaN; infinity is rejected separately.
  if (!(pixelSize > 0.0f) || !std::isfinite(pixelSize)) return std::nullopt;
  const QString family = GbkToQString(gbkFace);
  if (FamilyInstalled(family)) return BuildFont(family, pixelSize, style);
  // A missing face falls back to the default family at the requested size and style, not at the
  // default font's 12 pixels.
  const std::optional<QFont> fallback = DefaultFont();
  if (!fallback) return std::nullopt;
  return BuildFont(fallback->family(), pixelSize, style);
}

// A family that cannot be converted to GBK gives an empty string.
std::string FontFaceName(const QFont& font) { return QStringToGbk(font.family()).value_or(std::string()); }

std::optional<QFont> DefaultFont() {
  QString family = GbkToQString(Gbk("宋体"));
  // The caption face falls back to the first choice when it is not installed, so a missing first
  // choice then leaves no default font.
  if (!FamilyInstalled(family)) family = GbkToQString(SystemFontFace(2));
  if (!FamilyInstalled(family)) return std::nullopt;
  return BuildFont(family, kDefaultFontPixels, 0);
}

std::string SystemFontFace(int which) {
  assert(which >= 1 && which <= 3);
  const std::string fallback = Gbk("宋体");
  const std::optional<platform::SystemFontNames> names = platform::SystemFonts();
  if (!names) return fallback;
  // Any value other than 1 and 3 selects the caption face once assertions are compiled out.
  std::string face = which == 1 ? names->menu : which == 3 ? names->message : names->caption;
  if (face == "Tahoma") face = fallback;
  return FontInstalled(face) ? face : fallback;
}

}  // namespace qingli::ui
