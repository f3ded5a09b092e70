// Helpers the per-control tests share: the rows a class's property table
// must hold, its record's numbers and filled behaviour slots, a host that frames the Graphics in the parent's coordinates, a
// focused control to start from, the mouse gestures a test plays on a control and what the
// program's handlers were told, a stylesheet for the whole screen, laying
// out the host's window at once, and comparing pixels with a reference
// surface or with another Graphics.
#pragma once

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host/Host.h"

namespace vantrel_test {

// ---- Property tables ------------------------------------------------------

// One expected row of a class's property table.
struct PropertyRow {
  const char* group;
  const char* name;
  const char* type;
  uint64_t flags;
  std::vector<std::string> entries;
  std::vector<workbench::AttributeInfo> attributes;
};

// The attributes of a property deprecated in favour of `successor`.
inline std::vector<workbench::AttributeInfo> DeprecatedFor(const std::string& successor) {
  return {{"Deprecated", "\"" + successor + "\""}};
}

// The class's property table holds exactly `rows`, in order, each with both
// accessors and a zero reserved word.
inline void ExpectPropertyRows(const workbench::ClassInfo& info, const std::vector<PropertyRow>& rows) {
  ASSERT_EQ(info.properties.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const workbench::PropertyInfo& property = info.properties[i];
    const PropertyRow& row = rows[i];
    SCOPED_TRACE(info.name + "." + row.name);
    EXPECT_EQ(property.group, row.group);
    EXPECT_EQ(property.name, row.name);
    EXPECT_EQ(property.type, row.type);
    EXPECT_EQ(property.flags, row.flags);
    EXPECT_EQ(property.reserved56, 0u);
    EXPECT_EQ(property.enumEntries, row.entries);
    EXPECT_EQ(property.attributes, row.attributes);
    EXPECT_NE(property.getter, nullptr);
    EXPECT_NE(property.setter, nullptr);
  }
}

// The numbers a class record gives besides its tables.
struct RecordNumbers {
  int32_t version;
  uint32_t toolbarPicture;
  uint32_t toolbarDownPicture;
  uint32_t defaultWidth;
  uint32_t defaultHeight;
  uint64_t dataSize;
};

inline void ExpectRecordNumbers(const workbench::ClassInfo& info, const RecordNumbers& expected) {
  EXPECT_EQ(info.version, expected.version);
  EXPECT_EQ(info.toolbarPicture, expected.toolbarPicture);
  EXPECT_EQ(info.toolbarDownPicture, expected.toolbarDownPicture);
  EXPECT_EQ(info.defaultWidth, expected.defaultWidth);
  EXPECT_EQ(info.defaultHeight, expected.defaultHeight);
  EXPECT_EQ(info.dataSize, expected.dataSize);
}

// The class's behaviour table fills exactly the slots in `filled`.
inline void ExpectFilledSlots(const workbench::ClassInfo& info, const std::vector<size_t>& filled) {
  for (size_t slot = 0; slot < info.behaviour.size(); ++slot) {
    const bool expected = std::find(filled.begin(), filled.end(), slot) != filled.end();
    EXPECT_EQ(info.behaviour[slot] != nullptr, expected) << "slot " << slot;
  }
}

// ---- Set-ups --------------------------------------------------------------

// `Fixture` on a host that puts the widget at the bounds in its own
// container and frames the Graphics in its coordinates.
template <typename Fixture>
class InTheParentsFrame : public Fixture {
 protected:
  void ConfigureHost(workbench::HostOptions& options) override {
    Fixture::ConfigureHost(options);
    options.placementRule = workbench::PlacementRule::ParentFrame;
  }
};

// Lets `control` take the focus, gives it the focus and forgets the events
// and invalidations that raised: a focused control for a test to start from.
inline workbench::Control& GiveFocus(workbench::Host& host, workbench::Control& control) {
  control.SetBoolean("AllowFocus", true);
  control.FocusGained();
  host.logs().ClearEvents();
  control.ClearInvalidations();
  return control;
}

// ---- The mouse ------------------------------------------------------------

// Gives `control` handlers for MouseDown (answering `pressAnswer`),
// MouseDrag and MouseUp, so that every mouse event it raises is logged.
inline void HandleMouseEvents(workbench::Control& control, bool pressAnswer = true) {
  control.Handle("MouseDown", {.result = pressAnswer});
  control.Handle("MouseDrag");
  control.Handle("MouseUp");
}

struct MousePoint {
  int x;
  int y;
};

// Presses at `press`, drags to `drag` and releases at `release`, in the
// host's coordinates; returns what the control answered to the press.
inline bool PressDragRelease(workbench::Control& control, MousePoint press, MousePoint drag,
                             MousePoint release) {
  const bool taken = control.MouseDown(press.x, press.y);
  control.MouseDrag(drag.x, drag.y);
  control.MouseUp(release.x, release.y);
  return taken;
}

// A mouse event as the program's handler saw it: its name and position.
struct MouseEventSeen {
  std::string name;
  int64_t x;
  int64_t y;
  bool operator==(const MouseEventSeen&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const MouseEventSeen& event) {
  return out << event.name << "(" << event.x << ", " << event.y << ")";
}

// Every event raised so far, in order, with the two integers it carried.
// An event that carried fewer fails the test and shows as "name(?)".
inline std::vector<MouseEventSeen> MouseEventsSeen(const workbench::Host& host) {
  std::vector<MouseEventSeen> seen;
  for (const workbench::RaisedEvent& event : host.logs().events()) {
    if (event.args.size() < 2) {
      ADD_FAILURE() << event.name << " carried " << event.args.size() << " argument(s), not a position";
      seen.push_back({event.name + "(?)", 0, 0});
      continue;
    }
    seen.push_back({event.name, event.Int(0), event.Int(1)});
  }
  return seen;
}

// ---- GTK ------------------------------------------------------------------

// A stylesheet for every widget on the screen while it lives.
class ScreenStylesheet {
 public:
  explicit ScreenStylesheet(const std::string& css, guint priority = GTK_STYLE_PROVIDER_PRIORITY_USER)
      : provider_(gtk_css_provider_new()) {
    loaded_ = gtk_css_provider_load_from_data(provider_, css.c_str(), -1, nullptr) != FALSE;
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider_), priority);
  }
  ~ScreenStylesheet() {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider_));
    g_object_unref(provider_);
  }
  ScreenStylesheet(const ScreenStylesheet&) = delete;
  ScreenStylesheet& operator=(const ScreenStylesheet&) = delete;
  // Whether GTK parsed the whole sheet.
  bool loaded() const { return loaded_; }

 private:
  GtkCssProvider* provider_;
  bool loaded_ = false;
};

