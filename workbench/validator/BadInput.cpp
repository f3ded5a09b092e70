// Bad input: one table of texts, font sizes, pictures, null handles and
// bounds, each row run on every class that takes it. A row is its id, what
// it asserts, the sequence it runs on a class (none: the class does not
// take it) and what the traced run must show.
#include <sstream>

#include "validator/Scripts.h"
#include "validator/Validate.h"

namespace workbench::validate {

namespace {

// Turns lists of awkward values into test cases and runs each on the host's classes. InputRows
// makes the rows, and BadInputCases wraps each in a case that calls RunInputRow. For each class
// that asks build for a sequence, skips the class if it is empty, and otherwise runs it traced
// with the row's tolerated errors and its check. A check looks for exact lines in the trace, so a
// builder and its check must agree on which classes they cover and on what is read back.
struct InputRow {
  std::string id;
  std::string name;
  std::string asserts;
  std::set<ErrorKind> tolerated{};
  std::function<Sequence(const ClassInfo&)> build{};
  ClassCheck check{};
};

// Streams print six significant digits by default and drop trailing zeros: 12.0 gives "12" and
// 12.5 gives "12.5". FontSizeRow uses this text in its id and in the trace line it expects, so a
// change here changes both.
std::string FloatText(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Font names are texts too, but no host has a font of a mebibyte's name.
bool UsableAsFontName(const TextValue& text) { return text.bytes.size() <= 4096; }

// ---------------------------------------------------------------------------
// Captions and font names

Sequence CaptionSequence(const ClassInfo& cls, int text, bool fontName) {
  // A sequence without operations is how a builder declines a class; RunInputRow then skips it.
  if (PropertyIndex(cls, "Caption") < 0) return {};
  Script s(cls.name);
  s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 0, 0, 22, 60);
  // Caption is read straight after it is set, which puts the line CaptionReadsBack looks for into
  // the trace before later steps touch the control.
  s.Set(cls, "Caption", text).Get(cls, "Caption");
  if (fontName) s.Set(cls, "FontName", text).Set(cls, "TextFont", text).Get(cls, "FontName");
  s.DrawBothWays().Add(OpKind::QuietSlot, 0, 3).Add(OpKind::FocusGained);
  s.Click(5, 5).Add(OpKind::KeyDown, 0, 0, 32);
  s.Set(cls, "CaptionPosition", 0, 2).Set(cls, "Icon", 0).Add(OpKind::Redraw);
  return s.sequence();
}

// Repeats the builder's test for Caption, since a class without it has no line to find. FontName
// is held to the text only where the sequence set it and the class's traits say it comes back
// unchanged.
void CaptionReadsBack(const ClassInfo& cls, const SequenceOutcome& outcome, const std::string& described,
                      bool fontName, Problems& p) {
  if (PropertyIndex(cls, "Caption") < 0) return;
  ExpectLine(outcome, "get Caption -> " + described, p);
  if (fontName && Traits(cls).handsFontNameBack) ExpectLine(outcome, "get FontName -> " + described, p);
}

// The index picks the text twice: here for the names and the expected description, and later in
// the sequence as the operation's variant. The lambdas copy what they need because they run after
// this function has returned. A text of 5000 bytes is over the font name limit, so its row is
// labelled "caption: " and leaves FontName alone.
InputRow CaptionRow(size_t index) {
  const TextValue& text = Texts()[index];
  const int variant = static_cast<int>(index);
  const bool fontName = UsableAsFontName(text);
  const std::string described = DescribeText(text.bytes);
  return {"caption-" + CaseIdOf(text.name), std::string(fontName ? "caption and font name: " : "caption: ") + text.name,
          std::string("the text set as ") + (fontName ? "Caption and FontName" : "Caption") +
              " reads back byte for byte, and draws",
          {},
          [variant, fontName](const ClassInfo& cls) { return CaptionSequence(cls, variant, fontName); },
          [described, fontName](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
            CaptionReadsBack(cls, outcome, described, fontName, p);
          }};
}

// ---------------------------------------------------------------------------
// Row texts

constexpr const char* kAddRow = "AddRow(text As String)";
// Used to call the method, to assign through it and to find its lines in the trace, so the three
// stay in step.
constexpr const char* kList = "List(row As Integer) As String";

// Builds three rows: the added text, a separator, then the text again inserted at row 0, which
// pushes the separator down to row 2.
Sequence RowTextSequence(const ClassInfo& cls, int text) {
  if (MethodIndex(cls, kAddRow, false) < 0) return {};
  Script s(cls.name);
  s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 0, 0, 22, 60);
  s.Call(cls, kAddRow, text).Call(cls, "AddSeparator", 0);
  s.Call(cls, "InsertRow(row As Integer, text As String)", text, 0, 0);
  // The first of two reads, of the inserted row 0. RowTextReadsBack takes them by position, so
  // another List call must come after both.
  s.Call(cls, kList, 0, 0);
  // The assignment assigns the text after the variant's.
  s.Assign(cls, kList, text - 1 < 0 ? kNullPick - 1 : text - 1, 2);
  // The second read, of row 2 once the assignment has replaced what was there.
  s.Call(cls, kList, 0, 2);
  s.Set(cls, "MenuStyle", 0, 1);
  s.Click(5, 5, LegacyMenuPlan::ChooseItem(3)).Click(5, 5);
  s.Get(cls, "MenuValue").Add(OpKind::Redraw);
  return s.sequence();
}

// Expects the same text from both List calls, the inserted row's and the assigned row's.
void RowTextReadsBack(const ClassInfo& cls, const SequenceOutcome& outcome, const std::string& described,
                      Problems& p) {
  if (MethodIndex(cls, kAddRow, false) < 0) return;
  const auto lines = Lines(outcome, std::string("call ") + kList);
  const std::string expected = std::string("call ") + kList + " -> " + described;
  // The count is tested first, so a run that stopped before its second read is reported as a
  // problem instead of indexing past the end of lines.
  if (lines.size() < 2 || lines[0] != expected || lines[1] != expected) {
    p.push_back("a row's text did not come back as set (" + expected + ")");
  }
}

// As in CaptionRow, one index serves both as the sequence's variant and as the source of the
// expected text.
InputRow RowTextRow(size_t index) {
  const TextValue& text = Texts()[index];
  const int variant = static_cast<int>(index);
  const std::string described = DescribeText(text.bytes);
  return {"row-text-" + CaseIdOf(text.name), std::string("row text: ") + text.name,
          "the text added, inserted and assigned as a row reads back byte for byte, and the legacy menu shows it",
          {},
          [variant](const ClassInfo& cls) { return RowTextSequence(cls, variant); },
          [described](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
            RowTextReadsBack(cls, outcome, described, p);
          }};
}

// ---------------------------------------------------------------------------
// Font sizes and pictures

Sequence FontSizeSequence(const ClassInfo& cls, int size) {
  if (PropertyIndex(cls, "FontSize") < 0) return {};
  Script s(cls.name);
  s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 0, 0, 22, 60);
  // FontSize is read before TextSize and the units are set, so the value checked is the one
  // FontSize itself was given.
  s.Set(cls, "FontSize", size).Get(cls, "FontSize").Set(cls, "TextSize", size);
  // Units 0 to 5, each followed by both kinds of drawing.
  for (int unit = 0; unit < 6; ++unit) s.Set(cls, "FontUnit", 0, unit).DrawBothWays();
  s.Add(OpKind::QuietSlot, 0, 4).DrawBothWays();
  return s.sequence();
}

