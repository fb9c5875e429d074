// A reader of a document while it is made: it sees each top-level piece before the piece
// is released, so that it can keep what it needs of a document that is never held whole.
#pragma once

#include <string>

#include "xml_document.hpp"

namespace quillon {

class DocumentReader {
 public:
  virtual ~DocumentReader() = default;
  /// The frame, once, before any definition: the "quillon" element with its attributes.
  virtual void frame(const XmlDocument& document, const XmlElement* quillon) = 0;
  /// One top-level "definition" element with all its descendants, as it is written.
  virtual void definition(const XmlDocument& document, const XmlElement* definition) = 0;
  /// What the reader keeps of the document, as bytes that may travel between processes.
  virtual std::string digest() = 0;
};

}  // namespace quillon
