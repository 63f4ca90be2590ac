#pragma once
// Where the routines of a unit have their bodies: the headings of the
// implementation section, read from the scanned source (lexer/source_scan).
// Both branches of a conditional count, and include files are not
// followed: a heading found is where a reader of the file finds the body.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer/source_scan.h"
#include "model/Un_DelphiClasses.h"

/// One routine heading of the implementation section that has a body.
struct TRoutineBody {
  /// The name as written, split at its dots, type parameters left out
  /// ("TList<T>.Add" gives TList, Add).
  std::vector<std::string_view> Name;
  /// The type of each parameter as written, one per name of a group,
  /// white space made single blanks; empty for an untyped one.
  std::vector<std::string> ParamTypes;
  /// Whether the heading writes a parameter list at all (an overloaded
  /// routine must; others may leave it out).
  bool HasParamList = false;
  /// The line of the heading's first word, from 1.
  uint32_t Line = 0;
};

/// The outermost routine headings of the implementation section of
/// `text`, whose tokens are `tokens`, in text order; those declared
/// forward or external, which have no body there, and routines nested in
/// others are left out. Views point into `text`.
std::vector<TRoutineBody> FindRoutineBodies(std::string_view text, const std::vector<TSourceToken>& tokens);

/// A parameter type as FindRoutineBodies keeps it, for comparing with a
/// declaration's: runs of white space as one blank, none beside
/// punctuation, and none at the ends.
std::string NormalizedType(std::string_view type);

/// The line of the body of each routine and method of `unit` that
/// `bodies` (found in the unit's own file) holds: a heading names a
/// routine of the unit or a method of one of its classes; among overloads
/// the one of the same parameter types, and a heading without a parameter
/// list the first not yet matched. A routine gets the first body that
/// matches it.
std::unordered_map<const TMethod*, uint32_t> MatchRoutineBodies(const TFile& unit,
                                                                 const std::vector<TRoutineBody>& bodies);
