#include "program/program_texts.h"

#if !defined(CORVANE_VERSION_MAJOR) || !defined(CORVANE_VERSION_MINOR)
#error "The build must pass CORVANE_VERSION_MAJOR and _MINOR."
#endif

// The build passes the project's version in: it lives in one place.
const std::string ProgramVersion =
    std::to_string(CORVANE_VERSION_MAJOR) + "." + std::to_string(CORVANE_VERSION_MINOR);
const std::string ProgramName = "Corvane " + ProgramVersion;
const std::string ProgramBanner = ProgramName + " " + std::string(kCreditLine);
