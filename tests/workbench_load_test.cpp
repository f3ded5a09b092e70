// Loading: every Host loads its own private copy of the plug-in, so the
// plug-in's process-wide state starts fresh; the copy's file is gone once
// loaded. Also the catalog the `vantrel` tool prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "catalog/Catalog.h"
#include "catalog/Defaults.h"
#include "support/FakeControl.h"
#include "support/HostTest.h"

namespace {

namespace abi = workbench::abi;
namespace n = workbench::abi::names;
using ::testing::HasSubstr;
using ::testing::Not;

// Walks the shared objects mapped into this process and keeps the paths that contain
// "vantrel-plugin-". The loader goes on reporting the name a library was opened under after its
// file is deleted, so a path here shows that a copy is mapped, not that it is on disk.
std::vector<std::string> LoadedCopies() {
  std::vector<std::string> paths;
  // The callback must convert to a plain C function pointer, so it captures nothing and reaches
  // `paths` through the data argument.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        std::string path = info->dlpi_name ? info->dlpi_name : "";
        if (path.find("vantrel-plugin-") != std::string::npos) {
          static_cast<std::vector<std::string>*>(data)->push_back(path);
        }
        // Zero continues the walk; any other value would end it at the first object.
        return 0;
      },
      &paths);
  return paths;
}

class LoadTest : public vantrel_test::HostTest {
 protected:
  bool NeedsGtk() const override { return false; }
};

TEST_F(LoadTest, EachHostLoadsAFreshCopyWhosePlugInStartsFromScratch) {
  ASSERT_FALSE(host().registry().classes().empty());
  EXPECT_EQ(host().registry().pluginVersions(), std::vector<int32_t>{13});
  // The fixture host's own count is the yardstick for the second host. It has to be at least 1, or
  // the comparison below could pass as 0 equal to 0.
  const int firstAsked = host().lookups().ResolveCount(n::kPluginRegisterControl);
  EXPECT_GE(firstAsked, 1);
  // The fixture host's copy may already be among these, so the test checks growth and not a fixed
  // total.
  const size_t copiesBefore = LoadedCopies().size();

  {
    workbench::Host second;
    // This host is made by the test itself, so it gets its own hook to turn whatever it reports
    // into a test failure.
    second.errors().SetFailureHook([](const workbench::HostError& error) {
      ADD_FAILURE() << workbench::Describe(error);
    });
    ASSERT_TRUE(second.Load(PluginPath())) << second.loadError();
    // A plug-in whose slots were already filled would not ask again.
    EXPECT_EQ(second.lookups().ResolveCount(n::kPluginRegisterControl), firstAsked);
    EXPECT_EQ(second.registry().Names(), host().registry().Names());
    EXPECT_EQ(workbench::Host::Current(), &second);
  }
  // The end of the block destroyed `second`, and the current host must then be the fixture's
  // again, not null or dangling.
  EXPECT_EQ(workbench::Host::Current(), &host());
  const std::vector<std::string> copies = LoadedCopies();
  // Counted after `second` is gone: its copy is still expected to be mapped, so the total stays
  // one higher.
  EXPECT_EQ(copies.size(), copiesBefore + 1);
  for (const std::string& path : copies) {
    struct stat status;
    // A nonzero result means the path no longer resolves. On Linux a mapping outlives the removal
    // of its file, so the code can keep running.
    EXPECT_NE(stat(path.c_str(), &status), 0) << path << " should have been removed";
  }
}

class NoPluginTest : public vantrel_test::HostTest {
 protected:
  bool LoadsPlugin() const override { return false; }
  bool NeedsGtk() const override { return false; }
};

