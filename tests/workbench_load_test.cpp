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
#include "support/FakeControl.h"
#include "support/HostTest.h"

namespace {

namespace abi = workbench::abi;
namespace n = workbench::abi::names;
using ::testing::HasSubstr;

std::vector<std::string> LoadedCopies() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        std::string path = info->dlpi_name ? info->dlpi_name : "";
        if (path.find("vantrel-plugin-") != std::string::npos) {
          static_cast<std::vector<std::string>*>(data)->push_back(path);
        }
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
  ASSERT_FALSE(host().classes().empty());
  EXPECT_EQ(host().pluginVersions(), std::vector<int32_t>{13});
  const int firstAsked = host().ResolveCount(n::kPluginRegisterControl);
  EXPECT_GE(firstAsked, 1);
  const size_t copiesBefore = LoadedCopies().size();

  {
    workbench::Host second;
    second.SetFailureHook([](const workbench::HostError& error) {
      ADD_FAILURE() << workbench::Describe(error);
    });
    ASSERT_TRUE(second.Load(PluginPath())) << second.loadError();
    // A plug-in whose slots were already filled would not ask again.
    EXPECT_EQ(second.ResolveCount(n::kPluginRegisterControl), firstAsked);
    EXPECT_EQ(second.ClassNames(), host().ClassNames());
    EXPECT_EQ(workbench::Host::Current(), &second);
  }
  EXPECT_EQ(workbench::Host::Current(), &host());
  const std::vector<std::string> copies = LoadedCopies();
  EXPECT_EQ(copies.size(), copiesBefore + 1);
  for (const std::string& path : copies) {
    struct stat status;
    EXPECT_NE(stat(path.c_str(), &status), 0) << path << " should have been removed";
  }
}

class NoPluginTest : public vantrel_test::HostTest {
 protected:
  bool LoadsPlugin() const override { return false; }
  bool NeedsGtk() const override { return false; }
};

TEST_F(NoPluginTest, AFileThatIsNoPlugInFailsToLoadWithAReason) {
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
  char folder[] = "/tmp/vantrel-load-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string plugin = std::string(VANTREL_FIXTURE_DIR) + "/libvantrel_fixture_crashes_in_constructor.so";
  const pid_t child = fork();
  if (child == 0) {
    setenv("TMPDIR", folder, 1);
    workbench::Host loading;
    loading.Load(plugin);
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "status " << status;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().string());
  EXPECT_THAT(left, ::testing::IsEmpty());
  std::filesystem::remove_all(folder);
}

TEST_F(NoPluginTest, TheCatalogListsPropertiesByGroupAndTheMethodForms) {
  vantrel_test::FakeClass fake("DesktopGadget", 8, 0x10d0);
  auto function = reinterpret_cast<void*>(+[](abi::ControlInstance) {});
  fake.AddProperty("Appearance", "Facing", "FacingDirections", function, function, 0, 1, {"East", "West"});
  fake.AddProperty("Behavior", "Enabled", "Boolean", function, function, 4);
  fake.AddProperty("Appearance", "Caption", "String", function, function, 8);
  fake.AddMethod("List(row As Integer) As String", function, function);
  fake.AddMethod("AddRow(text As String)", function);
  fake.AddEvent("Opening");
  fake.AddEnum("FacingDirections", {"East", "West"});
  fake.AddAttribute("DefaultEvent", "\"Opening\"");
  host().EntryPointAs<abi::PluginRegisterControlFn>(n::kPluginRegisterControl)(fake.Build());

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
  EXPECT_THAT(json.str(), HasSubstr("\"value\": \"\\\"Opening\\\"\""));
  EXPECT_THAT(json.str(), HasSubstr("\"assignable\": true"));
}

}  // namespace
