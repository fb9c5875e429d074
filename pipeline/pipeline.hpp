// The whole translation of one source: lexer, parser and tree walker.
#pragma once

#include <cstddef>
#include <iostream>
#include <istream>
#include <string>
#include <string_view>

#include "language.hpp"

namespace quillon {

class DocumentReader;

/// The system identifier that a document's DOCTYPE names unless the caller names
/// another: quillon-v2.dtd for the default language, quillon-v3.dtd for Modelica 3.6.
const char* defaultDtdSystemId(Language language);

/// Lexes and parses `input`, the text of `sourcePath`, and walks the tree into the XML
/// document written to `outputName` (whose DOCTYPE names `dtdSystemId`), reading the
/// source in `language`. Prints the element count on `console` and answers it. Every
/// failure leaves as an exception: SyntaxError for lexer, parser and walker errors,
/// std::exception for others. Nothing else is shared between calls, so calls may run in
/// threads of their own. A `reader` sees the document as it is written.
std::size_t translate(std::istream& input, const std::string& sourcePath,
                      const std::string& outputName, const std::string& dtdSystemId,
                      Language language = Language::Subset, std::ostream& console = std::cout,
                      DocumentReader* reader = nullptr);

/// The same translation of the source text `source`, with the document's bytes returned
/// instead of written, and no console output.
std::string translateToText(std::string_view source, const std::string& sourcePath,
                            const std::string& dtdSystemId, Language language);

/// The same translation of `input` with the document discarded: nothing is written and
/// nothing is printed; every failure leaves as translate() lets it. Answers the element
/// count. A `reader` sees the document that is discarded, as translate() would write it.
std::size_t checkSyntax(std::istream& input, const std::string& sourcePath, Language language,
                        DocumentReader* reader = nullptr);

/// The report of the exception being handled, for the console:
/// "Parser/Lexer/Walker Exception: ..." for lexer, parser and walker errors,
/// "Exception: ..." for the standard family and "Exception: unknown error" for anything
/// else. Call it only inside a catch block.
std::string describeCurrentException();

/// The exception being handled as one line about `sourcePath`: "FILE:LINE:COLUMN: text"
/// for lexer, parser and walker errors, "FILE: out of memory" for std::bad_alloc, "FILE:
/// text" for others. Call it only inside a catch block.
std::string describeCurrentFailure(const std::string& sourcePath);

/// "FILE: could not open the file": a source that cannot be opened, as one line.
std::string cannotOpenFailure(const std::string& sourcePath);

}  // namespace quillon
