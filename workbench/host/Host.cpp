// The Host's life and its loading of the plug-in: the live hosts and which
// one the resolver serves, the private copy of the library, REALPluginMain,
// the resolver, which counts what was asked for in the lookups, and where
// the definitions the plug-in registers are read.
#include "host/Host.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/EventHandlers.h"
#include "host/Internal.h"
#include "host/PluginFile.h"

namespace workbench {
namespace {

// Live hosts, newest last; the newest is current. Load makes its host
// current for the length of REALPluginMain.
std::vector<Host*> g_hosts;
// Null except while a plug-in's main function runs; Current prefers it to the newest host.
Host* g_loading = nullptr;

// An empty TMPDIR counts as unset.
std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, bytes + written, size - written);
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Copies the library to a private file, so that each load gets a fresh copy
// of the plug-in's process-wide state. Every message names `source`, the
// user's path.
std::string CopyToPrivateFile(const std::string& source, std::string& error) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = source + ": cannot be read (" + std::strerror(errno) + ")";
    return {};
  }
  std::string pattern = TemporaryDirectory() + "/vantrel-plugin-XXXXXX.so";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int out = mkstemps(name.data(), 3);
  if (out < 0) {
    close(in);
    error = source + ": cannot make a temporary copy in " + TemporaryDirectory() + " (" + std::strerror(errno) + ")";
    return {};
  }
  bool copied = true;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      copied = false;
      break;
    }
  }
  close(in);
  if (close(out) != 0) copied = false;
  if (!copied) {
    unlink(name.data());
    error = source + ": cannot copy it to " + TemporaryDirectory() + " (" + std::strerror(errno) + ")";
    return {};
  }
  return name.data();
}

// While dlopen maps the private copy and runs the library's constructors,
// a crash there would leave the copy behind: a crash signal removes it
// first, then goes on as it would have (the previous handler, or death).
class CopyRemovedOnCrash {
 public:
  explicit CopyRemovedOnCrash(const std::string& copy) {
    if (copy.size() >= sizeof copy_) return;
    std::memcpy(copy_, copy.c_str(), copy.size() + 1);
    struct sigaction action {};
    action.sa_handler = &RemoveCopyAndGoOn;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals) sigaction(signal, &action, &previous_[signal]);
    armed_ = true;
  }
  ~CopyRemovedOnCrash() {
    if (!armed_) return;
    for (int signal : kCrashSignals) sigaction(signal, &previous_[signal], nullptr);
    copy_[0] = '\0';
  }
  CopyRemovedOnCrash(const CopyRemovedOnCrash&) = delete;
  CopyRemovedOnCrash& operator=(const CopyRemovedOnCrash&) = delete;

 private:
  static constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

  // Only what is safe in a signal handler: the signal, blocked while it
  // runs, is raised again and arrives under the previous action as soon as
  // the handler returns.
  static void RemoveCopyAndGoOn(int signal) {
    if (copy_[0]) unlink(copy_);
    sigaction(signal, &previous_[signal], nullptr);
    raise(signal);
  }

  static inline char copy_[4096] = {};
  static inline struct sigaction previous_[NSIG] = {};
  bool armed_ = false;
};

// dlerror's text names the private copy; the user knows the file by their
// own path.
std::string InUserTerms(std::string text, const std::string& copy, const std::string& source) {
  for (size_t at = text.find(copy); at != std::string::npos; at = text.find(copy, at + source.size())) {
    text.replace(at, copy.size(), source);
  }
  return text;
}

}  // namespace

Host::Host(HostOptions options)
    : options_(std::move(options)),
      guiThread_(std::this_thread::get_id()),
      registry_([this](ErrorKind kind, const std::string& where, const std::string& message) {
        ReportError(kind, where, message);
      }),
      ledger_([this](ErrorKind kind, const std::string& where, const std::string& message) {
        ReportError(kind, where, message);
      }),
      objects_(ledger_,
               [this](ErrorKind kind, const std::string& where, const std::string& message) {
                 ReportError(kind, where, message);
               }),
      gtk_([this](ErrorKind kind, const std::string& where, const std::string& message) {
        ReportError(kind, where, message);
      }) {
  g_hosts.push_back(this);
  // Holders are the host's items (see CallbackScope), which live as long
  // as the host.
  ledger_.SetHolderNamer([](const void* holder) { return static_cast<const HostItem*>(holder)->Describe(); });
  ledger_.SetEndHook([this](HoldAccount& account) { objects_.End(account.handle); });
}

