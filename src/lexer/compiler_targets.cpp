#include "lexer/compiler_targets.h"

#include <array>

#include "platform/text.h"

namespace {

// Delphi 11 (compiler version 35, the version symbols' default): the
// predefined conditionals Embarcadero documents for its platforms. Only
// the symbols that choose code for a platform: the compiler, the
// processor with its word size, the operating system, and how code is
// made there (ASSEMBLER on Windows, PIC and ELF elsewhere).
constexpr std::string_view kDelphi = "DCC NATIVECODE UNICODE VER350";
constexpr std::string_view kDelphiX86 = "CPUX86 CPU386 CPU32BITS ASSEMBLER";
constexpr std::string_view kDelphiX64 = "CPUX64 CPU64BITS";
constexpr std::string_view kDelphiArm32 = "CPUARM CPUARM32 CPU32BITS";
constexpr std::string_view kDelphiArm64 = "CPUARM CPUARM64 CPU64BITS";
constexpr std::string_view kMacOS = "MACOS MACOS64 OSX OSX64 POSIX POSIX64 PIC";

// Free Pascal 3.2.2 (the version symbols' default): what `fpc -P<cpu>
// -T<os> -va` reports as defined, and the compiler's own tables for the
// targets it cannot run here (def_cpu_macros in options.pas, the target
// records of systems/i_*.pas). Left out, as for Delphi, the symbols of the
// compiler's inner features (FPC_HAS_..., the exact CPU and FPU models) and
// of the kind of program (CONSOLE).
constexpr std::string_view kFpc = "FPC VER3 VER3_2 VER3_2_2";
constexpr std::string_view kI386 = "CPUI386 CPU386 CPU86 CPU87 CPUX86 CPU32 CPUINT32 ENDIAN_LITTLE FPC_LITTLE_ENDIAN";
constexpr std::string_view kX8664 = "CPUX86_64 CPUAMD64 CPUX64 CPU64 CPUINT64 ENDIAN_LITTLE FPC_LITTLE_ENDIAN";
constexpr std::string_view kAArch64 = "CPUAARCH64 CPU64 CPUINT64 ENDIAN_LITTLE FPC_LITTLE_ENDIAN";
constexpr std::string_view kArm = "CPUARM CPU32 CPUINT32 ENDIAN_LITTLE FPC_LITTLE_ENDIAN";
constexpr std::string_view kLinux = "LINUX UNIX HASUNIX";
constexpr std::string_view kDarwin = "DARWIN UNIX BSD HASUNIX";

constexpr std::array kTargets = {
    TCompilerTarget{"Win32", kDelphi, kDelphiX86, "MSWINDOWS WIN32"},
    TCompilerTarget{"Win64", kDelphi, "CPUX64 CPU64BITS ASSEMBLER", "MSWINDOWS WIN64"},
    TCompilerTarget{"Linux64", kDelphi, kDelphiX64, "LINUX LINUX64 POSIX POSIX64 PIC ELF"},
    TCompilerTarget{"OSX64", kDelphi, kDelphiX64, kMacOS},
    TCompilerTarget{"OSXARM64", kDelphi, kDelphiArm64, kMacOS},
    TCompilerTarget{"Android", kDelphi, kDelphiArm32, "ANDROID ANDROID32 POSIX POSIX32 PIC"},
    TCompilerTarget{"Android64", kDelphi, kDelphiArm64, "ANDROID ANDROID64 POSIX POSIX64 PIC"},
    TCompilerTarget{"iOSDevice64", kDelphi, kDelphiArm64, "IOS IOS64 MACOS MACOS64 POSIX POSIX64 PIC"},
    TCompilerTarget{"i386-linux", kFpc, kI386, kLinux},
    TCompilerTarget{"x86_64-linux", kFpc, kX8664, kLinux},
    TCompilerTarget{"aarch64-linux", kFpc, kAArch64, kLinux},
    TCompilerTarget{"i386-win32", kFpc, kI386, "WIN32 MSWINDOWS WINDOWS"},
    TCompilerTarget{"x86_64-win64", kFpc, kX8664, "WIN64 MSWINDOWS WINDOWS"},
    TCompilerTarget{"x86_64-darwin", kFpc, kX8664, kDarwin},
    TCompilerTarget{"aarch64-darwin", kFpc, kAArch64, kDarwin},
    TCompilerTarget{"x86_64-freebsd", kFpc, kX8664, "FREEBSD UNIX BSD HASUNIX"},
    TCompilerTarget{"arm-android", kFpc, kArm, "ANDROID UNIX HASUNIX CPUARMEL"},
    TCompilerTarget{"aarch64-android", kFpc, kAArch64, "ANDROID UNIX HASUNIX"},
    TCompilerTarget{"x86_64-android", kFpc, kX8664, "ANDROID UNIX HASUNIX"},
};

void AppendWords(std::vector<std::string>& words, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::span<const TCompilerTarget> CompilerTargets() { return kTargets; }

const TCompilerTarget* FindCompilerTarget(std::string_view name) {
  for (const TCompilerTarget& target : kTargets) {
    if (platform::SameName(target.Name, name)) return &target;
  }
  return nullptr;
}

std::vector<std::string> TargetSymbols(const TCompilerTarget& target) {
  std::vector<std::string> symbols;
  for (std::string_view part : {target.Compiler, target.Processor, target.System}) AppendWords(symbols, part);
  return symbols;
}

std::string CompilerTargetNames() {
  std::string names;
  for (const TCompilerTarget& target : kTargets) {
    if (!names.empty()) names += ", ";
    names += target.Name;
  }
  return names;
}
