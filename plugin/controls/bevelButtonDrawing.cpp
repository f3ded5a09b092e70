// Drawing of the bevel button with GTK 3. The theme's button look comes from
// the hidden GtkButton's style context; icon and caption go through the
// host's Graphics; the menu arrow is the shared arrow glyph.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/ArrowPainter.h"
#include "common/ControlServices.h"
#include "common/OwnedHold.h"
#include "common/StylePainting.h"
#include "controls/bevelButton.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"
#include "host/PluginValues.h"

namespace vantrel {
namespace {

constexpr int kHoverLightening = 25;
constexpr int kActiveDarkening = 50;
constexpr int kContentInset = 2;
constexpr int kMenuArrowSize = 10;
constexpr int kCaptionIconGap = 2;

// The host's "TextColor() As Color"; kept once found, asked again while the
// host has none.
TextColorMethod gDefaultTextColorMethod = nullptr;

struct FrameRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct IconPlacement {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct CaptionPlacement {
  int32_t x;
  int32_t y;
};

// Rounded styles draw as Small; Disclosure becomes a Small toggle button. The
// change stays in the instance data.
void NormaliseStyle(BevelButtonData* data) {
  switch (data->bevelStyle) {
    case kBevelRounded:
    case kBevelRound:
    case kBevelLargeRound:
      data->bevelStyle = kBevelSmall;
      break;
    case kBevelDisclosure:
      data->bevelStyle = kBevelSmall;
      data->buttonStyle = kToggleButton;
      break;
    default:
      break;
  }
}

FrameRect FrameRectangle(const ControlBounds& bounds, BoundsSpace space) {
  const bool inGraphics = space == BoundsSpace::kGraphics;
  return FrameRect{inGraphics ? bounds.left : 0, inGraphics ? bounds.top : 0, bounds.right - bounds.left,
                   bounds.bottom - bounds.top};
}

ControlBounds ContentRect(const ControlBounds& bounds) {
  return ControlBounds{static_cast<int16_t>(bounds.top + kContentInset),
                       static_cast<int16_t>(bounds.left + kContentInset),
                       static_cast<int16_t>(bounds.bottom - kContentInset),
                       static_cast<int16_t>(bounds.right - kContentInset)};
}

// A set Value is drawn checked as well as active, as GTK's own toggle button
// marks its set state: themes whose active look is a press animation that
// starts from nothing would otherwise show a set button as an unset one.
GtkStateFlags ButtonState(const BevelButtonData* data, bool enabled) {
  if (data->value) return static_cast<GtkStateFlags>(GTK_STATE_FLAG_ACTIVE | GTK_STATE_FLAG_CHECKED);
  if (data->pressed) return GTK_STATE_FLAG_ACTIVE;
  if (enabled && data->hover) return GTK_STATE_FLAG_PRELIGHT;
  if (enabled) return GTK_STATE_FLAG_NORMAL;
  return GTK_STATE_FLAG_INSENSITIVE;
}

// The colour a provider was built for is kept on the provider itself, with
// bit 24 set so that black is told from no mark. The CSS text depends only
// on the colour's low 24 bits.
GQuark BuiltColourQuark() { return g_quark_from_static_string("vantrel-bevel-background-colour"); }

constexpr uintptr_t kBuiltColourMark = 1u << 24;

uintptr_t ColourMark(HostColor color) { return (color & 0xFFFFFFu) | kBuiltColourMark; }

bool ProviderShowsColour(GtkCssProvider* provider, HostColor color) {
  return GPOINTER_TO_SIZE(g_object_get_qdata(G_OBJECT(provider), BuiltColourQuark())) == ColourMark(color);
}

void DropBackgroundProvider(BevelButtonData* data, GtkStyleContext* style) {
  if (data->cssProvider == nullptr) return;
  gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(data->cssProvider));
  g_object_unref(data->cssProvider);
  data->cssProvider = nullptr;
}

// A custom background colour is a CSS provider on the button's style
// context; without one the theme's background shows. The provider is built
// again only when the colour differs from the one it shows: replacing it
// restyles the button, so an unchanged colour keeps it.
void UpdateBackgroundProvider(BevelButtonData* data, GtkStyleContext* style) {
  if (!data->hasBackgroundColor) {
    DropBackgroundProvider(data, style);
    return;
  }
  if (data->cssProvider != nullptr && ProviderShowsColour(data->cssProvider, data->backgroundColor)) return;
  DropBackgroundProvider(data, style);
  data->cssProvider = gtk_css_provider_new();
  g_object_set_qdata(G_OBJECT(data->cssProvider), BuiltColourQuark(),
                     GSIZE_TO_POINTER(ColourMark(data->backgroundColor)));
  const BackgroundCssText css = BackgroundCss(data->backgroundColor);
  gtk_css_provider_load_from_data(data->cssProvider, css.text, -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(data->cssProvider), GTK_STYLE_PROVIDER_PRIORITY_USER);
}

void PaintButtonFace(GtkStyleContext* style, cairo_t* cr, const FrameRect& frame, bool focus) {
  gtk_render_background(style, cr, frame.x, frame.y, frame.width, frame.height);
  gtk_render_frame(style, cr, frame.x, frame.y, frame.width, frame.height);
  if (focus) gtk_render_focus(style, cr, frame.x, frame.y, frame.width, frame.height);
}

int32_t Centred(int32_t low, int32_t high, int32_t extent) { return low + (high - low - extent) / 2; }

IconPlacement PlaceIcon(const BevelButtonData* data, const ControlBounds& r) {
  const int32_t iw = data->iconDescription.width;
  const int32_t ih = data->iconDescription.height;
  const int32_t dx = data->iconDeltaX;
  const int32_t dy = data->iconDeltaY;
  const int32_t left = r.left + dx;
  const int32_t right = r.right - iw - dx;
  const int32_t centreX = Centred(r.left, r.right, iw);
  const int32_t top = r.top + dy;
  const int32_t bottom = r.bottom - ih - dy;
  const int32_t centreY = Centred(r.top, r.bottom, ih);
  switch (data->iconAlignment) {
    case kIconCentered:
      return {centreX, centreY, iw, ih};
    case kIconRight:
      return {right, centreY, iw, ih};
    case kIconTop:
      return {centreX, top, iw, ih};
    case kIconBottom:
      return {centreX, bottom, iw, ih};
    case kIconTopLeft:
      return {left, top, iw, ih};
    case kIconBottomLeft:
      return {left, bottom, iw, ih};
    case kIconTopRight:
      return {right, top, iw, ih};
    case kIconBottomRight:
      return {right, bottom, iw, ih};
    default:
      return {left, centreY, iw, ih};
  }
}

// The icon rectangle is in the coordinates of the bounds the drawing got, on
// every path: the host takes a picture rectangle in ControlBounds
// coordinates and places it against the Graphics' origin itself, unlike the
// caption, whose position is in the Graphics' own coordinates.
void PaintIcon(HostObject graphics, HostObject picture, const IconPlacement& icon, int32_t iconFlag) {
  ControlBounds rect{static_cast<int16_t>(icon.y), static_cast<int16_t>(icon.x),
                     static_cast<int16_t>(icon.y + icon.height), static_cast<int16_t>(icon.x + icon.width)};
  host::REALDrawPicturePrimitive(graphics, picture, &rect, iconFlag);
}

HostColor PackColor(const GdkRGBA& rgba) {
  auto channel = [](double value) { return static_cast<HostColor>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5); };
  return channel(rgba.red) << 16 | channel(rgba.green) << 8 | channel(rgba.blue);
}

// The caption colour: the program's, or when it set none (0) the host's
// default text colour, or without one the theme's foreground of the button
// in the state it is drawn in.
HostColor CaptionColour(const BevelButtonData* data, GtkStyleContext* style) {
  if (data->textColor != 0) return data->textColor;
  if (gDefaultTextColorMethod == nullptr) {
    gDefaultTextColorMethod = reinterpret_cast<TextColorMethod>(host::REALLoadGlobalMethod(kTextColorDeclaration));
  }
  if (gDefaultTextColorMethod != nullptr) return gDefaultTextColorMethod();
  GdkRGBA rgba{};
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &rgba);
  return PackColor(rgba);
}

