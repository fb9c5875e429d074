// The syntax tree node: the runtime's CommonAST plus the source position of its token.
#pragma once

#include <antlr/CommonAST.hpp>

#include <string>

namespace quillon {

/// A syntax tree node with a line and a column. Imaginary nodes hold 0 in both and
/// report the position of their first child instead.
class MyAST : public antlr::CommonAST {
 public:
  MyAST() = default;
  ~MyAST() override;

  /// Type and text from the token, then the token's line and column.
  void initialize(antlr::RefToken token) override;
  /// Type and text as given; line and column 0 ("not known").
  void initialize(int type, const std::string& nodeText) override;
  /// Copies type, text and position of another node (the runtime's dup).
  void initialize(antlr::RefAST node) override;

  /// The node's line, or its first child's when the node's own line is 0.
  virtual int getLine() const;
  /// The node's column, or its first child's when the node's own column is 0.
  virtual int getColumn() const;

  const char* typeName() const override { return TYPE_NAME; }
  antlr::RefAST clone() const override;

  /// Creates an empty node; registered with the node factory under TYPE_NAME.
  static antlr::RefAST factory();
  static const char* const TYPE_NAME;

 private:
  int line_ = 0;
  int column_ = 0;
};

/// The syntax tree node behind a runtime handle, or null.
inline MyAST* asMyAST(antlr::RefAST node) { return static_cast<MyAST*>(node.get()); }

}  // namespace quillon
