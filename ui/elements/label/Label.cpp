/*
 * The label element: it builds a text style and string format from the creation options, keeps the
 * caption as UTF-16, measures it into textWidth_ and textHeight_, and paints border, gradient
 * background, clipped caption and a dashed focus outline. Nearly every property setter goes
 * through one template that stores a changed value, remeasures when asked and redraws; an absent
 * or unchanged value only reads. A caption change with a usable transition records its frames and
 * interval, and each Draw hands them to TransitionFrames before painting until EXM_TRANSITIONDONE
 * clears them.
 */
#include "ui/elements/label/Label.h"

#include <cmath>

#include "common/Gbk.h"
#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/HostWindow.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

ElementHandle Label::Create(Hwnd window, int x, int y, int width, int height, const std::string& caption,
                            const LabelOptions& options) {
  // Creating a label that is already live returns its handle and leaves its style, format and
  // caption as they are.
  if (IsLive()) return Handle();

  style_ = TextStyle{.font = Framework::RequestedFont(options.fontName, options.fontSize, options.fontStyle),
                     .textColor = options.textColor.value_or(kDefaultTextColour),
                     .effect = options.effect,
                     .effectColor = options.effectColor,
                     .autoContrast = options.autoContrast};
  StringFormatObject builder;
  builder.Create(options.wordWrap ? kWrapFlags : kFormatNoWrap, 0, false);
  builder.Align(options.alignment);
  builder.Trimming(options.trimming);
  builder.HotkeyPrefix(kHotkeyNone);
  format_ = builder.Handle();

  // Vertical alignment always starts centred; the options carry no value for it.
  verticalAlign_ = kLabelCentre;
  text_ = ToWide(caption);
  gradientMode_ = options.gradientMode;
  gradientStart_ = options.gradientStart;
  gradientEnd_ = options.gradientEnd;
  wordWrap_ = options.wordWrap;
  border_ = options.border;
  transitionPending_ = false;
  pendingFrames_ = pendingInterval_ = 0;

  ElementOptions element;
  element.visible = options.visible;
  element.focusable = false;
  return ExElement::Create(window, QRectF(x, y, width, height), kKindLabel, element);
}

LResult Label::HandleMessage(std::uint32_t code, WParam, LParam) {
  switch (code) {
    case platform::WM_CREATE:
      Measure();
      break;
    case platform::WM_DESTROY:
      // Destroying clears the caption first, so the remeasure inside ReleaseFont measures empty
      // text.
      text_.clear();
      style_.effectColor = 0;
      ReleaseFont();
      format_ = ui::StringFormat{};
      break;
    case platform::WM_PAINT:
      Draw();
      break;
    case EXM_SETFOCUS:
    case EXM_KILLFOCUS:
      if (IsFocusable()) Draw();
      break;
    case EXM_RESIZED:
      // A single-line caption is measured against the label's width, so a resize can change its
      // measure.
      Measure();
      break;
    case EXM_PREPAINT:
      // The background under the label may have changed.
      if (style_.autoContrast) Draw();
      break;
    case EXM_TRANSITIONDONE:
      transitionPending_ = false;
      pendingFrames_ = pendingInterval_ = 0;
      TransitionFrames(0, 0);
      break;
    default:
      break;
  }
  return -1;
}

void Label::Measure() {
  // No limit for a wrapped caption; one line of the label's width for a single one.
  const QRectF layout = wordWrap_ ? QRectF() : QRectF(0, 0, Bounds().width(), style_.LineHeight());
  const QRectF box = MeasureFormattedText(text_, style_.font, layout, format_);
  // Sizes are rounded to the nearest pixel, halves away from zero: a width of 12.5 becomes 13.
  textWidth_ = static_cast<int>(std::lround(box.width()));
  textHeight_ = static_cast<int>(std::lround(box.height()));
}

std::string Label::Text(std::optional<std::string> caption, std::optional<LabelTransition> transition) {
  // Without a caption this only reads, returning the caption converted back through ToNarrow.
  if (caption) SetCaption(ToWide(*caption), transition);
  return ToNarrow(text_);
}

std::u16string Label::TextBytes(std::optional<std::u16string> caption, std::optional<LabelTransition> transition) {
  // The caption is cut at its first NUL: u"ab\0cd" becomes u"ab"; with no NUL, find gives npos and
  // substr keeps all of it.
  if (caption) SetCaption(caption->substr(0, caption->find(u'\0')), transition);
  return text_;
}

void Label::SetCaption(std::u16string caption, const std::optional<LabelTransition>& transition) {
  // An unchanged caption returns at once only without a transition; with one, even the same
  // caption is remeasured, drawn and announced.
  if (!transition && caption == text_) return;
  // A transition needs frames and time between them (a negative interval would never tick); without them the
  // caption changes at once.
  if (transition && transition->frames > 0 && transition->interval > 0) {
    // The frames are only recorded here; Draw passes them on, so the transition starts with the
    // paint below.
    TransitionStyle(transition->Style());
    transitionPending_ = true;
    pendingFrames_ = transition->frames;
    pendingInterval_ = transition->interval;
  }
  // The caption is stored before measuring so that Draw lays out the new text at its new size, and
  // listeners hear of the change after it shows.
  text_ = std::move(caption);
  Measure();
  Draw();
  Announce(QAccessible::NameChanged);
}

AccessibleInfo Label::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::StaticText;
  info.name = QString::fromStdU16String(text_);
  info.state.readOnly = true;
  return info;
}

