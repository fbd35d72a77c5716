// TextElement: the shared layer of every clickable element that shows a caption: an optional icon and one line of
// text over a background that follows the element's state (normal, hover, pressed, focused, disabled), with a
// short cross-fade when the mouse comes and goes or the focus leaves. The caption's "&" marks its access key,
// which the element registers with its host.
//
// A class fills in two parts of the look: DrawBackground (its own background instead of the default one) and
// AdjustLayout (moves the text and icon, and may suppress the focus rectangle), and overrides HandleMessage for
// events of its own, passing the rest on. TextButton leaves them empty; GlintButton and Button draw their own
// looks.
//
// Used on the UI thread only, like every element.
#pragma once

#include <QFont>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/core/Element.h"
#include "ui/gfx/Primitives.h"
#include "ui/gfx/StringFormat.h"
#include "ui/gfx/TextStyle.h"

namespace qingli::ui {

struct ElementPaintContext;

// Visual states.
inline constexpr int kStateDisabled = -1;
inline constexpr int kStateNormal = 0;
inline constexpr int kStateHover = 1;
inline constexpr int kStatePressed = 2;
inline constexpr int kStateFocused = 3;

struct TextElementOptions {
  std::optional<std::uint32_t> textColor{};  // ARGB; default black at alpha 210
  // Without any of the three the element draws with the framework's DefaultFont; with one, the others default to
  // the DefaultFont's family, 12 pixels and regular.
  std::optional<std::string> fontName{};  // GBK
  std::optional<float> fontSize{};        // pixels; one not above 0 counts as not given
  std::optional<int> fontStyle{};         // kFontBold | kFontItalic | kFontUnderline | kFontStrikeout
  int effect = 0;                         // kTextEffectGlow, kTextEffectOutline, other: none
  std::uint32_t effectColor = 0;          // ARGB; 0: automatic
  std::optional<int> rounded{};           // non-zero: rounded chrome; default: the host's frame style
  bool visible = true;
};

class TextElement : public ExElement {
 public:
  // Creates the element on a host window, focusable, with 60 ms transition frames. 0 when the window has no host.
  // On a live element it changes nothing and answers the handle.
  ElementHandle Create(Hwnd window, int x, int y, int width, int height, const std::string& caption = {},
                       const TextElementOptions& options = {});

  // Getter-setters: a given value is stored (the element repaints when it changed); each answers the current value.
  // The caption as GBK, or as UTF-16 (up to its first NUL). A new caption registers its access key again.
  std::string Text(std::optional<std::string> caption = std::nullopt);
  std::u16string TextBytes(std::optional<std::u16string> caption = std::nullopt);
  std::uint32_t TextColor(std::optional<std::uint32_t> argb = std::nullopt);
  int TextEffect(std::optional<int> effect = std::nullopt);
  // The family (GBK); a new family keeps size and style. A family that is not installed becomes the
  // DefaultFont's.
  std::string FontName(std::optional<std::string> name = std::nullopt);
  // Style bits (kFontBold ...), keeping family and size.
  int FontStyle(std::optional<int> style = std::nullopt);
  // Size in pixels, keeping family and style; a size that is not above 0 is refused.
  float FontSize(std::optional<float> pixels = std::nullopt);
  QFont Font(std::optional<QFont> font = std::nullopt);
  ui::StringFormat StringFormat(std::optional<ui::StringFormat> format = std::nullopt);
  std::uint32_t EffectColor(std::optional<std::uint32_t> argb = std::nullopt);
  int Rounded(std::optional<int> rounded = std::nullopt);
  // White text over a dark part of the host's background, black over a light one, at the text colour's alpha.
  bool AutoContrast(std::optional<bool> on = std::nullopt);
  // An encoded image (any format the image readers know) shown beside the caption; empty for none.
  std::vector<std::uint8_t> Icon(std::optional<std::span<const std::uint8_t>> bytes = std::nullopt);
  // How icon and caption are arranged (LayoutIconText, 0..6), the arrangement's shift, and the space between.
  ui::IconLayout IconLayout(std::optional<ui::IconLayout> layout = std::nullopt);
  int OffsetX(std::optional<int> offset = std::nullopt);
  int OffsetY(std::optional<int> offset = std::nullopt);
  int IconGap(std::optional<int> gap = std::nullopt);
  // Lets go of the element's own font: from the next paint on it draws with the DefaultFont.
  void ReleaseFont();

  // Paints the element in `state` (stored as the current state), or in the current state.
  void Draw(std::optional<int> state = std::nullopt, bool clear = true);
  int State() const { return state_; }

  // A push button named by its caption (without its access-key mark), or by its tooltip when it shows only an icon.
  AccessibleInfo Describe() const override;

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  // `kind` is the ElementKind the element is created with.
  explicit TextElement(int kind);

  // Draws the class's own background on the element's bitmap in `state`; true suppresses the default one.
  virtual bool DrawBackground(ElementPaintContext& context, int state) = 0;
  // May move the text and icon rectangles; true suppresses the focus rectangle.
  virtual bool AdjustLayout(QRectF& text, QRectF& icon) = 0;

  void OnMouseDown(const MouseEvent& event) override;
  void OnMouseUp(const MouseEvent& event) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  template <typename T>
  T Property(T& field, const std::optional<T>& value);
  void RegisterAccessKey(int character);
  void DrawDefaultBackground(ElementPaintContext& context, int state);

  int createKind_;
  int state_ = kStateNormal;
  std::u16string text_;
  TextStyle style_;
  int rounded_ = 0;
  ui::StringFormat format_;
  std::vector<std::uint8_t> icon_;
  ui::IconLayout iconLayout_ = ui::IconLayout::kIconLeft;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int iconGap_ = 0;
};

// The access key a caption marks: the character after its first "&" (also a second "&"); 0 for none.
int AccessKey(const std::u16string& caption);

}  // namespace qingli::ui
