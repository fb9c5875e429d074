// Reading the command line's options.
#include "options.hpp"

namespace quillon {

Options parseOptions(int argc, const char* const argv[]) {
  Options options;
  int index = 1;
  bool hasOutput = false;
  bool hasLanguage = false;
  for (; index < argc; ++index) {
    std::string argument = argv[index];
    if (argument == "--") {
      ++index;
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') break;  // the first operand
    if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--to-modelica") {
      options.toModelica = true;
    } else if (argument == "--modelica" || argument.rfind("--modelica=", 0) == 0) {
      if (argument != "--modelica=3.6") {
        throw UsageError("option --modelica takes the version 3.6 (--modelica=3.6)");
      }
      options.language = Language::Modelica36;
      hasLanguage = true;
    } else if (argument.rfind("-o", 0) == 0 || argument.rfind("--output", 0) == 0) {
      hasOutput = true;
      if (argument == "-o" || argument == "--output") {
        if (index + 1 >= argc) throw UsageError("option " + argument + " needs a file name");
        options.output = argv[++index];
      } else if (argument.rfind("--output=", 0) == 0) {
        options.output = argument.substr(9);
      } else if (argument.rfind("-o", 0) == 0) {
        options.output = argument.substr(2);
      } else {
        throw UsageError("unknown option " + argument);
      }
    } else {
      throw UsageError("unknown option " + argument);
    }
  }
  if (options.output.empty() && hasOutput) throw UsageError("option -o needs a file name");
  for (; index < argc; ++index) options.operands.emplace_back(argv[index]);
  if (hasOutput && !options.toModelica && !options.help && !options.version)
    throw UsageError("option -o needs --to-modelica");
  if (hasLanguage && options.toModelica) {
    throw UsageError("option --modelica is for translating a source, not with --to-modelica");
  }
  return options;
}

std::string usageText() {
  return "Usage: quillon [--modelica=3.6] SOURCE [DTD-SYSTEM-ID]\n"
         "       quillon --to-modelica [-o FILE] DOCUMENT\n"
         "\n"
         "Translates the Modelica file SOURCE into the XML document SOURCE.xml, whose\n"
         "DOCTYPE names DTD-SYSTEM-ID (by default the program's own DTD).\n"
         "\n"
         "Options (before the operands; \"--\" ends them):\n"
         "  --modelica=3.6   read SOURCE as Modelica 3.6: the whole language, and\n"
         "                   everything that the default reads; the document names\n"
         "                   quillon-v3.dtd. Without it the program reads its fixed\n"
         "                   subset of the language, written around 2005, and the\n"
         "                   document names quillon-v2.dtd\n"
         "  --to-modelica    read DOCUMENT, an XML document of the program's vocabulary,\n"
         "                   and write it back as Modelica source text on standard output;\n"
         "                   comments, blank lines and the layout of the original source\n"
         "                   are not in the document and do not come back\n"
         "  -o FILE, --output=FILE\n"
         "                   with --to-modelica, write the text to FILE instead (replaced\n"
         "                   only when the whole text has been written)\n"
         "  --help           print this text and exit\n"
         "  --version        print the program's version and exit\n";
}

std::string usageHint() {
  return "Usage: quillon [--modelica=3.6] SOURCE | --to-modelica [-o FILE] DOCUMENT "
         "(see quillon --help)";
}

}  // namespace quillon