void SetUpText(const PluginGraphics& text, HostColor colour, const BevelButtonData* data) {
  text.SetForeColor(PluginColor(colour));
  // Without a font name (the host gave no default font) the Graphics keeps
  // its own: a null string is no value to hand a host property.
  if (data->fontName != nullptr) text.SetFontName(data->fontName);
  text.SetTextSize(data->fontSize);
  text.SetTextUnit(data->fontUnit);
  if (data->bold) text.SetBold(true);
  if (data->italic) text.SetItalic(true);
}

CaptionPlacement PlaceCaption(const BevelButtonData* data, const ControlBounds& r, const IconPlacement* icon,
                              int32_t tw, int32_t th) {
  CaptionPlacement at{Centred(r.left, r.right, tw), Centred(r.top, r.bottom, th)};
  const int32_t delta = data->captionDelta;
  bool besideIcon = false;
  if (icon != nullptr) {
    switch (data->captionPosition) {
      case kCaptionRightOfIcon:
        at.x = icon->x + icon->width + delta;
        besideIcon = true;
        break;
      case kCaptionLeftOfIcon:
        at.x = icon->x - tw - delta;
        besideIcon = true;
        break;
      case kCaptionBelowIcon:
        at.y = icon->y + icon->height + kCaptionIconGap;
        break;
      case kCaptionAboveIcon:
        at.y = icon->y - th - kCaptionIconGap;
        break;
      default:
        break;
    }
  }
  if (besideIcon) return at;
  switch (data->captionAlignment) {
    case kAlignLeft:
    case kAlignSystemDirection:
      at.x = r.left + delta;
      break;
    case kAlignRight:
      at.x = r.right - tw - delta;
      break;
    default:
      break;
  }
  return at;
}

