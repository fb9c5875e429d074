// quillon --to-modelica as a user runs it: the command line, where the text goes, and
// documents that cannot be printed, each reported as FILE:LINE: message with status 1
// and no output file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "run_support.hpp"

namespace quillon::test {
namespace {

// One row of a table of refused documents. The content is written to doc.xml unchanged, and the
// message starts with the line number, as in "5: <add> lacks a right operand"; expectRejected puts
// the file name in front and the newline behind.
struct BadDocument {
  std::string content;
  std::string message;  // what follows "doc.xml:"
};

// Base of the tests here. Its helper takes tables of rows, so a new kind of bad document needs a
// row and no new test.
class ToModelica : public ProgramRun {
 protected:
  // Each document fails with its message, status 1, no text and the output left as it was.
  void expectRejected(const std::vector<BadDocument>& cases) {
    // The rows share one folder, so both files are written afresh for each row and no row depends
    // on how the one before it ended.
    for (const BadDocument& row : cases) {
      SCOPED_TRACE(row.content);
      writeFile(path("doc.xml"), row.content);
      // The known content makes an untouched file distinguishable from one that was emptied,
      // rewritten or removed; without a file here the test could only notice a new one.
      writeFile(path("out.mo"), "kept");
      RunResult run = quillon("--to-modelica -o out.mo doc.xml");
      EXPECT_EQ(run.status, 1);
      // The whole of standard error is compared, so a second message after the first also fails
      // the row.
      EXPECT_EQ(run.err, "doc.xml:" + row.message + "\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(readFile(path("out.mo")), "kept") << "a failed run leaves the output as it was";
      // Names found beyond these two would be leftovers of the run, such as a temporary file that
      // was not removed after the failure.
      EXPECT_TRUE(strayFiles({"doc.xml", "out.mo"}).empty());
    }
  }
};

// A document whose first line inside "quillon" is line 4.
std::string document(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<modelica>\n<quillon file=\"a.mo\">\n" + body +
         "\n</quillon>\n</modelica>\n";
}

// A model M holding `body` from line 5 on.
std::string model(const std::string& body) {
  return document("<definition ident=\"M\" restriction=\"model\" sline=\"1\" scolumn=\"1\">\n" +
                  body + "\n</definition>");
}

std::string equation(const std::string& right) {
  return model("<equation sline=\"1\" scolumn=\"1\"><equ_equal sline=\"1\" scolumn=\"1\">"
               "<component_reference ident=\"x\" sline=\"1\" scolumn=\"1\"/>" +
               right + "</equ_equal></equation>");
}

// `document` with a DOCTYPE naming `dtd`, on the line of the XML declaration, so that
// the lines stay as they are.
std::string naming(const std::string& dtd, const std::string& document) {
  return "<?xml version=\"1.0\"?><!DOCTYPE modelica SYSTEM \"https://quillon.example/dtd/" +
         dtd + "\">" + document.substr(document.find('\n'));
}

// Wraps a finished document, so it goes outermost: version3(model(...)), not model(version3(...)),
// which would put a second XML declaration inside the body.
std::string version3(const std::string& document) {
  return naming("quillon-v3.dtd", document);
}

std::string statement(const std::string& form) {
  return model("<algorithm>" + form + "</algorithm>");
}

// A round trip: the source becomes a.mo.xml, and that document is printed first to standard output
// and then to a file, with the same text expected both times.
TEST_F(ToModelica, PrintsToStandardOutputOrThroughATemporaryFileToO) {
  writeFile(path("a.mo"), "model M\n  Real x = 1 \"the x\";\nequation\n  der(x) = -x;\nend M;\n");
  // Without -o the document lands beside the source as a.mo.xml. The runs below read it, so a
  // failure here ends the test at once.
  ASSERT_EQ(quillon("a.mo").status, 0);
  // The same text as the source above, which is already in the printer's own layout; a source
  // spaced differently would not come back unchanged this way.
  const std::string text =
      "model M\n  Real x = 1 \"the x\";\nequation\n  der(x) = -x;\nend M;\n";
  RunResult printed = quillon("--to-modelica a.mo.xml");
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.out, text);
  EXPECT_EQ(printed.err, "");
  // The short option with its value apart and attached, and the long one with an equals sign and
  // with a blank, must all name the same output.
  for (const char* option : {"-o out.mo", "-oout.mo", "--output=out.mo", "--output out.mo"}) {
    SCOPED_TRACE(option);
    RunResult written = quillon(std::string("--to-modelica ") + option + " a.mo.xml");
    EXPECT_EQ(written.status, 0);
    // Joining the two streams checks with one comparison that both are empty.
    EXPECT_EQ(written.out + written.err, "");
    EXPECT_EQ(readFile(path("out.mo")), text);
    EXPECT_TRUE(strayFiles({"a.mo", "a.mo.xml", "out.mo"}).empty());
  }
}

TEST_F(ToModelica, BadDocumentsEndWithFileLineAndNoOutput) {
  const std::string billionLaughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE modelica [\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">\n]>\n"
      "<modelica>&c;</modelica>\n";
  const std::string externalEntity =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE modelica [\n\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n"
      "<modelica>&x;</modelica>\n";
  // With an external DTD named but not read, XML lets a parser pass over a reference to an
  // undeclared entity instead of failing. The refusal therefore has to come from the program's own
  // check, which names the reference.
  const std::string undeclaredReference =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE modelica SYSTEM \"quillon-v2.dtd\">\n<modelica>\n"
      "<quillon file=\"a.mo\">&x;</quillon>\n</modelica>\n";
  // An unknown element and a known one in the wrong place give different messages, as klass and
  // equation show. The character references in the string literals are decoded before the check,
  // so the messages show the bare quote and carriage return; a carriage return typed directly
  // would be normalised by the XML parser and not reach the check.
  expectRejected({
      {"", "1: Document is empty"},
      {"<modelica>\n<quillon file=\"a\">\n</modelica>\n",
       "3: Opening and ending tag mismatch: quillon line 2 and modelica"},
      {billionLaughs, "3: entity declarations are not accepted"},
      {externalEntity, "4: entity declarations are not accepted"},
      {undeclaredReference, "4: entity references are not accepted (&x;)"},
      {"<?xml version=\"1.0\"?>\n<html/>\n", "2: unknown element <html>"},
      {document("<klass/>"), "4: unknown element <klass>"},
      {document("<equation sline=\"1\" scolumn=\"1\"/>"),
       "4: <equation> is not allowed in <quillon>"},
      {"<modelica>\n<quillon/>\n</modelica>", "2: <quillon> lacks the attribute file"},
      {model("<component ident=\"x\" visibility=\"public\" sline=\"1\" scolumn=\"1\"/>"),
       "5: <component> lacks the attribute type"},
      {model("<component ident=\"x;y\" type=\"Real\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute ident of <component> is not a name: \"x;y\""},
      {model("<component ident=\"end\" type=\"Real\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute ident of <component> is not a name: \"end\""},
      {model("<component ident=\"x\" type=\"Real\" flow=\"false\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute flow of <component> is \"false\", expected one of: true"},
      {document("<definition ident=\"M\" restriction=\"widget\" sline=\"1\" scolumn=\"1\">"
                "\n<string_comment/></definition>"),
       "4: the attribute restriction of <definition> is \"widget\", expected one of: class, "
       "model, record, block, connector, type, package, function"},
      {document("<definition ident=\"M\" restriction=\"model\" sline=\"1\" scolumn=\"1\"/>"),
       "4: <definition> is empty"},
      {"<?xml version=\"1.0\"?>\n<modelica version=\"4\">\n<quillon file=\"a.mo\"/>\n</modelica>",
       "2: unknown version \"4\" of <modelica>"},
      {model("hello"), "5: text is not allowed inside <definition>"},
      {model("<component ident=\"x\" type=\"Real\" sline=\"1\" scolumn=\"1\"/>\n"
             "<constrain><extends type=\"B\" sline=\"1\" scolumn=\"1\"/></constrain>"),
       "6: <constrain> must follow a replaceable <component> or end a replaceable "
       "<definition>"},
      {model("<component ident=\"x\" type=\"Real\" sline=\"1\" scolumn=\"1\"/>\n"
             "<constrain><extends type=\"B\" sline=\"1\" scolumn=\"1\"/></constrain>\n"
             "<component ident=\"y\" type=\"Real\" sline=\"1\" scolumn=\"1\"/>"),
       "6: <constrain> must follow a replaceable <component>"},
      {equation(""), "5: <equ_equal> lacks the right side"},
      {equation("<component_reference ident=\"a.\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute ident of <component_reference> is not a name: \"a.\""},
      {model("<component ident=\"unsigned_real\" type=\"Real\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute ident of <component> is not a name: \"unsigned_real\""},
      {equation("<integer_literal value=\"1x\" sline=\"1\" scolumn=\"1\"/>"),
       "5: <integer_literal> holds \"1x\""},
      {equation("<real_literal value=\"3\" sline=\"1\" scolumn=\"1\"/>"),
       "5: <real_literal> holds \"3\""},
      {equation("<string_literal value=\"a&quot;b\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute value of <string_literal> is not the text of a string: \"a\"b\""},
      {equation("<string_literal value=\"a\\\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute value of <string_literal> is not the text of a string: \"a\\\""},
      {equation("<string_literal value=\"a&#13;b\" sline=\"1\" scolumn=\"1\"/>"),
       "5: the attribute value of <string_literal> is not the text of a string: \"a\rb\""},
      {equation("<add operation=\"binary\" sline=\"1\" scolumn=\"1\">"
                "<component_reference ident=\"a\" sline=\"1\" scolumn=\"1\"/></add>"),
       "5: <add> lacks a right operand"},
      {equation("<add sline=\"1\" scolumn=\"1\"><colon sline=\"1\" scolumn=\"1\"/></add>"),
       "5: <add> lacks the attribute operation"},
      {equation("<not sline=\"1\" scolumn=\"1\"><colon sline=\"1\" scolumn=\"1\"/></not>"),
       "5: <colon> is not allowed in an expression"},
  });
}

// What quillon-v3.dtd adds is still checked: its values, names and forms.
TEST_F(ToModelica, DocumentsOfVersion3AreCheckedToo) {
  // A complete call without arguments. It carries no sline or scolumn, and the row that uses it
  // expects a message about the output list, so missing positions must not be reported instead.
  const std::string call = "<call><component_reference ident=\"f\"/><function_arguments/></call>";
  auto argument = [](const std::string& text) {
    return version3(model("<component ident=\"a\" type=\"A\"><modification_arguments>" + text +
                          "</modification_arguments></component>"));
  };
  // The row supplies all attributes, ident and type included, so it can spoil either one or add a
  // conflicting one.
  auto component = [](const std::string& attributes) {
    return version3(model("<component " + attributes + "/>"));
  };
  // A malformed name and a dotted name in the wrong place are told apart: "A.B." is "not a name",
  // while "a.b" is a good name but "not one identifier". In the quoted name the tab is written as
  // a character reference, because XML turns a tab typed directly in an attribute into a blank.
  expectRejected({
      {component("ident=\"x\" type=\"Real\" innerouter=\"both\""),
       "5: the attribute innerouter of <component> is \"both\", expected one of: inner, "
       "outer, inner_outer"},
      {component("ident=\"'a&#9;b'\" type=\"Real\""),
       "5: the attribute ident of <component> is not a name: \"'a\tb'\""},
      {component("ident=\"'a\\q'\" type=\"Real\""),
       "5: the attribute ident of <component> is not a name: \"'a\\q'\""},
      {component("ident=\"'ab\" type=\"Real\""),
       "5: the attribute ident of <component> is not a name: \"'ab\""},
      {component("ident=\"'a'b\" type=\"Real\""),
       "5: the attribute ident of <component> is not a name: \"'a'b\""},
      {component("ident=\".x\" type=\"Real\""),
       "5: the attribute ident of <component> is not a name: \".x\""},
      {component("ident=\"x\" type=\"A.B.\""),
       "5: the attribute type of <component> is not a name: \"A.B.\""},
      {component("ident=\"x\" type=\"A.'b'.end\""),
       "5: the attribute type of <component> is not a name: \"A.'b'.end\""},
      {component("ident=\"x\" type=\"Real\" flow=\"true\" stream=\"true\""),
       "5: <component> is flow or stream, not both"},
      {component("ident=\"x\" type=\"Real\" colour=\"red\""),
       "5: unknown attribute colour of <component>"},
      {version3(equation("<elementwise_mul><integer_literal value=\"1\"/></elementwise_mul>")),
       "5: <elementwise_mul> lacks a right operand"},
      // The range of an element's text only where it has a position.
      {version3(statement("<alg_call eline=\"1\" ecolumn=\"4\"><component_reference "
                          "ident=\"f\"/><function_arguments/></alg_call>")),
       "5: unknown attribute eline of <alg_call>"},
      {version3(equation("<component_reference ident=\"a\"><component_reference ident=\".b\"/>"
                         "</component_reference>")),
       "5: the attribute ident of <component_reference> is not a name: \".b\""},
      {version3(equation("<call><component_reference ident=\"f\"/><function_arguments>"
                         "<integer_literal value=\"1\"/><integer_literal value=\"2\"/>"
                         "<for_indices><for_index ident=\"i\"/></for_indices>"
                         "</function_arguments></call>")),
       "5: <for_indices> follows exactly one expression"},
      {version3(document("<definition ident=\"M\" restriction=\"model\" pure=\"true\">"
                         "<string_comment><string_literal value=\"c\"/></string_comment>"
                         "</definition>")),
       "4: the attribute pure of <definition> does not go with restriction=\"model\""},
      {version3(document("<definition ident=\"f\" restriction=\"function\" pure=\"true\" "
                         "impure=\"true\"><string_comment><string_literal value=\"c\"/>"
                         "</string_comment></definition>")),
       "4: <definition> is pure or impure, not both"},
      {argument("<inheritance_modification ident=\"x\"/>"),
       "5: unexpected <inheritance_modification> in <modification_arguments>"},
      {version3(model("<extends type=\"P\"><inheritance_modification ident=\"x\"><equ_connect>"
                      "<component_reference ident=\"a\"/><component_reference ident=\"b\"/>"
                      "</equ_connect></inheritance_modification></extends>")),
       "5: <inheritance_modification> holds an ident or a connection, not both"},
      {argument("<element_redeclaration><component ident=\"b\" type=\"B\"><condition_attribute>"
                "<component_reference ident=\"c\"/></condition_attribute></component>"
                "</element_redeclaration>"),
       "5: a redeclared <component> has no condition"},
      {argument("<element_modification><component_reference ident=\"x\"/><modification_equals>"
                "<component_reference ident=\"break\"/></modification_equals>"
                "</element_modification>"),
       "5: a reference named break reads back as <break> here"},
      {argument("<element_replaceable each=\"true\"/>"),
       "5: <element_replaceable> lacks a <definition> or <component>"},
      {version3(statement("<alg_assign><output_expression_list><component_reference ident=\"y\"/>"
                          "</output_expression_list>" + call + "</alg_assign>")),
       "5: <output_expression_list> holds one item and no comma"},
      // Where Modelica has one identifier, a dotted name is refused.
      {component("ident=\"a.b\" type=\"Real\""),
       "5: the attribute ident of <component> is not one identifier: \"a.b\""},
      {component("ident=\"'a'.b\" type=\"Real\""),
       "5: the attribute ident of <component> is not one identifier: \"'a'.b\""},
      {argument("<element_redeclaration><component ident=\"b.c\" type=\"B\"/>"
                "</element_redeclaration>"),
       "5: the attribute ident of <component> is not one identifier: \"b.c\""},
      {version3(model("<definition ident=\"N.P\" restriction=\"model\"><component ident=\"x\" "
                      "type=\"Real\"/></definition>")),
       "5: the attribute ident of <definition> is not one identifier: \"N.P\""},
      {version3(model("<definition ident=\"E\" restriction=\"type\"><enumeration>"
                      "<enumeration_literal ident=\"a.b\"/></enumeration></definition>")),
       "5: the attribute ident of <enumeration_literal> is not one identifier: \"a.b\""},
      {version3(model("<import visibility=\"public\"><named_import ident=\"a.b\" name=\"P.Q\"/>"
                      "</import>")),
       "5: the attribute ident of <named_import> is not one identifier: \"a.b\""},
      {version3(model("<import visibility=\"public\"><multiple_import name=\"P\"><import_item "
                      "ident=\"a\"/><import_item ident=\"a.b\"/></multiple_import></import>")),
       "5: the attribute ident of <import_item> is not one identifier: \"a.b\""},
      {version3(model("<definition ident=\"d\" restriction=\"function\"><der_class_specifier "
                      "type=\"f\"><der_ident ident=\"a.b\"/></der_class_specifier></definition>")),
       "5: the attribute ident of <der_ident> is not one identifier: \"a.b\""},
      {version3(model("<external ident=\"a.b\"/>")),
       "5: the attribute ident of <external> is not one identifier: \"a.b\""},
      {version3(model("<extends type=\"B\"><inheritance_modification ident=\"a.b\"/>"
                      "</extends>")),
       "5: the attribute ident of <inheritance_modification> is not one identifier: \"a.b\""},
      {version3(model("<equation><equ_for><for_indices><for_index ident=\"a.b\"/></for_indices>"
                      "</equ_for></equation>")),
       "5: the attribute ident of <for_index> is not one identifier: \"a.b\""},
      {version3(equation("<call><component_reference ident=\"f\"/><function_arguments>"
                         "<named_argument ident=\"a.b\"><integer_literal value=\"1\"/>"
                         "</named_argument></function_arguments></call>")),
       "5: the attribute ident of <named_argument> is not one identifier: \"a.b\""},
      {version3(model("<annotation inside=\"class\"/><component ident=\"x\" type=\"Real\"/>")),
       "5: unexpected <component> in <definition>"},
      {version3(model("<extends type=\"P\"><annotation inside=\"class\"/></extends>")),
       "5: the annotation of <extends> has inside=\"extends\""},
  });
}

// A document that names quillon-v2.dtd, names no DTD or another one has none of what
// quillon-v3.dtd adds.
TEST_F(ToModelica, DocumentsOfVersion2HaveNoneOfVersion3) {
  // Used below as the right side of an assignment whose output list starts with a comma, so the
  // call itself is in order and the omitted output is what gets reported.
  const std::string call = "<call><component_reference ident=\"f\"/><function_arguments/></call>";
  // Both operands are present, so the version is the only thing wrong with this element. The row
  // in the version 3 test leaves one out to reach the operand check instead.
  const std::string elementwise =
      "<elementwise_mul><integer_literal value=\"1\"/><integer_literal value=\"2\"/>"
      "</elementwise_mul>";
  // The ending shared by the rows whose construct is recognised but belongs to version 3. Quoted
  // names, a leading dot in a type and the literal .5 do not get it: in version 2 they are
  // reported as plain malformed values.
  const std::string needs = " needs a document of quillon-v3.dtd";
  // The first three rows hold the same equation with no DTD, with quillon-v2.dtd and with
  // quillon-v3.dtd.old. The last one shows that the name must match to its end; a test for the
  // beginning alone would accept it.
  expectRejected({
      {equation(elementwise), "5: <elementwise_mul>" + needs},
      {naming("quillon-v2.dtd", equation(elementwise)), "5: <elementwise_mul>" + needs},
      {naming("quillon-v3.dtd.old", equation(elementwise)), "5: <elementwise_mul>" + needs},
      {model("<component ident=\"x\" type=\"Real\" stream=\"true\"/>"),
       "5: the attribute stream of <component>" + needs},
      {model("<component ident=\"x\" type=\"Real\" innerouter=\"inner_outer\"/>"),
       "5: innerouter=\"inner_outer\" of <component>" + needs},
      {model("<annotation inside=\"class\"/>"), "5: inside=\"class\" of <annotation>" + needs},
      {model("<component ident=\"x\" type=\"Real\" eline=\"1\" ecolumn=\"6\"/>"),
       "5: the attribute eline of <component>" + needs},
      {model("<component ident=\"x\" type=\"Real\" bline=\"1\" bcolumn=\"1\"/>"),
       "5: the attribute bline of <component>" + needs},
      {model("<component ident=\"'x'\" type=\"Real\"/>"),
       "5: the attribute ident of <component> is not a name: \"'x'\""},
      {model("<component ident=\"boundary\" type=\"Real\"/>"),
       "5: the attribute ident of <component> is not a name: \"boundary\""},
      {model("<component ident=\"x\" type=\".Real\"/>"),
       "5: the attribute type of <component> is not a name: \".Real\""},
      {equation("<real_literal value=\".5\"/>"), "5: <real_literal> holds \".5\""},
      {model("<definition ident=\"E\" restriction=\"type\"><enumeration/></definition>"),
       "5: <enumeration> lacks <enumeration_literal>"},
      {model("<definition ident=\"E\" restriction=\"type\"><enumeration><colon/></enumeration>"
             "</definition>"),
       "5: enumeration(:)" + needs},
      {equation("<call><component_reference ident=\"sum\"/><function_arguments>"
                "<component_reference ident=\"i\"/><for_indices><for_index ident=\"i\"/>"
                "</for_indices></function_arguments></call>"),
       "5: an iterator in <function_arguments>" + needs},
      {statement("<alg_assign><output_expression_list><comma/><component_reference ident=\"y\"/>"
                 "</output_expression_list>" + call + "</alg_assign>"),
       "5: an omitted output in <output_expression_list>" + needs},
      {equation("<comma/>"), "5: the output list (,) (<comma> as an expression)" + needs},
      {model("<equation><equ_call><component_reference ident=\"f\"/><function_arguments/>"
             "</equ_call></equation>"),
       "5: <equ_call> lacks the attribute ident"},
  });
}

// `open` `count` times, then `inner`, then `close` as many times.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int count) {
  // Both loops run the same number of times, so the tags stay balanced at any depth; a count of 0
  // gives just the inner text. Building it in a loop keeps this helper itself free of recursion at
  // 100000 levels.
  std::string text;
  for (int i = 0; i < count; ++i) text += open;
  text += inner;
  for (int i = 0; i < count; ++i) text += close;
  return text;
}

// The depth is kept while the document is read, before any check or printing recurses,
// and the checks walk to the bottom of the deepest document that is read and back.
TEST_F(ToModelica, DeepDocumentsAreRefusedWithoutACrash) {
  // The innermost operand is an element too and takes a level of its own, which the counts below
  // have to include.
  const std::string one = "<integer_literal value=\"1\"/>";
  // Five elements hold the signs of the equation's right side: with 4994 signs, what
  // stands inside them is the 5000th element.
  auto signs = [&](int count, const std::string& inner) {
    // The five outer elements are modelica, quillon, definition, equation and equ_equal. With 4994
    // signs the inner element is at 5 + 4994 + 1 = 5000; with 4995 it is at 5001.
    return equation(nested("<sub operation=\"unary\">", inner, "</sub>", count));
  };
  // The limit is inclusive: level 5000 is still read and level 5001 is refused. The text starts
  // with the colon, so a row puts only its line number in front.
  const std::string tooDeep = ": elements nested deeper than 5000 levels";
  expectRejected({
      {"<modelica>" + nested("<a>", "", "</a>", 100000) + "</modelica>", "1" + tooDeep},
      {signs(20000, one), "5" + tooDeep},
      {signs(4995, one), "5" + tooDeep},
      {signs(4994, "<bogus/>"), "5: unknown element <bogus>"},
      {model("<equation><equ_equal><component_reference ident=\"x\"/>" +
             nested("<sub operation=\"unary\">", one, "</sub>", 4994) +
             "</equ_equal></equation>\n<bogus/>"),
       "6: unknown element <bogus>"},
      {naming("quillon-v2.dtd", signs(4994, "<integer_literal value=\"1\">&x;</integer_literal>")),
       "5: entity references are not accepted (&x;)"},
  });
  // The deepest accepted document must also print, not just pass the checks, so this run expects
  // success and looks at the text.
  writeFile(path("doc.xml"), signs(4994, one));
  RunResult deepest = quillon("--to-modelica doc.xml");
  EXPECT_EQ(deepest.status, 0) << deepest.err;
  // The 4994 signs give 4993 pairs of parentheses: the innermost sign stands directly before its
  // literal as -1, and each sign around it needs parentheses, since Modelica allows no two signs
  // in a row.
  EXPECT_EQ(deepest.out,
            "model M\nequation\n  x = " + nested("-(", "-1", ")", 4993) + ";\nend M;\n");
}

// The two statuses differ on purpose of the caller: 1 stands for an input that is not a usable
// document, 2 for a file that cannot be opened.
TEST_F(ToModelica, AFolderOrAMissingFileIsNoDocument) {
  // If the folder were not created, the first run would report a missing file instead, so the test
  // stops here on failure.
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  RunResult folder = quillon("--to-modelica -o out.mo sub");
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "sub:1: is a folder, not a document\n");
  RunResult missing = quillon("--to-modelica -o out.mo missing.xml");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "Could not open file: missing.xml\n");
  // Both runs were given -o out.mo, so this also shows that neither created the output.
  EXPECT_TRUE(strayFiles({"sub"}).empty());
}

// Both options succeed without an input file. The help text is searched for the option names only,
// so its wording can change freely.
TEST_F(ToModelica, HelpAndVersion) {
  RunResult help = quillon("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* documented : {"--to-modelica", "-o FILE", "--help", "--version", "\"--\""})
    EXPECT_NE(help.out.find(documented), std::string::npos) << documented;
  RunResult version = quillon("--version");
  EXPECT_EQ(version.status, 0);
  // A result of 0 from rfind with start position 0 means that the text begins with the prefix; the
  // version number after it is left open.
  EXPECT_EQ(version.out.rfind("quillon ", 0), 0u) << version.out;
}

// The message is only the part between "quillon: " and the usage hint; the loop adds both.
struct BadCommandLine {
  const char* arguments;
  const char* message;
};

// None of the files named in the rows is created here, so a row passes only if the arguments are
// judged before any file is opened; otherwise a message about a missing file would come first.
TEST_F(ToModelica, CommandLineErrorsGiveAUsageHint) {
  // The message lists the whole group of options whichever one was given, so the rows for --jobs
  // and --time-limit expect the same text.
  const char* const kNeedAll =
      "options --jobs, --output-dir, --report, --time-limit, --quiet, --files-from and --null "
      "need --all";
  // The numeric rows sit just outside the ranges, 0 for a range from 1 and -1 for a range from 0,
  // and x is no number at all. An option at the end of the line and one with nothing after the
  // equals sign both count as lacking a file name.
  const BadCommandLine cases[] = {
      {"--frobnicate a.mo", "unknown option --frobnicate"},
      {"-x", "unknown option -x"},
      {"--to-modelica -o", "option -o needs a file name"},
      {"--to-modelica --output= a.xml", "option --output needs a file name"},
      {"--all -o out.xml lib", "option -o names one output; with --all use --output-dir"},
      {"--jobs 2 a.mo", kNeedAll},
      {"--all --jobs 0 lib", "option --jobs takes a number of processes from 1 to 4096, not 0"},
      {"--all --jobs=x lib", "option --jobs takes a number of processes from 1 to 4096, not x"},
      {"--time-limit=5 a.mo", kNeedAll},
      {"--all --time-limit=-1 lib",
       "option --time-limit takes a number of seconds from 0 (none) to 1000000, not -1"},
      {"--all --to-modelica a.xml", "option --all translates sources, not with --to-modelica"},
      {"--to-modelica", "--to-modelica reads exactly one document"},
      {"--to-modelica a.xml b.xml", "--to-modelica reads exactly one document"},
  };
  for (const BadCommandLine& row : cases) {
    SCOPED_TRACE(row.arguments);
    RunResult run = quillon(row.arguments);
    EXPECT_EQ(run.status, 1);
    // The usage hint is compared in full, so a change to the program's usage line has to be made
    // here as well.
    EXPECT_EQ(run.err, std::string("quillon: ") + row.message +
                           "\nUsage: quillon [--modelica=3.6] [-o FILE] SOURCE | --all PATH... | "
                           "--to-modelica [--source FILE] [-o FILE] DOCUMENT (see quillon --help)\n");
    EXPECT_EQ(run.out, "");
  }
}

// Without the double dash a name such as -a.mo would be taken for an option, like -x in the test
// above.
TEST_F(ToModelica, DoubleDashEndsTheOptions) {
  writeFile(path("-a.mo"), "model M Real x; end M;\n");
  RunResult run = quillon("-- -a.mo");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(exists(path("-a.mo.xml")));
  // The document's name starts with a dash too, so the way back needs its own double dash, placed
  // after --to-modelica, which is still an option.
  RunResult back = quillon("--to-modelica -- -a.mo.xml");
  EXPECT_EQ(back.status, 0) << back.err;
  // The source had everything on one line; without --source the text comes back in the printer's
  // layout.
  EXPECT_EQ(back.out, "model M\n  Real x;\nend M;\n");
}

// --source: a file's own document prints back as the file, byte for byte, in both
// languages; a source that does not translate, is not the document's or cannot be
// opened is named, and nothing is written.
TEST_F(ToModelica, SourceGivesTheFileBackOrSaysWhyNot) {
  // The carriage returns, the tab and the three comments are there because a plain comparison with
  // this text then proves that line ends, spacing and comments all survive.
  const std::string source =
      "within P;\r\n// A comment\r\nmodel M \"m\"\r\n\tReal x(start = 1) /* kept */;\r\n"
      "equation\r\n  der(x) = -x;  // decay\r\nend M;\r\n";
  writeFile(path("m.mo"), source);
  // The empty string stands for a run without the language option. Each round overwrites m.xml, so
  // the cases after the loop use the document of the last round, the one in the default language.
  for (const char* language : {"--modelica=3.6", ""}) {
    SCOPED_TRACE(language);
    ASSERT_EQ(quillon(std::string(language) + " -o m.xml m.mo").status, 0);
    RunResult back = quillon("--to-modelica --source m.mo m.xml");
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, source);
  }
  writeFile(path("bad.mo"), "model Bad\n  Real ;\nend Bad;\n");
  // This one translates but shares little with m.mo. Of the 26 tokens there, model, Real, a
  // semicolon, equation, the equals sign, a semicolon, end and a last semicolon occur here in the
  // same order, which makes the 8 in the message.
  writeFile(path("other.mo"), "model X\n  Real q;\nequation\n  q = 1;\nend X;\n");
  // The status separates a source that was read but does not fit, 1, from one that could not be
  // opened, 2. The messages include their newline, because they are compared without additions.
  const struct {
    const char* source;
    int status;
    const char* message;
  } cases[] = {
      {"bad.mo", 1, "bad.mo does not translate: bad.mo:2:8: unexpected token: ;\n"},
      {"other.mo", 1, "other.mo is not the source of m.xml (the document names m.mo, and 8 of its 26 "
       "tokens are in other.mo in order)\n"},
      {"missing.mo", 2, "Could not open file: missing.mo\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Rewritten for each case, so a run that touched the file cannot hide behind the one before
    // it.
    writeFile(path("out.mo"), "kept");
    RunResult run = quillon("--to-modelica --source " + std::string(c.source) + " -o out.mo m.xml");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(readFile(path("out.mo")), "kept");
    // The list names the files written so far by the test itself; what remains beyond them would
    // come from the failed run.
    EXPECT_TRUE(strayFiles({"m.mo", "m.xml", "bad.mo", "other.mo", "out.mo"}).empty());
  }
}

// The README's example: a stylesheet renames a parameter, the way back makes it a model.
TEST_F(ToModelica, TheRenameExampleTransformsAModelAndWritesItBack) {
  // The path comes from a macro that must be defined when this is compiled. The example files are
  // read from the source tree, so an edit to the model or the stylesheet is tested here too.
  const std::string examples = std::string(QUILLON_SOURCE_DIR) + "/examples/";
  // The model is copied first because the translation writes its document beside the source, which
  // would otherwise be the examples folder.
  writeFile(path("pendulum.mo"), readFile(examples + "pendulum.mo"));
  ASSERT_EQ(quillon("pendulum.mo").status, 0);
  // The options keep xsltproc from using the network and from loading the DTD that the document
  // names. The test needs xsltproc to be installed; without it the status is not 0 and the test
  // stops at the next line.
  RunResult renamed = shell("xsltproc --nonet --novalid --stringparam from L --stringparam to "
                            "length '" + examples + "rename.xsl' pendulum.mo.xml >renamed.xml");
  ASSERT_EQ(renamed.status, 0) << renamed.err;
  RunResult back = quillon("--to-modelica -o renamed.mo renamed.xml");
  ASSERT_EQ(back.status, 0) << back.err;
  std::string text = readFile(path("renamed.mo"));
  // The declaration and two equations are checked, so the new name must appear both where the
  // parameter is declared and where it is used; the rest of the model may change.
  for (const char* line : {"  parameter Real length = 1.0 \"Length of the rod\";\n",
                           "  der(omega) = -g / length * sin(phi);\n",
                           "  y = -length * cos(phi);\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  // The blanks restrict the search to the name standing alone, as in a declaration or between
  // operators. A use right after a minus sign would not match, and the line for y above covers
  // that one.
  EXPECT_EQ(text.find(" L "), std::string::npos) << text;
  // Translating the result once more shows that it is valid source and not only text that contains
  // the right lines.
  EXPECT_EQ(quillon("renamed.mo").status, 0) << "the renamed model translates";
}

}  // namespace
}  // namespace quillon::test