// Gives every widget in the host's window its allocation now, instead of at
// the window's next frame, and handles what that queued.
inline void LayOutWindow(workbench::Host& host) {
  gtk_container_check_resize(GTK_CONTAINER(host.gtk().window()));
  host.gtk().PumpEvents();
}

// ---- Pixels ---------------------------------------------------------------

// A pixel of an ARGB32 image surface.
inline uint32_t SurfacePixel(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
}

// How many pixels of the Graphics differ from a reference surface at least
// as large.
inline int DifferingPixels(const workbench::Graphics& graphics, cairo_surface_t* reference) {
  int differing = 0;
  for (int y = 0; y < graphics.height(); ++y) {
    for (int x = 0; x < graphics.width(); ++x) {
      if (graphics.Pixel(x, y) != SurfacePixel(reference, x, y)) ++differing;
    }
  }
  return differing;
}

// Whether `width` x `height` pixels of `own` from its top-left corner equal
// those of `other` from (`otherX`, `otherY`); names the first that differs.
inline ::testing::AssertionResult SameRegion(const workbench::Graphics& own, const workbench::Graphics& other,
                                             int otherX, int otherY, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (own.Pixel(x, y) != other.Pixel(x + otherX, y + otherY)) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << own.Pixel(x, y)
                                             << ", the other's " << other.Pixel(x + otherX, y + otherY);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vantrel_test