void PaintCaption(const PluginGraphics& text, const BevelButtonData* data, HostString caption,
                 const ControlBounds& content, const IconPlacement* icon, const ControlBounds& bounds,
                 BoundsSpace space) {
  const int32_t tw = static_cast<int32_t>(text.StringWidth(caption));
  const int32_t th = static_cast<int32_t>(text.TextHeight());
  CaptionPlacement at = PlaceCaption(data, content, icon, tw, th);
  if (space == BoundsSpace::kParent) {
    at.x -= bounds.left;
    at.y -= bounds.top;
  }
  text.DrawString(caption, at.x, static_cast<int32_t>(at.y + text.TextAscent()), 0, false);
}

// The arrow's box keeps the NORMAL state's padding free. A context in
// another state asked for NORMAL switches its own state there and back,
// which computes the style twice and leaves it to be computed again at the
// next drawing; a saved copy switched to NORMAL computes it once and leaves
// the button's own state and style as they are.
GtkBorder NormalPadding(GtkStyleContext* style) {
  GtkBorder padding{};
  if (gtk_style_context_get_state(style) == GTK_STATE_FLAG_NORMAL) {
    gtk_style_context_get_padding(style, GTK_STATE_FLAG_NORMAL, &padding);
    return padding;
  }
  gtk_style_context_save(style);
  gtk_style_context_set_state(style, GTK_STATE_FLAG_NORMAL);
  gtk_style_context_get_padding(style, GTK_STATE_FLAG_NORMAL, &padding);
  gtk_style_context_restore(style);
  return padding;
}

bool HasMenuArrow(const BevelButtonData* data) {
  return data->menuStyle == kMenuDown || data->menuStyle == kMenuRight;
}

// The menu arrow sits at the right end of the content rectangle, inside the
// button's padding, styled by the control's native widget. Its box is in
// bounds coordinates; the arrow routine asks the host for its own Graphics
// context, native widget, bounds and enabled state, as every caller of it
// does, and places the box relative to the frame's origin.
void DrawMenuArrow(ControlInstance instance, HostObject graphics, GtkStyleContext* buttonStyle, int32_t menuStyle,
                   const ControlBounds& content, BoundsSpace space) {
  const GtkBorder padding = NormalPadding(buttonStyle);
  const int32_t left = content.right - kMenuArrowSize - padding.right;
  const int32_t top = static_cast<int32_t>(content.top + (content.bottom - content.top - kMenuArrowSize) / 2.0);
  const ControlBounds box{static_cast<int16_t>(top), static_cast<int16_t>(left),
                          static_cast<int16_t>(top + kMenuArrowSize), static_cast<int16_t>(left + kMenuArrowSize)};
  DrawControlArrow(instance, graphics, box, menuStyle == kMenuDown ? kFacingSouth : kFacingEast, space);
}

int32_t IconFlag(const BevelButtonData* data) {
  return data->icon != nullptr ? static_cast<int32_t>(data->iconDescription.drawOption) : 0;
}

// The caption as drawn, the host's bytes without accelerator marks, in
// memory of its own; null when there is none to be had.
class CaptionText {
 public:
  explicit CaptionText(std::string_view caption) : text_(static_cast<char*>(std::malloc(caption.size() + 1))) {
    if (text_ != nullptr) StripAcceleratorMarks(caption, text_);
  }
  ~CaptionText() { std::free(text_); }
  CaptionText(const CaptionText&) = delete;
  CaptionText& operator=(const CaptionText&) = delete;

