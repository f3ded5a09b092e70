// The inspector's editors, one maker per kind of property: each makes the
// widget, says how it writes the property (then asks for a redraw) and how
// it shows the current value.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

#include "playground/EntryLabels.h"
#include "playground/PlaygroundInternal.h"

namespace workbench {

// The makers, with access to the playground's sample objects.
struct PropertyEditors {
  // What a maker works with.
  struct Context {
    // A Context lives on EditorFor's stack and is gone once the editor is made, while the editor's
    // functions run for as long as its row exists. The makers therefore capture the control, the
    // playground or the host by reference and the name by value, and no function may keep the
    // Context itself.
    Playground& playground;
    Control& control;
    const PropertyInfo& property;
    Playground::PropertyRow& row;
    std::string name;               // the property's
    std::function<void()> written;  // after every write: the host's redraw
    // Makes `widget` the row's editor: its `signal` runs `write`, which sets
    // the property from the widget, and then `written`; the inspector's
    // refresh runs `show`, which shows the property's current value.
    GtkWidget* Bind(GtkWidget* widget, const char* signal, std::function<void()> write,
                    std::function<void()> show) const {
      // `written` is copied because the Context goes away. The write runs first, so the redraw is
      // asked for after the property has its new value.
      row.apply = [write = std::move(write), done = written] {
        write();
        done();
      };
      row.refresh = std::move(show);
      // GTK keeps the bare address of the row, so the row must stay where it is until the widget
      // is destroyed. The inspector holds it in a unique_ptr, which moves into rows_ without
      // moving the row.
      g_signal_connect(widget, signal, G_CALLBACK(PlaygroundSignals::EditorChanged), &row);
      return widget;
    }
  };

  static GtkWidget* Enumeration(Context& c);
  static GtkWidget* Boolean(Context& c);
  static GtkWidget* Colour(Context& c);
  static GtkWidget* Integer(Context& c);
  static GtkWidget* Single(Context& c);
  static GtkWidget* Double(Context& c);
  static GtkWidget* Text(Context& c);
  static GtkWidget* Picture(Context& c);
  static GtkWidget* MenuItem(Context& c);
  static GtkWidget* ColourGroup(Context& c);
};

namespace {

std::string Lowercase(std::string text) {
  // std::tolower accepts only EOF and the values of an unsigned char; a plain char beyond ASCII
  // may be negative, so it is cast first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads the colour as 0xRRGGBB and ignores the top byte: 0x336699 has the channels 51, 102 and
// 153, which become 0.2, 0.4 and 0.6, fully opaque.
GdkRGBA ToRgba(uint32_t color) {
  return GdkRGBA{((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, 1.0};
}

uint32_t FromRgba(const GdkRGBA& rgba) {
  // Rounds to the nearest of the 256 levels, so that a colour survives the way through ToRgba and
  // back: 0.5 gives 127.5 and so 128. Clamping first keeps a channel from spilling into its
  // neighbour's bits.
  const auto channel = [](double value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
  return channel(rgba.red) << 16 | channel(rgba.green) << 8 | channel(rgba.blue);
}

// Entries alone are not enough: the enumeration editor reads and writes with GetInteger and
// SetInteger, so the property has to be an integer as well.
bool IsEnumeration(const PropertyInfo& p) { return !p.enumEntries.empty() && p.kind == ValueKind::Integer; }
bool IsBoolean(const PropertyInfo& p) { return p.kind == ValueKind::Boolean; }
bool IsColour(const PropertyInfo& p) { return p.kind == ValueKind::Integer && Lowercase(p.type) == "color"; }
bool IsInteger(const PropertyInfo& p) { return p.kind == ValueKind::Integer; }
bool IsSingle(const PropertyInfo& p) { return p.kind == ValueKind::Single; }
bool IsDouble(const PropertyInfo& p) { return p.kind == ValueKind::Double; }
bool IsText(const PropertyInfo& p) { return p.kind == ValueKind::String; }
bool IsObjectOf(const PropertyInfo& p, const char* type) {
  // `type` must be given in lower case, since only the property's side is converted: "MenuItem"
  // would match nothing.
  return p.kind == ValueKind::Object && Lowercase(p.type) == type;
}
bool IsPicture(const PropertyInfo& p) { return IsObjectOf(p, "picture"); }
bool IsMenuItem(const PropertyInfo& p) { return IsObjectOf(p, "menuitem") || IsObjectOf(p, "desktopmenuitem"); }
bool IsColourGroup(const PropertyInfo& p) { return IsObjectOf(p, "colorgroup"); }

// The editors are refreshed after every callback: each shows a new answer
// and leaves an unchanged one alone, so that a spin button being typed in or
// a chooser being opened is not reset under the user.
void SetActiveIfChanged(GtkWidget* combo, int index) {
  // An index of -1 leaves the chooser with nothing selected.
  if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) != index) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
}

void SetCheckedIfChanged(GtkWidget* check, bool checked) {
  // GTK answers an int-sized gboolean; the test against FALSE turns it into a bool before the two
  // are compared.
  if ((gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)) != FALSE) != checked) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), checked);
  }
}

