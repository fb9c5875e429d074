// libquillon: Modelica source text translated into XML documents that mirror its
// syntax, and documents printed back as Modelica text.
//
//   #include <quillon/quillon.hpp>
//   std::string document = quillon::api::translateFile("Pendulum.mo");
//   std::string text = quillon::api::printModelica(document, "Pendulum.mo.xml");
//
// Every function may run on several threads at once; nothing is shared between calls.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillon::api {

/// The language a source is read in: the fixed subset that the program reads by
/// default, or the whole of Modelica 3.6.
enum class Language { Default, Modelica36 };

/// A lexer, parser or walker error. what() is "FILE:LINE:COLUMN: message" ("line
/// LINE:COLUMN: message" without a file, "FILE: message" without a line).
class SyntaxError : public std::runtime_error {
 public:
  SyntaxError(const std::string& what, std::string file, int line, int column,
              std::string message);
  /// The source's name; empty when it has none.
  const std::string& file() const noexcept { return file_; }
  /// The line and column, both counted from 1; -1 when unknown.
  int line() const noexcept { return line_; }
  int column() const noexcept { return column_; }
  /// The message without its place.
  const std::string& message() const noexcept { return message_; }

 private:
  std::string file_;
  int line_;
  int column_;
  std::string message_;
};

/// A source or document that cannot be opened: "Could not open file: PATH".
class CannotOpen : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A document that is not well-formed or breaks the vocabulary: "NAME:LINE: message".
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A source that cannot serve a document when printing with its layout: it does not
/// translate, or it is not the source the document came from.
class SourceMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A DOCTYPE system identifier that a document cannot carry (one holding a double
/// quote or a character XML has no place for): "Invalid DTD system identifier (...): ID".
class InvalidSystemId : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// How a source is translated.
struct TranslateOptions {
  Language language = Language::Default;
  /// The system identifier that the document's DOCTYPE names; none for the language's
  /// own (defaultDtdSystemId).
  std::optional<std::string> dtdSystemId;
};

/// The system identifier of the language's DTD.
std::string defaultDtdSystemId(Language language);

/// The document of the source file at `sourcePath`, as bytes (UTF-8 XML). Throws
/// CannotOpen, SyntaxError, InvalidSystemId, and std::runtime_error for other failures.
std::string translateFile(const std::string& sourcePath, const TranslateOptions& options = {});

/// The document of the source text `source`, named `sourceName` in the document and in
/// errors. Throws SyntaxError, InvalidSystemId, and std::runtime_error for other failures.
std::string translateText(std::string_view source, const std::string& sourceName,
                          const TranslateOptions& options = {});

/// Translates the source file at `sourcePath` into the document file `outputPath` ("-"
/// for standard output), written as the program writes it: through a temporary file
/// renamed into place once complete, so that a failure leaves an existing file as it
/// was. An output that is the source itself is refused before anything is written. When
/// `console` is given, the element count is reported there as the program reports it.
/// Answers the number of elements. Throws as translateFile does.
std::size_t translateFileTo(const std::string& sourcePath, const std::string& outputPath,
                            const TranslateOptions& options = {}, std::ostream* console = nullptr);

/// Translates the source file at `sourcePath` in full and drops the document: a syntax
/// check that writes nothing. Answers the number of elements. Throws CannotOpen,
/// SyntaxError, and std::runtime_error for other failures.
std::size_t checkFile(const std::string& sourcePath, Language language = Language::Default);

/// The Modelica text of the document `document`, named `documentName` in errors. Throws
/// DocumentError, and std::runtime_error for other failures.
std::string printModelica(std::string_view document, const std::string& documentName);

/// The Modelica text of the document file at `documentPath`. Throws CannotOpen,
/// DocumentError, and std::runtime_error for other failures.
std::string printModelicaFile(const std::string& documentPath);

/// A document printed with the layout of its source.
struct SourcedText {
  std::string text;
  /// False when the source's layout could not be kept and `text` is the document
  /// printed afresh.
  bool layoutKept = true;
};

/// The Modelica text of `document` with the layout of `source`, its source text: the
/// source's bytes wherever the document is as the source's own translation, new text
/// where it differs. Throws DocumentError, SourceMismatch, and std::runtime_error.
SourcedText printWithSource(std::string_view document, const std::string& documentName,
                            std::string_view source, const std::string& sourceName);

/// The same for a document file and its source file; also throws CannotOpen.
SourcedText printFileWithSource(const std::string& documentPath, const std::string& sourcePath);

}  // namespace quillon::api
