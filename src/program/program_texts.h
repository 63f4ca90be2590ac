#pragma once
// The texts that name the program: in the banner and help of the command
// line, and in the head comment and foot of every page.
#include <string>
#include <string_view>

/// The maker's credit line: in the banner and in the head comment and foot
/// of every page.
inline constexpr std::string_view kCreditLine = "(c) The Corvane developers";
/// The product's home page: in the help text and in the foot of every page.
inline constexpr std::string_view kHomePage = "https://corvane.example.org/";

/// Major and minor version, "1.0".
extern const std::string ProgramVersion;
/// "Corvane " + ProgramVersion.
extern const std::string ProgramName;
/// ProgramName + " " + kCreditLine.
extern const std::string ProgramBanner;
