"""The Python module: translating, reading with lxml, printing back, its errors."""

import os
import pathlib
import subprocess
import sys
import textwrap
import threading

import pytest

import quillon

SOURCE_DIR = pathlib.Path(os.environ.get("QUILLON_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
PROGRAM = os.environ.get("QUILLON_BINARY")
PENDULUM = SOURCE_DIR / "examples" / "pendulum.mo"

MODEL = (b"model Decay\n  Real x(start = 1);\n  // the rate\n  parameter Real k = 2;\n"
         b"equation\n  der(x) = -k * x;\nend Decay;\n")


@pytest.mark.skipif(not PROGRAM, reason="QUILLON_BINARY names no program")
@pytest.mark.parametrize("modelica", [None, "3.6"])
def test_translate_gives_the_programs_document(tmp_path, modelica):
    output = tmp_path / "pendulum.xml"
    options = ["--modelica=3.6"] if modelica else []
    subprocess.run([PROGRAM, *options, "-o", str(output), str(PENDULUM)], check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    expected = output.read_bytes()
    assert quillon.translate(PENDULUM, modelica) == expected
    assert quillon.translate(str(PENDULUM), modelica=modelica) == expected
    assert quillon.translate(PENDULUM.read_bytes(), modelica, name=str(PENDULUM)) == expected


def test_a_text_is_named_in_its_document():
    assert b'<quillon file="decay.mo">' in quillon.translate(MODEL, name="decay.mo")
    assert b'<quillon file="&lt;string>">' in quillon.translate(MODEL.decode())
    document = quillon.translate("model M end M;", dtd="local.dtd")
    assert b'<!DOCTYPE modelica SYSTEM "local.dtd">' in document


def test_modelica_36_reads_what_the_default_does_not():
    source = "model M\n  Real x[3] = {i for i in 1:3};\nend M;\n"
    with pytest.raises(quillon.SyntaxError):
        quillon.translate(source)
    document = quillon.translate(source, modelica="3.6")
    assert b'<modelica version="3">' in document
    assert b"quillon-v3.dtd" in document
    with pytest.raises(ValueError, match="3.6"):
        quillon.translate(source, modelica="3.5")


@pytest.mark.parametrize("source, modelica, lineno, offset, msg", [
    (b"model M\n  Real x\nend M;\n", None, 3, 1, "unexpected token: end"),
    (b"model M\n  Real x;\nend N;\n", "3.6", 3, 5, 'the class M ends with "end N", not "end M"'),
    (b"model M\n  Real x = 1 $ 2;\nend M;\n", None, 2, 14, "unexpected char: '$'"),
])
def test_syntax_errors_are_pythons_own(source, modelica, lineno, offset, msg):
    with pytest.raises(quillon.SyntaxError) as raised:
        quillon.translate(source, modelica, name="m.mo")
    error = raised.value
    assert isinstance(error, SyntaxError)
    assert (error.filename, error.lineno, error.offset, error.msg) == ("m.mo", lineno, offset, msg)


def test_a_syntax_error_of_a_file_names_the_file(tmp_path):
    path = tmp_path / "bad.mo"
    path.write_bytes(b"model M\n  Real x\nend M;\n")
    with pytest.raises(quillon.SyntaxError) as raised:
        quillon.translate(path)
    assert (raised.value.filename, raised.value.lineno) == (str(path), 3)


def test_a_source_that_cannot_be_opened(tmp_path):
    for path in (tmp_path / "missing.mo", tmp_path):
        with pytest.raises(quillon.CannotOpen, match="Could not open file: " + str(path)):
            quillon.translate(path)
    assert issubclass(quillon.CannotOpen, OSError)


def test_parse_gives_an_lxml_element():
    pytest.importorskip("lxml")
    root = quillon.parse(MODEL, name="decay.mo")
    assert root.tag == "modelica"
    assert root.xpath("//component/@ident") == ["x", "k"]
    assert root.xpath("//definition/@sline") == ["1"]


def test_to_modelica_prints_the_document_back():
    document = quillon.translate(MODEL)
    printed = quillon.to_modelica(document)
    assert printed == textwrap.dedent("""\
        model Decay
          Real x(start = 1);
          parameter Real k = 2;
        equation
          der(x) = -k * x;
        end Decay;
        """)
    assert quillon.to_modelica(document.decode()) == printed


def test_to_modelica_round_trip_gives_the_same_document():
    document = quillon.translate(MODEL, modelica="3.6")
    printed = quillon.to_modelica(document)
    assert quillon.to_modelica(quillon.translate(printed, modelica="3.6")) == printed


def test_to_modelica_with_source_keeps_the_layout(tmp_path):
    document = quillon.translate(MODEL, name="decay.mo")
    assert quillon.to_modelica(document, source=MODEL) == MODEL.decode()
    source = tmp_path / "decay.mo"
    source.write_bytes(MODEL)
    path = tmp_path / "decay.mo.xml"
    path.write_bytes(quillon.translate(source))
    assert quillon.to_modelica(path, source=source) == MODEL.decode()


def test_to_modelica_of_an_edited_element_keeps_the_rest_of_the_source():
    pytest.importorskip("lxml")
    root = quillon.parse(MODEL, name="decay.mo")
    root.xpath("//component[@ident='k']//*[@value='2']")[0].set("value", "3")
    printed = quillon.to_modelica(root, source=MODEL)
    assert printed == MODEL.decode().replace("k = 2", "k = 3")


def test_document_errors():
    with pytest.raises(quillon.DocumentError, match=r"^<document>:1: "):
        quillon.to_modelica(b"<modelica><quillon>")
    with pytest.raises(quillon.DocumentError, match="<unknown>"):
        quillon.to_modelica(b"<modelica><quillon><unknown/></quillon></modelica>")
    document = quillon.translate(MODEL, name="decay.mo")
    with pytest.raises(quillon.SourceMismatch, match="does not translate"):
        quillon.to_modelica(document, source=b"model M\n  Real x\nend M;\n")


def test_translations_on_many_threads_are_those_of_one():
    sources = [MODEL.replace(b"k = 2", b"k = %d" % n) for n in range(16)]
    expected = [quillon.translate(source) for source in sources]
    results = [None] * len(sources)

    def run(index):
        results[index] = quillon.translate(sources[index])
        assert quillon.to_modelica(results[index], source=sources[index]) == sources[index].decode()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(sources))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == expected


def test_translating_lets_other_threads_run(tmp_path):
    # The translation of a pipe waits for its writer; if the translating thread held the
    # GIL, the writer, a Python thread, could never run and the child would hang.
    fifo = tmp_path / "source.mo"
    os.mkfifo(fifo)
    script = textwrap.dedent(f"""\
        import threading, quillon
        result = {{}}
        translate = lambda: result.update(doc=quillon.translate({str(fifo)!r}))
        reader = threading.Thread(target=translate)
        reader.start()
        with open({str(fifo)!r}, "wb") as pipe:
            pipe.write(b"model M\\n  Real x;\\nend M;\\n")
        reader.join()
        print(result["doc"].count(b"<definition"))
        """)
    child = subprocess.run([sys.executable, "-c", script], capture_output=True, timeout=60,
                           env=os.environ)
    assert child.returncode == 0, child.stderr.decode()
    assert child.stdout == b"1\n"