Host::~Host() {
  errors_.SetFailureHook(nullptr);
  DestroyAll();
  endedInstances_.clear();
  handler_pool::ReleaseHost(this);
  gtk_.DestroyWindow();
  objects_.Clear();
  g_hosts.erase(std::remove(g_hosts.begin(), g_hosts.end(), this), g_hosts.end());
}

Host* Host::Current() {
  if (g_loading) return g_loading;
  return g_hosts.empty() ? nullptr : g_hosts.back();
}

// ---------------------------------------------------------------------------
// Loading and resolving

bool Host::Load(const std::string& pluginPath) {
  loadError_.clear();
  const PluginFileCheck file = CheckPluginFile(pluginPath);
  if (!file.ok) {
    loadError_ = file.message;
    ReportError(ErrorKind::Load, "Load", loadError_);
    return false;
  }
  std::string error;
  const std::string copy = CopyToPrivateFile(pluginPath, error);
  if (copy.empty()) {
    loadError_ = error;
    ReportError(ErrorKind::Load, "Load", loadError_);
    return false;
  }
  void* library = nullptr;
  {
    const CopyRemovedOnCrash guard(copy);
    library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  unlink(copy.c_str());
  if (!library) {
    loadError_ = pluginPath + ": cannot be loaded: " + InUserTerms(dlerror(), copy, pluginPath);
    ReportError(ErrorKind::Load, "Load", loadError_);
    return false;
  }
  void* symbol = dlsym(library, abi::names::kPluginMain);
  if (!symbol) {
    loadError_ = pluginPath + ": exports no " + abi::names::kPluginMain + ", so it is no plug-in";
    ReportError(ErrorKind::Load, "Load", loadError_);
    return false;
  }
  // The library stays loaded: GTK may still refer to what the plug-in made.
  pluginMain_ = reinterpret_cast<abi::PluginMain>(symbol);
  pluginSegments_ = AddressMap::OfLoadedObject(symbol);
  Host* outer = g_loading;
  g_loading = this;
  pluginMain_(&Host::Resolve);
  g_loading = outer;
  return true;
}

void* Host::Resolve(const char* name) {
  Host* host = Current();
  if (!host) {
    std::fprintf(stderr, "workbench: the resolver was called with no current host\n");
    return nullptr;
  }
  if (!name) {
    host->ReportError(ErrorKind::BadArgument, "resolver", "asked for a null name");
    return nullptr;
  }
  return host->EntryPoint(name);
}

void* Host::EntryPoint(std::string_view name) {
  OnGuiThread("resolver");
  lookups_.NoteResolve(name);
  if (options_.omittedEntryPoints.count(std::string(name))) return nullptr;
  void* address = internal::EntryPointAddress(name);
  if (!address) lookups_.NoteUnknownName(name);
  return address;
}

bool Host::LoadingNow() const { return g_loading == this; }

void Host::RegisterControlDefinition(void* definition) {
  const bool fromPlugin = LoadingNow() && !pluginSegments_.empty();
  registry_.Register(definition, fromPlugin ? pluginSegments_ : AddressMap::OfProcess(), fromPlugin);
}

bool Host::GenerationUnknowable() const {
  return options_.omittedEntryPoints.count(abi::names::kRuntimeObjectIsa) > 0 ||
         options_.omittedEntryPoints.count(abi::names::kPluginObjectType) > 0 ||
         options_.omittedClasses.count(abi::names::kDesktopUIControl) > 0;
}

// The GUI thread is the one that constructed this Host.
bool Host::OnGuiThread(const char* where) {
  if (std::this_thread::get_id() == guiThread_) return true;
  ReportError(ErrorKind::WrongThread, where, "called off the GUI thread");
  return false;
}

}  // namespace workbench
