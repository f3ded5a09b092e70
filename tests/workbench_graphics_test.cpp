// The host's Graphics as a plug-in reaches it: methods by declaration,
// properties through the REALSetPropValue*/REALGetPropValue* entry points,
// pictures, origins and device scale, with real pixels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "support/HostTest.h"

namespace {

namespace abi = workbench::abi;
namespace n = workbench::abi::names;
using workbench::ErrorKind;
using workbench::Graphics;
using workbench::GraphicsSetup;
using workbench::HandleMode;

class GraphicsTest : public vantrel_test::HostTest {
 protected:
  // Each case stands in for the plug-in and calls the host's entry points itself, so none is
  // loaded.
  bool LoadsPlugin() const override { return false; }

  // The caller picks both the type and the name, and nothing here checks that they belong
  // together. A wrong pair compiles and then calls through the wrong signature.
  template <typename F>
  F Entry(const char* name) {
    return host().EntryPointAs<F>(name);
  }
  // Looks the declaration up through the host's own method loader on every use, so a test that
  // changes what the Graphics offers sees the change at its next lookup. A method that is not
  // offered comes back as null.
  template <typename F>
  F Method(Graphics& graphics, const char* declaration) {
    return reinterpret_cast<F>(
        Entry<abi::LoadObjectMethodFn>(n::kLoadObjectMethod)(graphics.handle(), declaration));
  }
  void SetColor(Graphics& graphics, abi::Color color) {
    Entry<abi::SetPropValueColorFn>(n::kSetPropValueColor)(graphics.handle(), n::kForeColor, color);
  }
  void SetSize(Graphics& graphics, float size) {
    Entry<abi::SetPropValueSingleFn>(n::kSetPropValueSingle)(graphics.handle(), n::kTextSize, size);
  }
  void SetBold(Graphics& graphics, bool bold) {
    Entry<abi::SetPropValueBooleanFn>(n::kSetPropValueBoolean)(graphics.handle(), n::kBold, bold ? 1 : 0);
  }
  // Measures by a real StringWidth call, so each use also adds an entry to the Graphics' call
  // record, which the width test reads back.
  double Width(Graphics& graphics, const char* text) {
    abi::HostString string = host().MakeString(text);
    return Method<abi::StringWidthMethod>(graphics, n::kStringWidth)(graphics.handle(), string);
  }
  // The value starts at 0, so a getter that wrote nothing would fail the greater-than checks
  // instead of passing on leftover memory.
  int64_t Metric(Graphics& graphics, const char* name) {
    int64_t value = 0;
    Entry<abi::GetPropValueIntegerFn>(n::kGetPropValueInteger)(graphics.handle(), name, &value);
    return value;
  }
};

TEST_F(GraphicsTest, HandleAnswersTheCairoContextOnlyForType7) {
  Graphics& graphics = host().MakeGraphics(10, 10);
  // The function pointer is fetched once and kept: Zero mode has to change what an already loaded
  // method answers, while Absent shows at the next lookup.
  auto handle = Method<abi::GraphicsHandleMethod>(graphics, n::kGraphicsHandle);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle(graphics.handle(), 7), reinterpret_cast<intptr_t>(graphics.context()));
  EXPECT_EQ(handle(graphics.handle(), 1), 0);
  // The call with type 1 is recorded too, although it was answered with 0.
  ASSERT_EQ(graphics.calls().size(), 2u);
  EXPECT_EQ(graphics.calls()[1].integers, std::vector<int64_t>{1});

  graphics.SetHandleMode(HandleMode::Zero);
  EXPECT_EQ(handle(graphics.handle(), 7), 0);
  graphics.SetHandleMode(HandleMode::Absent);
  EXPECT_EQ(Method<abi::GraphicsHandleMethod>(graphics, n::kGraphicsHandle), nullptr);
  EXPECT_NE(Method<abi::FillOvalMethod>(graphics, n::kFillOval), nullptr);
}