TEST_F(NoPluginTest, AFileThatIsNoPlugInFailsToLoadWithAReason) {
  // Starts as true so that the check below passes only if Load really ran and returned false.
  bool loaded = true;
  auto errors = CaptureErrors([&] { loaded = host().Load("/nonexistent/libNothing.so"); });
  EXPECT_FALSE(loaded);
  EXPECT_THAT(host().loadError(), HasSubstr("/nonexistent/libNothing.so"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, workbench::ErrorKind::Load);
}

// A crash inside dlopen (a constructor of the library) ends the process
// while the private copy exists; the copy goes first.
TEST_F(NoPluginTest, APlugInThatCrashesWhileDlopenRunsLeavesNoCopyBehind) {
  // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char folder[] = "/tmp/vantrel-load-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string plugin = std::string(VANTREL_FIXTURE_DIR) + "/libvantrel_fixture_crashes_in_constructor.so";
  // The crash has to happen in a child, or it would take the test runner down with it.
  const pid_t child = fork();
  if (child == 0) {
    // Set only in the child, which leaves the parent's environment alone. The folder is new and
    // empty, so anything found in it later was left by this load.
    setenv("TMPDIR", folder, 1);
    workbench::Host loading;
    loading.Load(plugin);
    // Reached only if the load did not crash; status 0 then makes `crashed` false below. _exit
    // also keeps the child from running the exit handlers it inherited from the test runner.
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A sanitizer build's own handler, which the guard hands the signal on
  // to, reports it and exits instead.
  const bool crashed = (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
                       (WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_TRUE(crashed) << "status " << status;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().string());
  EXPECT_THAT(left, ::testing::IsEmpty());
  std::filesystem::remove_all(folder);
}

TEST_F(NoPluginTest, TheCatalogListsPropertiesByGroupAndTheMethodForms) {
  vantrel_test::FakeClass fake("DesktopGadget", 8, 0x10d0);
  // The unary plus turns the lambda into a function pointer, which reinterpret_cast needs. This
  // one empty function stands in for every getter, setter and method body below.
  auto function = reinterpret_cast<void*>(+[](abi::ControlInstance) {});
  fake.AddProperty("Appearance", "Facing", "FacingDirections", function, function, 0, 1, {"East", "West"});
  fake.AddProperty("Behavior", "Enabled", "Boolean", function, function, 4);
  // Added after the Behavior property, so it can precede that group in the listing only if
  // properties are gathered by group.
  fake.AddProperty("Appearance", "Caption", "String", function, function, 8);
  // The second function is what gives List an assignment form; AddRow passes one function and is
  // listed with "no".
  fake.AddMethod("List(row As Integer) As String", function, function);
  fake.AddMethod("AddRow(text As String)", function);
  fake.AddEvent("Opening");
  fake.AddEnum("FacingDirections", {"East", "West"});
  fake.AddAttribute("DefaultEvent", "\"Opening\"");
  vantrel_test::FakeClass other("Other", 8, 0x10d0);
  other.AddProperty("Behavior", "Count", "Integer", function, function, 0);
  // Puts the other class's name inside this one, which is why the last check looks for
  // DesktopGadget as a "name" entry and not for the bare word.
  other.AddAttribute("Deprecated", "\"DesktopGadget\"");
  auto registerControl = host().EntryPointAs<abi::PluginRegisterControlFn>(n::kPluginRegisterControl);
  registerControl(fake.Build());
  registerControl(other.Build());

  std::ostringstream text;
  workbench::WriteCatalogText(host(), text);
  const std::string listing = text.str();
  EXPECT_THAT(listing, HasSubstr("DesktopGadget  (Desktop, flags 0x10d0)"));
  EXPECT_THAT(listing, HasSubstr("attributes: DefaultEvent = \"Opening\""));
  // Both Appearance properties come before the Behavior group.
  EXPECT_LT(listing.find("Caption As String"), listing.find("Behavior"));
  EXPECT_THAT(listing, HasSubstr("Facing As FacingDirections, flags 1, entries East, West"));
  EXPECT_THAT(listing, HasSubstr("List(row As Integer) As String  [assignment form: yes]"));
  EXPECT_THAT(listing, HasSubstr("AddRow(text As String)  [assignment form: no]"));
  EXPECT_THAT(listing, HasSubstr("FacingDirections As Integer, flags 32: East, West"));

  std::ostringstream json;
  workbench::WriteCatalogJson(host(), json);
  EXPECT_THAT(json.str(), HasSubstr("\"name\": \"DesktopGadget\""));
  // Attribute values without the quotes that make them texts in the records.
  EXPECT_THAT(json.str(), HasSubstr("{\"name\": \"DefaultEvent\", \"value\": \"Opening\"}"));
  EXPECT_THAT(json.str(), HasSubstr("\"assignable\": true"));
  // Parameters as lists of name and type, the result type or null.
  EXPECT_THAT(json.str(), HasSubstr("\"name\": \"List\", \"parameters\": [{\"name\": \"row\", \"type\": \"Integer\"}], "
                                    "\"returns\": \"String\""));
  EXPECT_THAT(json.str(), HasSubstr("\"name\": \"Opening\", \"parameters\": [], \"returns\": null"));

  // With the defaults read and one class chosen.
  workbench::CatalogView view;
  // One list per class in the order registered, one text per property in the order added: West is
  // for Facing, True for Enabled, "Ab" for Caption, and 7 for Count in the second class.
  view.defaults = {{"West", "True", "\"Ab\""}, {"7"}};
  view.onlyClass = "DesktopGadget";
  std::ostringstream chosen;
  workbench::WriteCatalogText(host(), chosen, view);
  EXPECT_THAT(chosen.str(), HasSubstr("Facing As FacingDirections = West, flags 1"));
  EXPECT_THAT(chosen.str(), HasSubstr("Caption As String = \"Ab\", flags 0"));
  EXPECT_THAT(chosen.str(), Not(HasSubstr("Other")));
  std::ostringstream chosenJson;
  // Choosing the second class must still pick the second list of defaults, so Count shows 7 and
  // not West.
  view.onlyClass = "Other";
  workbench::WriteCatalogJson(host(), chosenJson, view);
  EXPECT_THAT(chosenJson.str(), HasSubstr("{\"name\": \"Count\", \"type\": \"Integer\", \"default\": \"7\","));
  EXPECT_THAT(chosenJson.str(), HasSubstr("\"value\": \"DesktopGadget\""));
  EXPECT_THAT(chosenJson.str(), Not(HasSubstr("\"name\": \"DesktopGadget\"")));
}

// The defaults come from fresh instances of the real plug-in, as the
// reference shows them; what the host supplies is named as the host's.
class CatalogDefaultsTest : public vantrel_test::HostTest {};

TEST_F(CatalogDefaultsTest, EachPropertyShowsWhatAFreshInstanceReads) {
  workbench::CatalogView view;
  // Read for the whole host before a class is chosen, so the lists keep matching the host's
  // classes by position.
  view.defaults = workbench::ReadDefaults(host());
  view.onlyClass = "DesktopBevelButton";
  std::ostringstream text;
  workbench::WriteCatalogText(host(), text, view);
  // The expected text stops at "flags", so these checks do not depend on the real plug-in's flag
  // values.
  EXPECT_THAT(text.str(), HasSubstr("BevelStyle As BevelStyles = Small, flags"));
  EXPECT_THAT(text.str(), HasSubstr("Caption As String = the host's default control caption, flags"));
  EXPECT_THAT(text.str(), HasSubstr("AllowFocus As Boolean = True, flags"));
  std::ostringstream json;
  workbench::WriteCatalogJson(host(), json, view);
  EXPECT_THAT(json.str(), HasSubstr("{\"name\": \"Icon\", \"type\": \"Picture\", \"default\": \"none\","));
}

}  // namespace
