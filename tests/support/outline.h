#pragma once
// Test-only text form of a parsed unit, so that a whole parse is checked with
// one string comparison.
#include <string>

class TFile;

/// One line per unit, list heading and item, each nested level indented by
/// two blanks:
///
///   unit Shapes comment="*x"
///   uses: Foo.pas, Bar
///   constants:
///     Max "Max = 10;"
///   routines:
///     Foo routine "procedure Foo;"
///   classes:
///     class TShape(TObject)
///       fields:
///         private FCount "FCount: Integer;"
///       methods:
///         public Create constructor "constructor Create;"
///       properties:
///         public Items index="[I: Integer]" type="TItem" "property Items[I: Integer]: TItem;"
///
/// A list that is none is left out; a list that exists but holds nothing shows
/// "(empty)". Comments are shown only when not empty, with CR, LF, TAB, the
/// backslash and the double quote escaped. Whatever breaks the parser's
/// invariants shows up too: a unit-level item that is not public or whose
/// OwnerUnit is not its unit, a member with owners, a declaration text on a
/// class or unit.
std::string OutlineOf(const TFile& unit);
