// The pipeline from a source stream to the written XML document.
#include "pipeline.hpp"

#include <antlr/ANTLRException.hpp>
#include <antlr/ASTFactory.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <exception>

#include <iostream>
#include <stdexcept>

#include "ModelicaLexer.hpp"
#include "ModelicaParser.hpp"
#include "ModelicaTreeWalker.hpp"
#include "MyAST.hpp"

namespace quillon {

namespace {

// Carries one source through lexing, parsing and walking, and puts failures into words. translate
// builds the whole tree before the walker gets the output name, so a source that fails to parse
// raises its exception before the walker starts. describeCurrentException is the counterpart for
// callers: called from their catch block, it turns what the three stages or the XML library threw
// into one line of text.
std::string xmlMessage(const XMLCh* message) {
  char* text = xercesc::XMLString::transcode(message);
  std::string result = text ? text : "";
  // The transcoded text belongs to the caller and goes back through the library's own release,
  // after the copy has been taken.
  xercesc::XMLString::release(&text);
  return result;
}

}  // namespace

void translate(std::istream& input, const std::string& sourcePath,
               const std::string& outputName, const std::string& dtdSystemId) {
  // Declared before the parser, which keeps a pointer to it, so that it is destroyed later. It
  // makes the tree's nodes as MyAST objects.
  antlr::ASTFactory factory(MyAST::TYPE_NAME, &MyAST::factory);
  ModelicaLexer lexer(input);
  lexer.setFilename(sourcePath);
  ModelicaParser parser(lexer);
  parser.setFilename(sourcePath);
  // The node types are the parser's token numbers, counted from 0, so the highest is one less than
  // their count.
  factory.setMaxNodeType(kParserTokenCount - 1);
  parser.setASTNodeFactory(&factory);

  parser.stored_definition();
  antlr::RefAST tree = parser.getAST();
  std::cout.flush();
  // A read error looks like the end of input to the lexer; never report it as success.
  if (input.bad()) throw std::runtime_error("Cannot read file " + sourcePath);

  if (!tree) {
    std::cerr << std::endl << "Parse error: <NULL> AST\n";
    return;
  }
  ModelicaTreeWalker walker;
  walker.stored_definition(tree, outputName, sourcePath, dtdSystemId);
}

std::string describeCurrentException() {
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type. Without
    // one in flight this would end the program, so call it from inside a catch block.
    throw;
  } catch (const antlr::ANTLRException& e) {
    return "Parser/Lexer/Walker Exception: " + e.toString();
  } catch (const std::exception& e) {
    // The Xerces exceptions do not derive from std::exception, so they pass this clause and need
    // their own below. The out-of-memory one has a fixed text, which spares it the transcoding.
    return std::string("Exception: ") + e.what();
  } catch (const xercesc::OutOfMemoryException&) {
    return "XML Exception: out of memory";
  } catch (const xercesc::XMLException& e) {
    return "XML Exception: " + xmlMessage(e.getMessage());
  } catch (const xercesc::DOMException& e) {
    return "XML Exception: " + xmlMessage(e.getMessage());
  } catch (...) {
    return "Exception: unknown error";
  }
}

}  // namespace quillon