InputRow FontSizeRow(size_t index) {
  const float size = FontSizes()[index];
  const int variant = static_cast<int>(index);
  return {CaseIdOf("font size " + FloatText(size)), "font size " + FloatText(size), "the font size reads back as set and draws in every font unit", {},
          [variant](const ClassInfo& cls) { return FontSizeSequence(cls, variant); },
          [size](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
            // The same condition as in FontSizeSequence, so no line is expected from a class that
            // was skipped.
            if (PropertyIndex(cls, "FontSize") < 0) return;
            ExpectLine(outcome, "get FontSize -> " + FloatText(size), p);
          }};
}

// The class's picture property: "Icon", "Image" or none.
std::string PictureProperty(const ClassInfo& cls) {
  // Icon wins when a class has both, and the builder and the check both ask here, so they agree on
  // the property.
  if (PropertyIndex(cls, "Icon") >= 0) return "Icon";
  if (PropertyIndex(cls, "Image") >= 0) return "Image";
  return "";
}

Sequence PictureSequence(const ClassInfo& cls, int picture) {
  const std::string property = PictureProperty(cls);
  if (property.empty()) return {};
  Script s(cls.name);
  s.Add(OpKind::Create).Add(OpKind::SetBounds, 0, 7, 10, 10, 42, 42);
  s.Set(cls, property, picture).Get(cls, property).DrawBothWays();
  // Position and alignment move together, with alignments 0, 2, 4, 6, 8 and 10: position 3 is
  // drawn with alignment 6. That makes six redraws, not one for every pairing.
  for (int position = 0; position < 6; ++position) {
    s.Set(cls, "CaptionPosition", 0, position).Set(cls, "IconAlignment", 0, position * 2);
    s.Add(OpKind::Redraw);
  }
  // Setting the picture the property already holds, then null, makes the class replace a value
  // with itself and then give it up; the last drawings run without a picture.
  s.Click(5, 5).Set(cls, property, picture).Set(cls, property, kNullPick).DrawBothWays();
  return s.sequence();
}

