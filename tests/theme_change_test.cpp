// A theme change shows at the next drawing of every control drawn with GTK
// styles, whatever state the plug-in left on the style contexts it draws
// with (its hidden buttons, the buttons instances share, the native
// widget's). The change is a stylesheet put in front of the theme for the
// whole screen between two drawings of one instance; that instance must
// then look exactly like an instance made under the new style, and like
// itself again once the stylesheet is taken away.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/HostTest.h"

namespace {

// Paints what each control's look is made of in colours Adwaita never uses:
// the arrow glyphs, the button faces and their frames, the focus ring.
constexpr char kProbeStyle[] =
    "* { color: rgb(255, 0, 0); outline-color: rgb(255, 0, 255); }"
    "button { background-image: none; background-color: rgb(0, 0, 255); border-color: rgb(0, 255, 0);"
    " box-shadow: none; }"
    "button:hover { background-color: rgb(0, 128, 255); }"
    "button:active { background-color: rgb(0, 0, 128); }";

struct ThemedCase {
  const char* name;
  const char* className;
  int width;
  int height;
  std::function<void(workbench::Control&)> prepare;
};

void AsItIs(workbench::Control&) {}
void Disabled(workbench::Control& control) { control.SetEnabled(false); }
void UpperHovered(workbench::Control& control) { control.MouseMove(5, 5); }
void UpperPressed(workbench::Control& control) {
  control.MouseMove(5, 5);
  control.MouseDown(5, 5);
}
void Focused(workbench::Control& control) {
  control.SetBoolean("AllowFocus", true);
  control.FocusGained();
}
void TrianglePressed(workbench::Control& control) { control.MouseDown(9, 9); }

// The up/down arrows' cases cover each way a face or the ring gets its
// state: kept on the instance's button, from a shared button, in a
// save/restore pair.
const ThemedCase kThemedCases[] = {
    {"PopupArrow", "PopupArrow", 10, 10, AsItIs},
    {"DesktopPopupArrowDisabled", "DesktopPopupArrow", 10, 10, Disabled},
    {"DisclosureTriangle", "DisclosureTriangle", 18, 18, AsItIs},
    {"DesktopDisclosureTrianglePressed", "DesktopDisclosureTriangle", 18, 18, TrianglePressed},
    {"UpDownArrows", "UpDownArrows", 14, 24, AsItIs},
    {"DesktopUpDownArrowsUpperHover", "DesktopUpDownArrows", 14, 24, UpperHovered},
    {"DesktopUpDownArrowsUpperPressed", "DesktopUpDownArrows", 14, 24, UpperPressed},
    {"UpDownArrowsFocused", "UpDownArrows", 14, 24, Focused},
    {"DesktopUpDownArrowsDisabled", "DesktopUpDownArrows", 14, 24, Disabled},
};

// A stylesheet for the whole screen, in front of the theme while it lives.
class ScreenStyle {
 public:
  explicit ScreenStyle(workbench::Host& host) {
    host.gtk().MakeHostObjects([this] {
      provider_ = gtk_css_provider_new();
      gtk_css_provider_load_from_data(provider_, kProbeStyle, -1, nullptr);
    });
  }
  ~ScreenStyle() {
    Remove();
    g_object_unref(provider_);
  }
  ScreenStyle(const ScreenStyle&) = delete;
  ScreenStyle& operator=(const ScreenStyle&) = delete;

  void Add() {
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider_),
                                              GTK_STYLE_PROVIDER_PRIORITY_USER);
    added_ = true;
  }
  void Remove() {
    if (!added_) return;
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider_));
    added_ = false;
  }

 private:
  GtkCssProvider* provider_ = nullptr;
  bool added_ = false;
};

class ThemeChangeTest : public vantrel_test::HostTestWithParam<ThemedCase> {
 protected:
  // Every pixel of one redraw of `control` into a fresh Graphics.
  std::vector<uint32_t> Draw(workbench::Control& control) {
    const ThemedCase& c = GetParam();
    workbench::Graphics& graphics = DrawOnPath(control, false, c.width, c.height);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < graphics.height(); ++y) {
      for (int x = 0; x < graphics.width(); ++x) pixels.push_back(graphics.Pixel(x, y));
    }
    return pixels;
  }

  workbench::Control& Prepared() {
    const ThemedCase& c = GetParam();
    workbench::Control& control = Create(c.className, 0, 0, c.height, c.width);
    c.prepare(control);
    return control;
  }
};

TEST_P(ThemeChangeTest, TheNextDrawingShowsTheNewStyleAndTheOldOneAgainWhenItGoes) {
  ScreenStyle style(host());
  workbench::Control& control = Prepared();
  const std::vector<uint32_t> before = Draw(control);
  // Twice: whatever a first drawing leaves on the style contexts is in place.
  ASSERT_EQ(Draw(control), before);

  style.Add();
  const std::vector<uint32_t> changed = Draw(control);
  EXPECT_NE(changed, before) << "the new style does not show";
  workbench::Control& fresh = Prepared();
  EXPECT_EQ(changed, Draw(fresh)) << "an instance drawn before the change looks unlike one made after it";

  style.Remove();
  EXPECT_EQ(Draw(control), before) << "the old style does not come back";
  EXPECT_EQ(Draw(fresh), before);
}

INSTANTIATE_TEST_SUITE_P(StyledControls, ThemeChangeTest, ::testing::ValuesIn(kThemedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
