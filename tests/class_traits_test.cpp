// The class traits against our plug-in's records: a row whose name matches
// no class, or a class without a row, would silently get the generic
// checks; a trait that promises what the class's records cannot hold (an
// accelerator from a Caption it has not) would make the validator check
// nothing or fail for the wrong reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/HostTest.h"
#include "traits/ClassTraits.h"

namespace {

using vantrel_test::HostTest;
using workbench::ClassInfo;
using workbench::ClassTraits;

class ClassTraitsTest : public HostTest {
 protected:
  bool NeedsGtk() const override { return false; }
};

TEST_F(ClassTraitsTest, EveryClassOfOursHasARowAndEveryRowNamesOneOfOurs) {
  for (const ClassInfo& cls : host().registry().classes()) {
    EXPECT_EQ(workbench::TraitsOf(cls.name).name, cls.name) << cls.name << " has no traits row";
    EXPECT_NE(workbench::TraitsOf(cls.name).control, workbench::ControlKind::Generic)
        << cls.name << " gets only the generic gallery cells";
  }
  for (const ClassTraits& row : workbench::ClassTraitsRows()) {
    EXPECT_NE(host().registry().Find(row.name), nullptr) << "the row " << row.name << " names no class of ours";
  }
}

bool HasPicture(const ClassInfo& cls) {
  for (const workbench::PropertyInfo& property : cls.properties) {
    if (property.type == "Picture") return true;
  }
  return false;
}

struct Promise {
  const char* trait;
  bool ClassTraits::*set;
  const char* needs;
  std::function<bool(const ClassInfo&)> holds;
};

TEST_F(ClassTraitsTest, WhatATraitPromisesTheRecordsCanHold) {
  const Promise promises[] = {
      {"captionFromHostDefault", &ClassTraits::captionFromHostDefault, "a Caption",
       [](const ClassInfo& c) { return c.FindProperty("Caption") != nullptr; }},
      {"acceleratorFromCaption", &ClassTraits::acceleratorFromCaption, "a Caption",
       [](const ClassInfo& c) { return c.FindProperty("Caption") != nullptr; }},
      {"fontFromHostDefaults", &ClassTraits::fontFromHostDefaults, "FontName and FontSize",
       [](const ClassInfo& c) { return c.FindProperty("FontName") && c.FindProperty("FontSize"); }},
      {"handsFontNameBack", &ClassTraits::handsFontNameBack, "a FontName",
       [](const ClassInfo& c) { return c.FindProperty("FontName") != nullptr; }},
      {"noMouseDownWhileDisabled", &ClassTraits::noMouseDownWhileDisabled, "a MouseDown event",
       [](const ClassInfo& c) { return c.FindEvent("MouseDown") != nullptr; }},
      {"raisesOnRowOutOfRange", &ClassTraits::raisesOnRowOutOfRange, "a List method",
       [](const ClassInfo& c) { return c.FindMethod("List(row As Integer) As String") != nullptr; }},
      {"stepsAtIdle", &ClassTraits::stepsAtIdle, "an idle callback",
       [](const ClassInfo& c) { return c.behaviour[workbench::abi::behaviour::kIdle] != nullptr; }},
      {"drawsPicturesThroughHost", &ClassTraits::drawsPicturesThroughHost, "a Picture property", HasPicture},
  };
  for (const ClassInfo& cls : host().registry().classes()) {
    const ClassTraits& traits = workbench::TraitsOf(cls.name);
    for (const Promise& promise : promises) {
      if (!(traits.*promise.set)) continue;
      EXPECT_TRUE(promise.holds(cls)) << cls.name << "'s " << promise.trait << " needs " << promise.needs;
    }
  }
}

// Both generations of a control share their callbacks, so they are the
// same control to the gallery and behave alike where the traits say so.
TEST_F(ClassTraitsTest, ClassesSharingCallbacksImplementTheSameControl) {
  for (const ClassInfo& a : host().registry().classes()) {
    for (const ClassInfo& b : host().registry().classes()) {
      if (&a == &b || a.behaviourTable != b.behaviourTable) continue;
      const ClassTraits& ta = workbench::TraitsOf(a.name);
      const ClassTraits& tb = workbench::TraitsOf(b.name);
      SCOPED_TRACE(a.name + " and " + b.name);
      EXPECT_EQ(ta.control, tb.control);
      EXPECT_EQ(ta.stepsAtIdle, tb.stepsAtIdle);
      EXPECT_EQ(ta.drawsThroughGraphicsMethods, tb.drawsThroughGraphicsMethods);
      EXPECT_EQ(ta.redrawsThroughInvalidate, tb.redrawsThroughInvalidate);
    }
  }
}

}  // namespace
