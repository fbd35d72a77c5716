// Label: one caption, on one line or wrapped, over an optional linear-gradient background and border, with
// horizontal and vertical alignment, trimming, a glow or outline, and white or black text chosen from the host's
// background. It takes no focus unless made focusable, and handles no clicks itself (the application's handlers
// still hear them). A new caption can play one of the host's transitions.
//
// The caption is measured when it, the font, the format or the size changes; a move that keeps the size neither
// measures nor redraws (the host recomposes the old and new places from the same bitmap).
//
// Used on the UI thread only, like every element.
#pragma once

#include <QFont>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/core/Element.h"
#include "ui/core/Transition.h"
#include "ui/gfx/StringFormat.h"
#include "ui/gfx/TextStyle.h"

namespace qingli::ui {

// Background modes besides the gradient modes 0 (horizontal) to 3 (backward diagonal) of FillGradientRect.
inline constexpr int kLabelNoBackground = -1;
// Vertical alignment of a single-line caption.
inline constexpr int kLabelTop = kLineTop;
inline constexpr int kLabelCentre = kLineCentre;
inline constexpr int kLabelBottom = kLineBottom;

struct LabelOptions {
  std::optional<std::uint32_t> textColor{};  // ARGB; default black at alpha 210
  int gradientMode = 0;                      // kLabelNoBackground, or 0..3
  std::uint32_t gradientStart = 0;           // ARGB; 0 is fully transparent
  std::uint32_t gradientEnd = 0;
  bool wordWrap = false;
  bool autoContrast = false;
  // Without any of the three the label draws with the framework's DefaultFont; with one, the others default to
  // the DefaultFont's family, 12 pixels and regular.
  std::optional<std::string> fontName{};  // GBK
  std::optional<float> fontSize{};        // pixels; one not above 0 counts as not given
  std::optional<int> fontStyle{};         // kFontBold | kFontItalic | kFontUnderline | kFontStrikeout
  int alignment = kAlignNear;             // horizontal
  int trimming = kTrimmingNone;
  int effect = 0;                 // kTextEffectGlow, kTextEffectOutline, other: none
  std::uint32_t effectColor = 0;  // ARGB; 0: automatic
  std::uint32_t border = 0;       // 0 none, 1..4 a DrawBorder style, other: the ARGB colour of a solid outline
  bool visible = true;
};

// A caption change played by the host.
using LabelTransition = TransitionRequest;

class Label : public ExElement {
 public:
  ~Label() override { Destroy(); }
  // Creates the label on a host window, not focusable. 0 when the window has no host. On a live label it
  // changes nothing and answers the handle.
  ElementHandle Create(Hwnd window, int x, int y, int width, int height, const std::string& caption = {},
                       const LabelOptions& options = {});

  // Measures the caption into TextWidth and TextHeight: a wrapped caption without a width limit, a single line
  // in the label's width and one line's height.
  virtual void Measure();
  int TextWidth() const { return textWidth_; }
  int TextHeight() const { return textHeight_; }

  // The caption as GBK, or as UTF-16 (up to its first NUL). Without a transition an unchanged caption does
  // nothing; with one the caption is always set and the next paint plays the transition.
  std::string Text(std::optional<std::string> caption = std::nullopt,
                   std::optional<LabelTransition> transition = std::nullopt);
  std::u16string TextBytes(std::optional<std::u16string> caption = std::nullopt,
                           std::optional<LabelTransition> transition = std::nullopt);

  // Getter-setters: a given value is stored (the label repaints when it changed); each answers the current value.
  std::uint32_t TextColor(std::optional<std::uint32_t> argb = std::nullopt);
  std::uint32_t EffectColor(std::optional<std::uint32_t> argb = std::nullopt);
  std::uint32_t GradientStart(std::optional<std::uint32_t> argb = std::nullopt);
  std::uint32_t GradientEnd(std::optional<std::uint32_t> argb = std::nullopt);
  int GradientMode(std::optional<int> mode = std::nullopt);
  // The family (GBK), style bits and pixel size; each keeps the other two. A family that is not installed becomes
  // the DefaultFont's; a size that is not above 0 is refused.
  std::string FontName(std::optional<std::string> name = std::nullopt);
  int FontStyle(std::optional<int> style = std::nullopt);
  float FontSize(std::optional<float> pixels = std::nullopt);
  QFont Font(std::optional<QFont> font = std::nullopt);
  // Of the label's string format. Trimming and alignment outside their constants are refused.
  int Trimming(std::optional<int> trimming = std::nullopt);
  int FormatFlags(std::optional<int> flags = std::nullopt);
  ui::StringFormat StringFormat(std::optional<ui::StringFormat> format = std::nullopt);
  int Alignment(std::optional<int> alignment = std::nullopt);
  // Also sets the format's flags: kWrapFlags when on, kFormatNoWrap when off.
  bool WordWrap(std::optional<bool> on = std::nullopt);
  // kLabelTop, kLabelCentre or kLabelBottom; other values are refused. Single-line captions only.
  int VerticalAlign(std::optional<int> align = std::nullopt);
  int TextEffect(std::optional<int> effect = std::nullopt);
  std::uint32_t Border(std::optional<std::uint32_t> styleOrArgb = std::nullopt);
  // White text over a dark part of the host's background, black over a light one, at the text colour's alpha.
  bool AutoContrast(std::optional<bool> on = std::nullopt);
  // Lets go of the label's own font: it draws with the DefaultFont from then on.
  void ReleaseFont();

  // Paints the label into its bitmap and hands it to the host (playing a pending transition).
  virtual void Draw();

  // Static text named by its caption.
  AccessibleInfo Describe() const override;

  // The format flags of a wrapped caption: no font fallback, trailing spaces measured, whole lines only, no clip.
  static constexpr int kWrapFlags =
      kFormatNoFontFallback | kFormatMeasureTrailingSpaces | kFormatLineLimit | kFormatNoClip;

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void PaintContent(ElementPaintContext& context) override;
  // Where the caption goes in a label of `local` size (its own coordinates).
  QRectF TextRect(const QRectF& local) const;

 private:
  template <typename T>
  T Property(T& field, const std::optional<T>& value, bool remeasure = false);
  void SetCaption(std::u16string caption, const std::optional<LabelTransition>& transition);
  void FontChanged();

  TextStyle style_;
  std::u16string text_;
  int gradientMode_ = 0;
  std::uint32_t gradientStart_ = 0;
  std::uint32_t gradientEnd_ = 0;
  bool wordWrap_ = false;
  int verticalAlign_ = kLabelCentre;
  std::uint32_t border_ = 0;
  ui::StringFormat format_;
  int textWidth_ = 0;
  int textHeight_ = 0;
  // A caption change waiting for the next paint to play it.
  bool transitionPending_ = false;
  int pendingInterval_ = 0;
  int pendingFrames_ = 0;
};

}  // namespace qingli::ui
