#pragma once
// Temporary until the version unit lands.
#include <string>
#include <string_view>
inline const std::string ProgramName = "Corvane 1.0";
inline constexpr std::string_view kCreditLine = "(c) The Corvane developers";
inline constexpr std::string_view kHomePage = "https://corvane.example.org/";
