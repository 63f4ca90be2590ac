#pragma once
// Tells what each token of a declaration text is (a keyword, a literal, a
// declared name, the item's own name, a reference, a type parameter), and
// reads a routine's heading into its parts. Works on the tokens the parser
// recorded while it built the text; nothing is lexed again.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer/pascal_words.h"
#include "model/Un_DelphiClasses.h"
#include "model/declaration.h"
#include "parser/declaration_text.h"

/// What a declaration text declares, for the words it may hold.
enum class TDeclKind : uint8_t {
  kRoutine,
  kProperty,
  /// A field or a variable: names, ":", the type, an initial value.
  kVariable,
  kConstant,
  kType,
  /// A class-like type's heading as written ("TFoo = class(TBase)").
  kClassHeading,
  /// A record's variant part: "case" [Tag ":"] Type "of" and its variants,
  /// whose labels are values and whose fields are declared names.
  kVariantPart,
};

/// What ReadDeclaration found.
struct TDeclReading {
  /// The text that was read.
  std::string_view Text;
  std::vector<TDeclSpan> Spans;
  /// THint bits, and the message of "deprecated 'message'" (HasMessage).
  uint8_t Hints = 0;
  /// A type that names another type: Name = [type] QualifiedName [<...>];
  bool TypeAlias = false;
  bool HasMessage = false;
  std::string Message;
  // Routines only.
  TRoutineKind RoutineKind = rkProcedure;
  uint8_t RoutineFlags = 0;
  uint32_t Directives = 0;
  /// A view of the declaration text that was read.
  std::string_view ResultType;
  /// Views of the text read.
  std::vector<TParameter> Parameters;

  void Clear();
};

/// Reads `text`, which declares `own_name` as `kind`; `generic_names` are
/// the type parameters in force (the declaration's own and its class's),
/// which are never references. The result type and the parameters' texts
/// view `text`, which must outlive `reading`'s use of them.
void ReadDeclaration(const TDeclText& text, TDeclKind kind, std::string_view own_name,
                     std::span<const std::string> generic_names, TDeclReading& reading);

/// Words that hold only an own name, by its place and length in the text
/// (and which text): shared by the declarations of one shape. They are made
/// in one store, which outlives the table's use.
using TOwnNameTokens = std::unordered_map<uint64_t, TDeclTokens*>;

/// The words of `reading` that the model keeps (ApplyReading's), made in
/// `texts`; taken from `shared` (and added there) when they hold only an
/// own name.
TDeclTokens* KeptTokens(const TDeclReading& reading, TTextStore& texts, bool verbatim, bool all_roles,
                        TOwnNameTokens* shared = nullptr);

/// Gives `item` what `reading` found in its declaration text: the words
/// (of its verbatim text when `verbatim`), the hints and, for a routine,
/// the parts of its heading; texts are made in `texts`. A routine's
/// FullDeclaration must hold the text read: its heading keeps places in it.
/// Of the words only the own name and the references are kept (what pages
/// link), unless `all_roles`.
/// `shared`: as for KeptTokens.
void ApplyReading(const TDeclReading& reading, TItem& item, TTextStore& texts, bool verbatim,
                  bool all_roles = false, TOwnNameTokens* shared = nullptr);

/// One declaration held as text ("procedure P(A: TFoo);"), lexed into a
/// declaration text with its tokens: for tests and tools that hold a
/// declaration, not a unit.
TDeclText LexDeclaration(std::string_view source);

/// The model's hint bit of a hint word; 0 for hwNone.
uint8_t HintBit(THintWord word);

/// How many type arguments a type name holds ("TList<K, V>": 2, "TList": 0),
/// read from its tokens.
std::size_t CountTypeArguments(const TDeclText& type_name);

/// The names a type parameter list declares ("<K, V: class; T>" declares K,
/// V and T), read from its tokens.
void AddGenericNames(const TDeclText& type_params, std::vector<std::string>& names);

/// The text of a Pascal string literal ('it''s' gives it's); control
/// characters (#13) and text outside quotes are left out.
std::string PascalStringValue(std::string_view literal);