  const char* get() const { return text_; }

 private:
  char* text_;
};

GtkStyleContext* ButtonStyleContext(const BevelButtonData* data) {
  GtkWidget* button = data->button.get();
  return button != nullptr ? gtk_widget_get_style_context(button) : nullptr;
}

}  // namespace

CssColour ColorToCss(HostColor color) {
  CssColour css{};
  std::snprintf(css.text, sizeof css.text, "rgb(%u, %u, %u)", (color >> 16) & 0xFFu, (color >> 8) & 0xFFu,
                color & 0xFFu);
  return css;
}

HostColor LightenColor(HostColor color, int amount) {
  auto channel = [&](int shift) {
    return static_cast<HostColor>(std::min(255, static_cast<int>((color >> shift) & 0xFF) + amount)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

HostColor DarkenColor(HostColor color, int amount) {
  auto channel = [&](int shift) {
    return static_cast<HostColor>(std::max(0, static_cast<int>((color >> shift) & 0xFF) - amount)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

BackgroundCssText BackgroundCss(HostColor color) {
  BackgroundCssText css{};
  std::snprintf(css.text, sizeof css.text,
                "button { background:%s } button:hover { background:%s } button:active { background:%s } ",
                ColorToCss(color).text, ColorToCss(LightenColor(color, kHoverLightening)).text,
                ColorToCss(DarkenColor(color, kActiveDarkening)).text);
  return css;
}

// "&" marks the accelerator key and is dropped; "&&" stands for one "&".
size_t StripAcceleratorMarks(std::string_view caption, char* text) {
  size_t length = 0;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      text[length++] = caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      text[length++] = '&';
      ++i;
    }
  }
  text[length] = '\0';
  return length;
}

// Everything the drawing needs from the host is resolved here, in the order
// the host sees it asked for; the paint helpers take only what they paint
// with.
void DrawBevelButton(ControlInstance instance, HostObject graphics, BevelButtonData* data,
                     const ControlBounds& bounds, BoundsSpace space) {
  NormaliseStyle(data);
  const int32_t iconFlag = IconFlag(data);
  OwnedObject obtained = graphics == nullptr ? ControlGraphicsOrRedraw(instance) : OwnedObject();
  const HostObject target = graphics != nullptr ? graphics : obtained.get();
  cairo_t* cr = target != nullptr ? GetCairoContext(target, kCairoGraphicsType) : nullptr;
  if (cr == nullptr) return;
  const FrameRect frame = FrameRectangle(bounds, space);
  const bool enabled = host::REALGetControlEnabled(instance);
  GtkStyleContext* style = ButtonStyleContext(data);
  if (style == nullptr) return;

  cairo_save(cr);
  UpdateBackgroundProvider(data, style);
  // The hidden button is the instance's own and never shown: it keeps the
  // state it was last drawn in, so GTK restyles it only when the state to
  // draw differs, as for a widget of its own. A theme or stylesheet change
  // invalidates its style, which is computed again at the next render.
  KeepStyleState(style, ButtonState(data, enabled));
  PaintButtonFace(style, cr, frame, data->hasFocus);

  const ControlBounds content = ContentRect(bounds);
  IconPlacement icon{};
  const bool hasIcon = data->icon != nullptr;
  if (hasIcon) {
    icon = PlaceIcon(data, content);
    PaintIcon(target, data->icon, icon, iconFlag);
  }
  PluginGraphics text(PluginObject(target), 0, 0);
  SetUpText(text, CaptionColour(data, style), data);
  // Without memory for the caption's text the text is null, and the caption
  // is an empty string.
  const CaptionText captionText(HostStringBytes(data->caption));
  PluginString caption(captionText.get());
  // A host that cannot make the string gets no text call with a null string.
  if (caption.handle() != nullptr) {
    PaintCaption(text, data, caption.handle(), content, hasIcon ? &icon : nullptr, bounds, space);
  }
  if (HasMenuArrow(data)) DrawMenuArrow(instance, target, style, data->menuStyle, content, space);
  cairo_restore(cr);
  // The Graphics obtained here goes back first, before the caption's string
  // and the text's own hold on the Graphics.
  obtained = OwnedObject();
}
}  // namespace vantrel