// The label, such as "16x32", is also the end of the expected trace line "Picture 16x32".
InputRow PictureRow(size_t index) {
  const PictureSize picture = PictureSizes()[index];
  const int variant = static_cast<int>(index);
  const std::string label = std::to_string(picture.width) + "x" + std::to_string(picture.height);
  return {CaseIdOf("picture " + label), "picture " + label, "the picture reads back as set and draws in every caption position and alignment", {},
          [variant](const ClassInfo& cls) { return PictureSequence(cls, variant); },
          [label](const Host&, const ClassInfo& cls, const SequenceOutcome& outcome, Problems& p) {
            const std::string property = PictureProperty(cls);
            if (!property.empty()) ExpectLine(outcome, "get " + property + " -> Picture " + label, p);
          }};
}

// ---------------------------------------------------------------------------
// Null handles and odd bounds

Sequence NullPropertiesSequence(const ClassInfo& cls) {
  // Create is added for every class, so this sequence is never empty and no class is skipped, even
  // one without properties.
  Script s(cls.name);
  s.Add(OpKind::Create);
  for (size_t p = 0; p < cls.properties.size(); ++p) {
    const ValueKind kind = cls.properties[p].kind;
    // Other kinds are passed over, as only texts and objects have a null to give.
    if (kind != ValueKind::String && kind != ValueKind::Object) continue;
    s.Add(OpKind::SetProperty, static_cast<int>(p), kNullPick);
    s.Add(OpKind::GetProperty, static_cast<int>(p));
  }
  s.DrawBothWays().Click(5, 5).Add(OpKind::QuietSlot, 0, 3).Add(OpKind::QuietSlot, 0, 4);
  return s.sequence();
}

Sequence NullMethodArgumentsSequence(const ClassInfo& cls) {
  if (cls.methods.empty()) return {};
  Script s(cls.name);
  s.Add(OpKind::Create);
  // The second round calls each method again after all of them have had null once, so a method
  // early in the table also meets the state the later ones left behind.
  for (int round = 0; round < 2; ++round) {
    for (size_t m = 0; m < cls.methods.size(); ++m) s.Add(OpKind::CallMethod, static_cast<int>(m), kNullPick, 0, 0);
  }
  s.Assign(cls, kList, kNullPick, 0);
  s.Set(cls, "MenuStyle", 0, 1).Click(5, 5, LegacyMenuPlan::ChooseItem(0)).Add(OpKind::ActionRequested);
  s.DrawBothWays();
  return s.sequence();
}