TEST_F(GraphicsTest, DrawStringDrawsInTheForeColorWithYAsTheBaseline) {
  Graphics& graphics = host().MakeGraphics(60, 40);
  SetColor(graphics, 0xFF0000);
  SetSize(graphics, 12);
  abi::HostString text = host().MakeString("Hg");
  Method<abi::DrawStringMethod>(graphics, n::kDrawString)(graphics.handle(), text, 5, 20, 0, 0);

  // `left` starts one past the last column. A blank picture would leave it at 60 and pass the
  // check on it, so the count above the baseline is what proves that something was drawn.
  int above = 0, below = 0, left = 60, other = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const uint32_t pixel = graphics.Pixel(x, y);
      // The top byte is alpha; skipping pixels under half opacity leaves out the faint edges of
      // the glyphs. What remains must have zero in its low 16 bits, green and blue, to count as
      // red, and is sorted by whether it lies above row 20, the baseline passed to DrawString.
      if ((pixel >> 24) < 0x80) continue;
      ((pixel & 0xFFFF) == 0 ? (y < 20 ? above : below) : other)++;
      left = std::min(left, x);
    }
  }
  EXPECT_GT(above, 10) << "the glyphs stand on the baseline";
  EXPECT_GT(below, 0) << "the g descends below it";
  EXPECT_EQ(other, 0) << "every opaque pixel is red";
  EXPECT_GE(left, 5);

  ASSERT_EQ(graphics.CallsOf(n::kDrawString).size(), 1u);
  const workbench::GraphicsCall call = graphics.CallsOf(n::kDrawString)[0];
  EXPECT_EQ(call.text, "Hg");
  // The record holds x, y and the argument after them; the call's last argument is not among the
  // integers.
  EXPECT_EQ(call.integers, (std::vector<int64_t>{5, 20, 0}));
  EXPECT_EQ(call.foreColor, 0xFF0000u);
  EXPECT_EQ(call.textSize, 12.0f);
}

TEST_F(GraphicsTest, StringWidthFollowsTheTextTheSizeAndBold) {
  Graphics& graphics = host().MakeGraphics(10, 10);
  const double narrow = Width(graphics, "iii");
  const double wide = Width(graphics, "WWW");
  EXPECT_GT(narrow, 0.0);
  EXPECT_GT(wide, narrow);
  SetBold(graphics, true);
  EXPECT_GT(Width(graphics, "WWW"), wide);
  // Bold goes off again before the size changes, so that the next width differs from `wide` by
  // size alone.
  SetBold(graphics, false);
  SetSize(graphics, 24);
  // Twice the width at 24 means the size a new Graphics starts with must be about 12. The margin
  // allows for rounding: were `wide` 40, anything from 74 to 86 would pass.
  EXPECT_NEAR(Width(graphics, "WWW"), 2 * wide, wide * 0.15);
  EXPECT_EQ(graphics.CallsOf(n::kStringWidth).back().result, Width(graphics, "WWW"));

  // Pixel sizes are smaller than the same number of points.
  Entry<abi::SetPropValueIntegerFn>(n::kSetPropValueInteger)(graphics.handle(), n::kTextUnit, 1);
  EXPECT_LT(Width(graphics, "WWW"), 2 * wide);
}

TEST_F(GraphicsTest, StringWidthCanAnswerAFraction) {
  Graphics& graphics = host().MakeGraphics(10, 10);
  const double whole = Width(graphics, "Caption");
  EXPECT_EQ(whole, std::floor(whole)) << "hinted metrics measure whole pixels";
  // The option is set after the Graphics was made and still counts, so it is read when measuring.
  // A text of 50 pixels would now answer 50.6.
  host().options().stringWidthFraction = 0.6;
  EXPECT_DOUBLE_EQ(Width(graphics, "Caption"), whole + 0.6);
}

TEST_F(GraphicsTest, TextMetricsGrowWithTheSize) {
  Graphics& graphics = host().MakeGraphics(10, 10);
  SetSize(graphics, 12);
  const int64_t ascent = Metric(graphics, n::kTextAscent);
  const int64_t height = Metric(graphics, n::kTextHeight);
  EXPECT_GT(ascent, 8);
  EXPECT_GT(height, ascent);
  SetSize(graphics, 24);
  EXPECT_GT(Metric(graphics, n::kTextAscent), ascent);
  EXPECT_GT(Metric(graphics, n::kTextHeight), height);
}

TEST_F(GraphicsTest, FillOvalFillsInTheForeColorThePlugInReadsBack) {
  Graphics& graphics = host().MakeGraphics(20, 20);
  SetColor(graphics, 0x0000FF);
  abi::Color read = 0;
  Entry<abi::GetPropValueColorFn>(n::kGetPropValueColor)(graphics.handle(), n::kForeColor, &read);
  EXPECT_EQ(read, 0x0000FFu);
  // The oval's box covers pixels 10 to 13 both ways: (11, 11) lies inside, while (9, 9) and (14,
  // 14) are just beyond opposite corners. Opaque blue reads back as 0xFF0000FF, alpha first.
  Method<abi::FillOvalMethod>(graphics, n::kFillOval)(graphics.handle(), 10, 10, 4, 4);
  EXPECT_EQ(graphics.Pixel(11, 11), 0xFF0000FFu);
  EXPECT_EQ(graphics.Pixel(9, 9), 0u);
  EXPECT_EQ(graphics.Pixel(14, 14), 0u);
  // Setting and reading the colour left no entry; the oval is the one recorded call.
  ASSERT_EQ(graphics.calls().size(), 1u);
  EXPECT_EQ(graphics.calls()[0].integers, (std::vector<int64_t>{10, 10, 4, 4}));
  EXPECT_EQ(graphics.calls()[0].foreColor, 0x0000FFu);
}

