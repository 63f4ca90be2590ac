#pragma once
// The targets of the two compilers, each with the conditional symbols that
// compiler defines when it compiles for it: a unit guarded for one platform
// ({$IFDEF MSWINDOWS}, {$IF Defined(LINUX)}) reads as that compiler reads it
// there. Names follow each compiler's own: Delphi's platform names, Free
// Pascal's CPU-OS pairs.
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TCompilerTarget {
  std::string_view Name;
  /// Blank-separated symbols: those of the compiler itself, of the
  /// processor (its family, word size and byte order) and of the operating
  /// system.
  std::string_view Compiler;
  std::string_view Processor;
  std::string_view System;
};

/// Delphi's platforms, then Free Pascal's CPU-OS pairs, in the order --help
/// and the README list them.
std::span<const TCompilerTarget> CompilerTargets();

/// The target named `name`, in any letter case; none when there is none.
const TCompilerTarget* FindCompilerTarget(std::string_view name);

/// Every symbol `target` defines, in the table's order.
std::vector<std::string> TargetSymbols(const TCompilerTarget& target);

/// The names of all targets, joined by ", ".
std::string CompilerTargetNames();