// Has no check of its own: the row passes if the run survives, with NullHandle errors tolerated.
Sequence NullGraphicsSequence(const ClassInfo& cls) {
  Script s(cls.name);
  s.Add(OpKind::Create).Add(OpKind::Redraw, 0, 0, 0, 0, kNullGraphics);
  s.Add(OpKind::RedrawAt, 0, 0, 0, 0, kNullGraphics);
  return s.sequence();
}

// No check is given either, so what counts is that the whole scenario runs with these bounds.
InputRow BoundsRow(const char* id, const char* name, abi::ControlBounds bounds) {
  return {id, name, "every class runs its full scenario with these bounds", {}, [bounds](const ClassInfo& cls) {
            ScenarioSettings settings;
            settings.bounds = bounds;
            // Keeps bottom and right from both being zero; none of the four bounds rows in
            // InputRows gets here.
            if (settings.bounds.bottom == 0 && settings.bounds.right == 0) settings.bounds.right = 1;
            return FullScenario(cls, settings);
          }};
}

// Each text gives two rows, each font size and picture one, and seven more are fixed: 10 texts, 5
// sizes and 4 pictures would make 20 + 5 + 4 + 7 = 36.
std::vector<InputRow> InputRows() {
  std::vector<InputRow> rows;
  for (size_t t = 0; t < Texts().size(); ++t) {
    rows.push_back(CaptionRow(t));
    rows.push_back(RowTextRow(t));
  }
  for (size_t f = 0; f < FontSizes().size(); ++f) rows.push_back(FontSizeRow(f));
  for (size_t i = 0; i < PictureSizes().size(); ++i) rows.push_back(PictureRow(i));
  rows.push_back({"null-properties", "null for every string and object property",
                  "null for every string and object property is taken, drawn and read back", {},
                  NullPropertiesSequence});
  rows.push_back({"null-method-arguments", "null row texts and receivers", "null texts and receivers passed to every method are taken", {},
                  NullMethodArgumentsSequence});
  // A host always has a Graphics when it asks for a drawing; a null one must
  // not crash the plug-in, which may hand it back to the host unread.
  rows.push_back({"null-graphics", "null Graphics to redraw and redrawAt", "a null Graphics to either drawing slot crashes nothing",
                  {ErrorKind::NullHandle}, NullGraphicsSequence});
  rows.push_back(BoundsRow("bounds-zero", "bounds of zero size", {10, 10, 10, 10}));
  // The far edges lie before the near ones, giving extents of 10 - 40 = -30 and 5 - 50 = -45.
  rows.push_back(BoundsRow("bounds-negative", "negative bounds", {40, 50, 10, 5}));
  // One extent is 16, the other 32767 + 32768 = 65535, which does not fit a signed 16-bit integer
  // although each edge does.
  rows.push_back(BoundsRow("bounds-16-bit-extremes", "bounds at the 16-bit extremes", {-32768, -32768, -32752, 32767}));
  // A 67 by 67 control whose far edges sit on 32767, so adding anything to them leaves the 16-bit
  // range.
  rows.push_back(BoundsRow("bounds-far-corner", "bounds at the far corner", {32700, 32700, 32767, 32767}));
  return rows;
}

void RunInputRow(const InputRow& row, Host& host, CaseReporter& reporter) {
  RunOptions options;
  // The checks read their lines from the traced run, so they depend on this.
  options.trace = true;
  options.tolerated = row.tolerated;
  for (const ClassInfo& cls : host.registry().classes()) {
    const Sequence sequence = row.build(cls);
    // Comes before Progress, so a class that does not take the input is not announced as being
    // run.
    if (sequence.ops.empty()) continue;
    reporter.Progress(row.name + " on " + cls.name);
    RunCheckedSequence(host, reporter, cls, sequence, options, row.check);
  }
}

}  // namespace

std::vector<TableCase> BadInputCases() {
  std::vector<TableCase> cases;
  for (const InputRow& row : InputRows()) {
    // The row is captured by value: the vector from InputRows is gone when this function returns,
    // and the case runs later.
    cases.push_back({"bad-input", row.id, row.name, row.asserts, {},
                     [row](Host& host, CaseReporter& reporter) { RunInputRow(row, host, reporter); }});
  }
  return cases;
}

}  // namespace workbench::validate