// The rectangle is in ControlBounds coordinates: the picture lands at it
// minus the Graphics' origin, and is recorded as passed.
TEST_F(GraphicsTest, APictureIsPaintedIntoItsRectangleAndRecorded) {
  struct Case {
    int32_t originX;
    int32_t originY;
  };
  for (const Case& c : {Case{0, 0}, Case{10, 20}, Case{-4, 7}}) {
    SCOPED_TRACE(testing::Message() << "origin " << c.originX << ", " << c.originY);
    // The draw log belongs to the host and would carry over from the previous origin, breaking the
    // count of one below.
    host().ClearLogs();
    Graphics& graphics = host().MakeGraphics(12, 12, {.originX = c.originX, .originY = c.originY});
    workbench::Picture& picture = host().MakePicture(4, 4, 0xFF00FF00);
    // The fields run top, left, bottom, right. For origin (10, 20) they are 22, 13, 26 and 17;
    // less the origin, the picture covers columns 3 to 6 and rows 2 to 5 whatever the case.
    const abi::ControlBounds destination{static_cast<int16_t>(2 + c.originY), static_cast<int16_t>(3 + c.originX),
                                         static_cast<int16_t>(6 + c.originY), static_cast<int16_t>(7 + c.originX)};
    Entry<abi::DrawPicturePrimitiveFn>(n::kDrawPicturePrimitive)(graphics.handle(), picture.handle(),
                                                                  &destination, -1);
    // The first two pixels are the picture's opposite corners; the next two lie just past its
    // lower right corner and just left of it, which catches a shift by one.
    EXPECT_EQ(graphics.Pixel(3, 2), 0xFF00FF00u);
    EXPECT_EQ(graphics.Pixel(6, 5), 0xFF00FF00u);
    EXPECT_EQ(graphics.Pixel(7, 6), 0u);
    EXPECT_EQ(graphics.Pixel(2, 2), 0u);
    ASSERT_EQ(host().logs().pictureDraws().size(), 1u);
    EXPECT_EQ(host().logs().pictureDraws()[0].picture, &picture);
    EXPECT_EQ(host().logs().pictureDraws()[0].option, -1);
    // The recorded edge still includes the origin, for instance 17 and not 7 for origin (10, 20).
    EXPECT_EQ(host().logs().pictureDraws()[0].destination.right, destination.right);
  }
}

TEST_F(GraphicsTest, TheOriginAndTheDeviceScaleAreTheGraphicsOwn) {
  GraphicsSetup setup;
  setup.originX = -5;
  setup.originY = 8;
  setup.scale = 2.0;
  Graphics& graphics = host().MakeGraphics(10, 10, setup);
  int32_t x = 0, y = 0;
  Entry<abi::GetGraphicsOriginFn>(n::kGetGraphicsOrigin)(graphics.handle(), &x, &y);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, 8);
  // At scale 2 the 4 by 4 oval reaches device pixel 7, so (4, 4) is near its middle. Without the
  // scale it would end at pixel 3 and (4, 4) would be empty.
  Method<abi::FillOvalMethod>(graphics, n::kFillOval)(graphics.handle(), 0, 0, 4, 4);
  EXPECT_EQ(cairo_image_surface_get_width(graphics.surface()), 20);
  EXPECT_EQ(graphics.Pixel(4, 4) >> 24, 0xFFu) << "the oval covers device pixels 0-7";
  EXPECT_EQ(graphics.Pixel(9, 9), 0u);
}

TEST_F(GraphicsTest, UnknownPropertiesAndBadBooleansAreErrors) {
  Graphics& graphics = host().MakeGraphics(4, 4);
  // The first call is valid and adds no error, so the three captured ones match the three calls
  // after it in order. The last also has to leave the font name as it was.
  auto errors = CaptureErrors([&] {
    SetColor(graphics, 0);  // fine
    Entry<abi::SetPropValueColorFn>(n::kSetPropValueColor)(graphics.handle(), "BackColor", 0);
    Entry<abi::SetPropValueBooleanFn>(n::kSetPropValueBoolean)(graphics.handle(), n::kItalic, 2);
    Entry<abi::SetPropValueStringFn>(n::kSetPropValueString)(graphics.handle(), n::kFontName, nullptr);
  });
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].kind, ErrorKind::UnknownProperty);
  EXPECT_EQ(errors[1].kind, ErrorKind::BadBoolean);
  EXPECT_EQ(errors[2].kind, ErrorKind::NullHandle);
  EXPECT_EQ(graphics.fontName, "DejaVu Sans");
}

}  // namespace
