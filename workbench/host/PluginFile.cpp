#include "host/PluginFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace workbench {
namespace {

#if defined(__aarch64__)
constexpr uint16_t kThisMachine = EM_AARCH64;
#elif defined(__x86_64__)
constexpr uint16_t kThisMachine = EM_X86_64;
#else
#error "the workbench loads plug-ins on x86-64 and AArch64 only"
#endif

const char* MachineName(uint16_t machine) {
  switch (machine) {
    case EM_AARCH64: return "AArch64";
    case EM_X86_64: return "x86-64";
    case EM_386: return "32-bit x86";
    case EM_ARM: return "32-bit ARM";
    case EM_RISCV: return "RISC-V";
    default: return nullptr;
  }
}

// How to load a library of `machine` instead: the other build of the
// tool, as this repository lays the builds out.
std::string OtherTool(uint16_t machine) {
  if (machine == EM_AARCH64) return "qemu-aarch64 build/aarch64/bin/vantrel";
  if (machine == EM_X86_64) return "build/native/bin/vantrel";
  return {};
}

PluginFileCheck Problem(const std::string& path, const std::string& what) { return {false, path + ": " + what}; }

bool ReadAt(int fd, uint64_t offset, void* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, static_cast<char*>(into) + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The largest offset the headers say the file reaches: the program and
// section header tables, and the bytes of every segment.
uint64_t DescribedSize(int fd, const Elf64_Ehdr& header, uint64_t fileSize) {
  uint64_t end = header.e_phoff + uint64_t{header.e_phnum} * header.e_phentsize;
  if (header.e_shoff) end = std::max(end, header.e_shoff + uint64_t{header.e_shnum} * header.e_shentsize);
  if (end > fileSize || header.e_phentsize != sizeof(Elf64_Phdr)) return end;
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr))) return end;
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) {
      end = std::max(end, segment.p_offset + segment.p_filesz);
    }
  }
  return end;
}

PluginFileCheck CheckHeader(const std::string& path, const std::string& command, int fd, uint64_t fileSize) {
  Elf64_Ehdr header{};
  const bool whole = fileSize >= sizeof header && ReadAt(fd, 0, &header, sizeof header);
  if (fileSize < SELFMAG || !whole || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    if (fileSize >= SELFMAG && ReadAt(fd, 0, &header, SELFMAG) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0) {
      return Problem(path, "is truncated: " + std::to_string(fileSize) + " bytes are too few for an ELF header");
    }
    return Problem(path, "is not a shared library (it does not start with an ELF header)");
  }
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
    return Problem(path, std::string("is a 32-bit or big-endian ELF file; this vantrel loads 64-bit ") +
                             ThisArchitecture() + " libraries");
  }
  if (header.e_machine != kThisMachine) {
    const char* name = MachineName(header.e_machine);
    const std::string library = name ? std::string("an ") + name + " library" :
                                       "a library for ELF machine " + std::to_string(header.e_machine);
    PluginFileCheck check = Problem(path, "is " + library + " and this vantrel runs " + ThisArchitecture() +
                                              " plug-ins");
    const std::string other = OtherTool(header.e_machine);
    if (!other.empty()) {
      check.message += "; run it with the " + std::string(name) + " build: " + other + " " +
                       (command.empty() ? "COMMAND" : command) + " " + path;
    }
    check.otherArchitecture = true;
    return check;
  }
  if (header.e_type != ET_DYN) return Problem(path, "is an ELF file but not a shared library");
  const uint64_t described = DescribedSize(fd, header, fileSize);
  if (described > fileSize) {
    return Problem(path, "is truncated: its headers describe " + std::to_string(described) + " bytes, the file has " +
                             std::to_string(fileSize));
  }
  return {true, {}};
}

}  // namespace

const char* ThisArchitecture() { return MachineName(kThisMachine); }

PluginFileCheck CheckPluginFile(const std::string& path, const std::string& command) {
  if (path.empty()) return {false, "the plug-in path is empty"};
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return Problem(path, "no such file");
    return Problem(path, std::string("cannot be looked at (") + std::strerror(errno) + ")");
  }
  if (S_ISDIR(status.st_mode)) return Problem(path, "is a directory, not a plug-in file");
  if (!S_ISREG(status.st_mode)) return Problem(path, "is not a regular file");
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Problem(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  PluginFileCheck check = CheckHeader(path, command, fd, static_cast<uint64_t>(status.st_size));
  close(fd);
  return check;
}

}  // namespace workbench
