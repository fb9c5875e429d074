"""Modelica source text translated into XML documents that mirror its syntax, and back.

    >>> import quillon
    >>> document = quillon.translate("model M\\n  Real x;\\nend M;\\n")
    >>> print(quillon.to_modelica(document), end="")
    model M
      Real x;
    end M;

A source is a path (a str without a line break or a semicolon, or any os.PathLike) or
the text itself (bytes, or a str that holds a line break or a semicolon). Syntax errors
raise quillon.SyntaxError, a SyntaxError with filename, lineno, offset and msg.
"""

import os
import re
from xml.sax.saxutils import unescape

from ._quillon import CannotOpen, DocumentError, SourceMismatch, SyntaxError  # noqa: A004
from . import _quillon

__all__ = ["translate", "parse", "to_modelica", "SyntaxError", "CannotOpen",
           "DocumentError", "SourceMismatch"]

_TEXT_NAME = "<string>"


def _language(modelica):
    if modelica is None:
        return False
    if str(modelica) == "3.6":
        return True
    raise ValueError(f"modelica={modelica!r}: the languages are None (the default) and '3.6'")


def _path_or_text(value, text_marks):
    """(path, None) for a path, (None, bytes) for a text."""
    if isinstance(value, (bytes, bytearray, memoryview)):
        return None, bytes(value)
    if isinstance(value, str) and any(mark in value for mark in text_marks):
        return None, value.encode("utf-8")
    return os.fsencode(value), None


def translate(source, modelica=None, *, name=None, dtd=None):
    """The document of `source` (a path or the text) as bytes.

    modelica="3.6" reads the whole of Modelica 3.6 instead of the default subset; `name`
    names a text in the document and in errors ("<string>" by default); `dtd` is the
    system identifier that the DOCTYPE names instead of the language's own.
    """
    modelica36 = _language(modelica)
    path, text = _path_or_text(source, ("\n", ";"))
    if path is not None:
        return _quillon.translate_file(path, modelica36, dtd)
    return _quillon.translate_text(text, os.fsencode(name or _TEXT_NAME), modelica36, dtd)


def parse(source, modelica=None, *, name=None, dtd=None):
    """The document of `source`, as translate() makes it, read into an lxml.etree element."""
    from lxml import etree

    parser = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False,
                             huge_tree=True)
    return etree.fromstring(translate(source, modelica, name=name, dtd=dtd), parser)


def _document_bytes(document):
    """The bytes and name of a document: bytes, a str of XML, a path, or an lxml element."""
    if hasattr(document, "getroottree"):  # an lxml element
        from lxml import etree

        return etree.tostring(document.getroottree(), encoding="UTF-8"), "<document>"
    path, text = _path_or_text(document, ("<",))
    if path is None:
        return text, "<document>"
    with open(path, "rb") as file:
        return file.read(), os.fsdecode(path)


def _named_source(document):
    """The source that a document's "file" attribute names."""
    match = re.search(rb'<quillon\s[^>]*?\bfile="([^"]*)"', document)
    return unescape(match.group(1).decode("utf-8"), {"&quot;": '"'}) if match else _TEXT_NAME


def _text(printed):
    # Printed text is UTF-8; a source kept as it is may be Latin-1, as the translator
    # reads it then.
    try:
        return printed.decode("utf-8")
    except UnicodeDecodeError:
        return printed.decode("latin-1")


def to_modelica(document, source=None, *, source_name=None):
    """The Modelica text of `document` (bytes, a str of XML, a path or an lxml element).

    With `source` (a path or the text it was translated from) the text keeps the layout
    of the source wherever the document is as the source's own translation. A text is
    named as the document's "file" attribute names its source unless `source_name` says
    otherwise.
    """
    document_bytes, document_name = _document_bytes(document)
    name = os.fsencode(document_name)
    if source is None:
        return _text(_quillon.print_modelica(document_bytes, name))
    path, text = _path_or_text(source, ("\n", ";"))
    if path is not None:
        with open(path, "rb") as file:
            text = file.read()
        source_name = source_name or os.fsdecode(path)
    source_name = source_name or _named_source(document_bytes)
    printed, _ = _quillon.print_with_source(document_bytes, name, text, os.fsencode(source_name))
    return _text(printed)


for _error in (SyntaxError, CannotOpen, DocumentError, SourceMismatch):
    _error.__module__ = __name__