void SetValueIfChanged(GtkWidget* spin, double value) {
  if (gtk_spin_button_get_value(GTK_SPIN_BUTTON(spin)) != value) gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value);
}

void SetColourIfChanged(GtkWidget* button, uint32_t color) {
  GdkRGBA shown;
  gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &shown);
  // Compared as 24-bit colours rather than as doubles, and without the top byte, which ToRgba
  // drops too. A property with that byte set would otherwise look changed at every refresh.
  if (FromRgba(shown) == (color & 0xFFFFFF)) return;
  const GdkRGBA rgba = ToRgba(color);
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(button), &rgba);
}

struct EditorKind {
  // EditorFor asks `fits` and calls `make` of the first match, so a new kind needs one more pair
  // in the table, placed ahead of any broader test that would accept it too.
  bool (*fits)(const PropertyInfo& property);
  GtkWidget* (*make)(PropertyEditors::Context& context);
};

// The first kind that fits a property makes its editor: enumerations and
// colours before the plain integers they travel as.
const EditorKind kEditorKinds[] = {
    {IsEnumeration, PropertyEditors::Enumeration}, {IsBoolean, PropertyEditors::Boolean},
    {IsColour, PropertyEditors::Colour},           {IsInteger, PropertyEditors::Integer},
    {IsSingle, PropertyEditors::Single},           {IsDouble, PropertyEditors::Double},
    {IsText, PropertyEditors::Text},
    {IsPicture, PropertyEditors::Picture},         {IsMenuItem, PropertyEditors::MenuItem},
    {IsColourGroup, PropertyEditors::ColourGroup},
};

}  // namespace

GtkWidget* PropertyEditors::Enumeration(Context& c) {
  GtkWidget* combo = gtk_combo_box_text_new();
  // The position in the list is the value the property takes, so the labels have to come in the
  // order of the values, starting at 0.
  for (const std::string& label : EntryLabels(c.control.cls(), c.property)) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), label.c_str());
  }
  return c.Bind(
      combo, "changed",
      [&control = c.control, name = c.name, combo] {
        const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
        // With nothing selected GTK answers -1, which is no value of the enumeration and is not
        // written.
        if (active >= 0) control.SetInteger(name, active);
      },
      [&control = c.control, name = c.name, combo] {
        const int value = control.GetInteger(name);
        const int count = static_cast<int>(control.cls().FindProperty(name)->enumEntries.size());
        // A value outside the entries shows as no selection: with three entries, 0 to 2 select a
        // line while 3 or -7 select none.
        SetActiveIfChanged(combo, value >= 0 && value < count ? value : -1);
      });
}

GtkWidget* PropertyEditors::Boolean(Context& c) {
  GtkWidget* check = gtk_check_button_new();
  return c.Bind(
      check, "toggled",
      [&control = c.control, name = c.name, check] {
        control.SetBoolean(name, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)));
      },
      [&control = c.control, name = c.name, check] { SetCheckedIfChanged(check, control.GetBoolean(name)); });
}

