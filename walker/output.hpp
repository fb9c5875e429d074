// Writing the finished document to its file.
#pragma once

#include <xercesc/dom/DOM.hpp>

#include <string>

namespace quillon {

/// Writes the document, pretty-printed in UTF-8, to a temporary file in the output's
/// folder and renames it over `outputName` once it is complete. On any failure the
/// temporary file is removed, an existing output file is left as it was, and
/// std::runtime_error says what went wrong.
void writeDocument(const xercesc::DOMDocument* document, const std::string& outputName);

}  // namespace quillon
