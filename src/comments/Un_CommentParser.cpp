#include "comments/Un_CommentParser.h"

int TTextList::AddItem(TTextItemKind kind, std::string text, std::string target) {
  items_.push_back(TTextItem{kind, std::move(text), std::move(target)});
  return Count() - 1;
}

TTextItem TTextList::Items(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("Index out of range");
  return items_[static_cast<std::size_t>(index)];
}

// Placeholder until the comment parser lands.
std::unique_ptr<TComment> TCommentParser::ParseComment(std::string_view) { return nullptr; }
