// The Python module's native half: libquillon's calls over bytes, with the GIL released
// while they run, and its errors raised as Python exceptions. quillon/__init__.py gives
// them their Python form.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>

#include "quillon.hpp"

namespace py = pybind11;
namespace api = quillon::api;

namespace {

// Exposes the translator and the printer to Python. A call arrives with its arguments already
// converted to C++ values, runs the library without the GIL, and takes the GIL back before it
// builds Python objects from the result. A library exception leaves through the same block, which
// restores the GIL, and the translator registered in the module turns it into a Python exception.
// optionsOf turns the Python arguments into the options that both translate functions pass on.
api::TranslateOptions optionsOf(bool modelica36, std::optional<std::string> dtdSystemId) {
  api::TranslateOptions options;
  options.language = modelica36 ? api::Language::Modelica36 : api::Language::Default;
  options.dtdSystemId = std::move(dtdSystemId);
  return options;
}

py::bytes translateText(const std::string& source, const std::string& name, bool modelica36,
                        const std::optional<std::string>& dtdSystemId) {
  // Declared outside the block so that it outlives it: the library fills it without the GIL, and
  // py::bytes needs the GIL.
  std::string document;
  {
    py::gil_scoped_release released;
    document = api::translateText(source, name, optionsOf(modelica36, dtdSystemId));
  }
  // Bytes, because pybind11 would decode a returned std::string as UTF-8 and fail on other bytes.
  return py::bytes(document);
}

py::bytes translateFile(const std::string& path, bool modelica36,
                        const std::optional<std::string>& dtdSystemId) {
  std::string document;
  {
    py::gil_scoped_release released;
    document = api::translateFile(path, optionsOf(modelica36, dtdSystemId));
  }
  return py::bytes(document);
}

py::bytes printModelica(const std::string& document, const std::string& name) {
  std::string text;
  {
    py::gil_scoped_release released;
    text = api::printModelica(document, name);
  }
  return py::bytes(text);
}

py::tuple printWithSource(const std::string& document, const std::string& name,
                          const std::string& source, const std::string& sourceName) {
  api::SourcedText sourced;
  {
    py::gil_scoped_release released;
    sourced = api::printWithSource(document, name, source, sourceName);
  }
  return py::make_tuple(py::bytes(sourced.text), sourced.layoutKept);
}

// Text of the library's messages, which may hold bytes of a Latin-1 source.
py::object text(const std::string& bytes) {
  // The decoder returns a new reference, which steal takes over without counting it again. With
  // "replace", a lone Latin-1 byte such as 0xE9 becomes U+FFFD instead of raising a second error.
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace"));
}

py::object fileName(const std::string& path) {
  if (path.empty()) return py::none();
  // Uses Python's own file system encoding, so that the name matches what Python's file functions
  // use.
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
}

// A negative number means no place and becomes None; 0 is passed on as 0.
py::object place(int number) { return number < 0 ? py::object(py::none()) : py::int_(number); }

}  // namespace

PYBIND11_MODULE(_quillon, module) {
  module.doc() = "libquillon over bytes; import quillon instead";
  // Kept for the life of the process: the interpreter may be gone before static
  // destructors run. quillon.SyntaxError is Python's own with filename, lineno, offset
  // and msg.
  static py::handle syntaxError =
      py::exception<api::SyntaxError>(module, "SyntaxError", PyExc_SyntaxError).release();
  static py::handle cannotOpen =
      py::exception<api::CannotOpen>(module, "CannotOpen", PyExc_OSError).release();
  static py::handle documentError =
      py::exception<api::DocumentError>(module, "DocumentError", PyExc_ValueError).release();
  static py::handle sourceMismatch =
      py::exception<api::SourceMismatch>(module, "SourceMismatch", PyExc_ValueError).release();
  // pybind11 takes a plain function pointer, so the lambda captures nothing and reaches the
  // handles because they are static. An exception not caught here passes on to the next
  // translator.
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const api::SyntaxError& e) {
      // The order is that of Python's SyntaxError: filename, lineno, offset, and the source line,
      // which is left as None.
      py::tuple details = py::make_tuple(fileName(e.file()), place(e.line()), place(e.column()),
                                         py::none());
      py::tuple arguments = py::make_tuple(text(e.message()), details);
      // Python unpacks a tuple into constructor arguments, which is what fills those fields.
      PyErr_SetObject(syntaxError.ptr(), arguments.ptr());
    } catch (const api::CannotOpen& e) {
      PyErr_SetObject(cannotOpen.ptr(), text(e.what()).ptr());
    } catch (const api::DocumentError& e) {
      PyErr_SetObject(documentError.ptr(), text(e.what()).ptr());
    } catch (const api::SourceMismatch& e) {
      PyErr_SetObject(sourceMismatch.ptr(), text(e.what()).ptr());
    }
  });

  // No argument has a default, so the caller must pass "dtd" too; None arrives as an empty
  // optional.
  module.def("translate_text", &translateText, py::arg("source"), py::arg("name"),
             py::arg("modelica36"), py::arg("dtd"));
  module.def("translate_file", &translateFile, py::arg("path"), py::arg("modelica36"),
             py::arg("dtd"));
  module.def("print_modelica", &printModelica, py::arg("document"), py::arg("name"));
  module.def("print_with_source", &printWithSource, py::arg("document"), py::arg("name"),
             py::arg("source"), py::arg("source_name"));
  // Chooses the language as optionsOf does; the two must agree.
  module.def("default_dtd", [](bool modelica36) {
    return api::defaultDtdSystemId(modelica36 ? api::Language::Modelica36
                                              : api::Language::Default);
  });
}