// The value is stored only when given and different from the field, so setting the current value
// neither remeasures nor repaints; the field is returned either way.
template <typename T>
T Label::Property(T& field, const std::optional<T>& value, bool remeasure) {
  if (value && *value != field) {
    field = *value;
    if (remeasure) Measure();
    Draw();
  }
  return field;
}

std::uint32_t Label::TextColor(std::optional<std::uint32_t> argb) { return Property(style_.textColor, argb); }
std::uint32_t Label::EffectColor(std::optional<std::uint32_t> argb) { return Property(style_.effectColor, argb); }
std::uint32_t Label::GradientStart(std::optional<std::uint32_t> argb) { return Property(gradientStart_, argb); }
std::uint32_t Label::GradientEnd(std::optional<std::uint32_t> argb) { return Property(gradientEnd_, argb); }
int Label::GradientMode(std::optional<int> mode) { return Property(gradientMode_, mode); }
int Label::TextEffect(std::optional<int> effect) { return Property(style_.effect, effect); }
std::uint32_t Label::Border(std::optional<std::uint32_t> styleOrArgb) { return Property(border_, styleOrArgb); }
bool Label::AutoContrast(std::optional<bool> on) { return Property(style_.autoContrast, on); }

int Label::VerticalAlign(std::optional<int> align) {
  // An out-of-range value is dropped, turning the call into a read: VerticalAlign(kLabelBottom +
  // 1) just returns the current alignment.
  if (align && (*align < kLabelTop || *align > kLabelBottom)) align.reset();
  return Property(verticalAlign_, align);
}

int Label::Trimming(std::optional<int> trimming) {
  if (trimming && (*trimming < kTrimmingNone || *trimming > kTrimmingEllipsisPath)) trimming.reset();
  return Property(format_.trimming, trimming);
}

int Label::Alignment(std::optional<int> alignment) {
  if (alignment && (*alignment < kAlignNear || *alignment > kAlignFar)) alignment.reset();
  return Property(format_.align, alignment);
}

// The flags decide how the caption breaks, so they change its measure.
int Label::FormatFlags(std::optional<int> flags) { return Property(format_.flags, flags, true); }

// The whole format is replaced and the caption remeasured, since flags, alignment and trimming all
// come with it.
ui::StringFormat Label::StringFormat(std::optional<ui::StringFormat> format) { return Property(format_, format, true); }

bool Label::WordWrap(std::optional<bool> on) {
  if (on && *on != wordWrap_) {
    wordWrap_ = *on;
    // The flags are overwritten entirely, so flags set earlier through FormatFlags are lost when
    // wrapping changes.
    format_.flags = wordWrap_ ? kWrapFlags : kFormatNoWrap;
    Measure();
    Draw();
  }
  return wordWrap_;
}

// A new font changes the caption's measure and look.
void Label::FontChanged() {
  Measure();
  Draw();
}

std::string Label::FontName(std::optional<std::string> name) {
  if (name && style_.SetFontName(*name)) FontChanged();
  return style_.FontName();
}

int Label::FontStyle(std::optional<int> style) {
  if (style && style_.SetFontStyle(*style)) FontChanged();
  return style_.FontStyle();
}

float Label::FontSize(std::optional<float> pixels) {
  if (pixels && style_.SetFontSize(*pixels)) FontChanged();
  return style_.FontSize();
}

QFont Label::Font(std::optional<QFont> font) {
  if (font && *font != style_.font) {
    style_.font = *font;
    FontChanged();
  }
  return style_.font;
}

// The default font replaces the label's, and the caption is remeasured but not repainted.
void Label::ReleaseFont() {
  style_.font = Framework::DefaultFont();
  Measure();
}

void Label::Draw() {
  // While a transition is pending, every draw, including those from focus or pre-paint messages,
  // passes its frames again.
  if (transitionPending_) TransitionFrames(pendingFrames_, pendingInterval_);
  Paint();
}

QRectF Label::TextRect(const QRectF& local) const {
  const qreal w = local.width();
  const qreal h = local.height();
  // A wrapped caption flows from the top; the clip cuts what does not fit.
  if (wordWrap_) {
    const QRectF inset = CaptionInset(w, h);
    // The box is one line and 3 pixels taller than the label, so a partly shown last line still
    // lays out; the clip in PaintContent trims it.
    return QRectF(inset.x(), inset.y(), inset.width(), h + style_.LineHeight() + 3);
  }
  // A single line is placed by its measured height and the vertical alignment.
  return CaptionLineRect(w, h, textHeight_, verticalAlign_);
}

void Label::PaintContent(ElementPaintContext& context) {
  QPainter& painter = *context.painter;
  const QRectF& local = context.rect;
  const qreal w = local.width();
  const qreal h = local.height();

  // The border first; the background goes over it and covers the inner half of its edge pixels.
  if (border_ != kBorderNone) DrawBorder(painter, local, border_);
  if (gradientMode_ != kLabelNoBackground)
    FillGradientRect(painter, local, gradientStart_, gradientEnd_, gradientMode_);

  if (!text_.empty()) {
    {
      const PainterState saved(painter);
      painter.setClipRect(CaptionInset(w, h));
      style_.DrawCaption(painter, TextRect(local), text_, format_, CaptionColour(style_, Window(), Bounds()));
    }
    // The dashed focus outline is drawn only when there is a caption.
    if (context.host->KeyboardFocus() == Handle()) DrawBorder(painter, local, kBorderDashed);
  }
}

}  // namespace qingli::ui