GtkWidget* PropertyEditors::Colour(Context& c) {
  GtkWidget* button = gtk_color_button_new();
  // GTK emits "color-set" only when the user picks a colour, so a refresh that sets the button's
  // colour does not lead back into a write.
  return c.Bind(
      button, "color-set",
      [&control = c.control, name = c.name, button] {
        GdkRGBA rgba;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &rgba);
        control.SetInteger(name, static_cast<int32_t>(FromRgba(rgba)));
      },
      [&control = c.control, name = c.name, button] {
        SetColourIfChanged(button, static_cast<uint32_t>(control.GetInteger(name)));
      });
}

namespace {

// A spin button's range, step and decimals.
struct SpinRange {
  double lowest;
  double highest;
  double step;
  int digits;
};

template <typename Value>
Value SpinValue(GtkSpinButton* spin) {
  if constexpr (std::is_integral_v<Value>) {
    // Rounds to the nearest whole number; the other branch keeps the decimals and narrows to a
    // float where Value is one.
    return gtk_spin_button_get_value_as_int(spin);
  } else {
    return static_cast<Value>(gtk_spin_button_get_value(spin));
  }
}

// A spin button that writes its property with `set` and shows what `get`
// answers.
template <typename Value>
GtkWidget* SpinEditor(PropertyEditors::Context& c, const SpinRange& range,
                      void (Control::*set)(const std::string&, Value), Value (Control::*get)(const std::string&)) {
  GtkWidget* spin = gtk_spin_button_new_with_range(range.lowest, range.highest, range.step);
  // GTK derives the decimals from the step's magnitude alone: a step of 0.25 would get one
  // decimal, too few to show 0.25. Ranges with 0 digits keep GTK's choice, which is none for a
  // step of 1.
  if (range.digits > 0) gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), range.digits);
  return c.Bind(
      spin, "value-changed",
      [&control = c.control, name = c.name, spin, set] {
        (control.*set)(name, SpinValue<Value>(GTK_SPIN_BUTTON(spin)));
      },
      [&control = c.control, name = c.name, spin, get] { SetValueIfChanged(spin, (control.*get)(name)); });
}

}  // namespace

GtkWidget* PropertyEditors::Integer(Context& c) {
  // `Value` is deduced from the setter and the getter together, so both must use the same number
  // type.
  return SpinEditor(c, {-32768, 32767, 1, 0}, &Control::SetInteger, &Control::GetInteger);
}

GtkWidget* PropertyEditors::Single(Context& c) {
  // One decimal is enough for half steps: 12.0, 12.5, 13.0.
  return SpinEditor(c, {0, 200, 0.5, 1}, &Control::SetSingle, &Control::GetSingle);
}

GtkWidget* PropertyEditors::Double(Context& c) {
  return SpinEditor(c, {-1e6, 1e6, 0.25, 2}, &Control::SetDouble, &Control::GetDouble);
}

// Written when the user presses return or leaves the entry, so that a
// caption is not set once per keystroke.
GtkWidget* PropertyEditors::Text(Context& c) {
  GtkWidget* entry = gtk_entry_new();
  c.Bind(
      entry, "activate",
      [&control = c.control, name = c.name, entry] { control.SetString(name, gtk_entry_get_text(GTK_ENTRY(entry))); },
      [&control = c.control, name = c.name, entry] {
        const std::string text = control.GetString(name);
        // The entry can hold text the property has not received yet. While it has the focus it is
        // left alone even if the property differs, or a callback in the middle of typing would
        // wipe out the unfinished text.
        if (!gtk_widget_has_focus(entry) && text != gtk_entry_get_text(GTK_ENTRY(entry))) {
          gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
        }
      });
  // Leaving the entry emits no "activate", so a second signal on the same row covers that way out.
  g_signal_connect(entry, "focus-out-event", G_CALLBACK(PlaygroundSignals::EditorLeft), &c.row);
  return entry;
}

GtkWidget* PropertyEditors::Picture(Context& c) {
  GtkWidget* combo = gtk_combo_box_text_new();
  // The order has to match PictureChoice, because SamplePicture takes the position in this list.
  for (const char* text : {"(none)", "icon 16 x 16", "picture 20 x 14", "picture 56 x 48", "from a PNG file..."}) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text);
  }
  return c.Bind(
      combo, "changed",
      [&playground = c.playground, &control = c.control, name = c.name, combo] {
        // The last choice opens a file dialog inside this call, which returns only when the dialog
        // is closed. "(none)" answers null and clears the property.
        workbench::Picture* picture = playground.SamplePicture(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)));
        if (picture) {
          control.SetObject(name, *picture);
        } else {
          control.SetObject(name, nullptr);
        }
      },
      [&playground = c.playground, &control = c.control, name = c.name, combo] {
        HostRef current = control.GetObject(name);
        // An object that is none of the samples, such as a picture loaded from a file, shows as no
        // selection; no object at all shows as "(none)".
        int index = current ? -1 : playground::kNoPicture;
        const std::vector<workbench::Picture*>& samples = playground.samplePictures_;
        for (size_t i = 0; i < samples.size(); ++i) {
          // The property answers a reference to an object, not the Picture, so the objects are
          // compared. Adding 1 steps over "(none)": samples[2] is position 3, kLargePicture.
          if (current && samples[i]->object() == current.object()) index = static_cast<int>(i) + 1;
        }
        SetActiveIfChanged(combo, index);
      });
}

GtkWidget* PropertyEditors::MenuItem(Context& c) {
  // The kind is settled once, from the property's type, and travels with the write function, so
  // that SampleMenu answers a menu of the matching generation.
  const MenuKind kind = Lowercase(c.property.type) == "menuitem" ? MenuKind::MenuItem : MenuKind::DesktopMenuItem;
  GtkWidget* combo = gtk_combo_box_text_new();
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), "(none)");
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), "sample menu: Cut, Copy, Paste");
  return c.Bind(
      combo, "changed",
      [&playground = c.playground, &control = c.control, name = c.name, combo, kind] {
        if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) == 1) {
          control.SetObject(name, *playground.SampleMenu(kind));
        } else {
          control.SetObject(name, nullptr);
        }
      },
      [&control = c.control, name = c.name, combo] { SetActiveIfChanged(combo, control.GetObject(name) ? 1 : 0); });
}

// The program's temporary: a colour group made for this one setter call.
GtkWidget* PropertyEditors::ColourGroup(Context& c) {
  GtkWidget* button = gtk_color_button_new();
  Host& host = c.playground.host_;
  return c.Bind(
      button, "color-set",
      [&host, &control = c.control, name = c.name, button] {
        GdkRGBA rgba;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &rgba);
        ColorGroup& group = host.MakeColorGroup(FromRgba(rgba));
        control.SetObjectTemporary(name, group);
      },
      [&host, &control = c.control, name = c.name, button] {
        HostRef current = control.GetObject(name);
        // The object is looked up among the host's own, and its kind is checked before the cast.
        // If it is something else, the button keeps the colour it last showed.
        HostItem* item = host.objects().Find(current.get());
        if (item && item->kind() == ObjectKind::ColorGroup)
          SetColourIfChanged(button, static_cast<ColorGroup*>(item)->color());
      });
}

// A property no editor fits shows its type.
GtkWidget* Playground::EditorFor(const PropertyInfo& property, PropertyRow& row) {
  // Needs a selected control. The redraw function holds this Hosted rather than reading selected_
  // later, so a write redraws the control its row was made for.
  Hosted& hosted = *selected_;
  PropertyEditors::Context context{*this, *hosted.control, property, row, property.name,
                        [this, &hosted] { RequestRedraw(hosted); }};
  for (const EditorKind& kind : kEditorKinds) {
    if (kind.fits(property)) return row.editor = kind.make(context);
  }
  // This row gets neither `apply` nor `refresh`; RefreshInspector passes over rows without one.
  return row.editor = gtk_label_new(("(" + property.type + ")").c_str());
}

}  // namespace workbench
