#!/usr/bin/env python3
"""Writes a seed corpus for the fuzz target into the folder named on the command line:
the Modelica snippets of the test suite, the example models, and generated valid models
that use every kind of construct."""
import glob
import hashlib
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {'n': 10, 't': 9, 'r': 13, '"': 34, '\\': 92, "'": 39, 'a': 7, '0': 0, 'f': 12,
           'v': 11, '?': 63}


def unescape(text):
    """The bytes of a C++ string literal's body."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            n = text[i + 1]
            if n == 'x':
                j = i + 2
                while j < len(text) and j < i + 4 and text[j] in '0123456789abcdefABCDEF':
                    j += 1
                out.append(int(text[i + 2:j], 16))
                i = j
                continue
            out.append(ESCAPES.get(n, ord(n)))
            i += 2
            continue
        out += c.encode('utf-8')
        i += 1
    return bytes(out)


def test_snippets():
    for path in glob.glob(os.path.join(TOP, 'tests', '*_test.cpp')):
        with open(path, encoding='utf-8', errors='replace') as f:
            for match in LITERAL.finditer(f.read()):
                snippet = unescape(match.group(1))
                if len(snippet) >= 6 and (b' ' in snippet or b';' in snippet):
                    yield snippet


def expression(r, depth=0):
    if depth > 3 or r.random() < 0.3:
        return r.choice(['x', 'y[2]', 'a.b', '1', '2.5e-3', 'true', '"s"', 'end', 'time'])
    # Operands are parenthesised, so that any form may stand in any operand position.
    e = lambda: '(' + expression(r, depth + 1) + ')'
    forms = [lambda: f'{e()} + {e()}', lambda: f'-{e()} * {e()}', lambda: f'({e()}, {e()})',
             lambda: f'{{{e()}, {e()}}}', lambda: f'[{e()}, {e()}; {e()}, {e()}]',
             lambda: f'if {e()} > 0 then {e()} else {e()}', lambda: f'f({e()}, k = {e()})',
             lambda: f'not {e()} and {e()} or {e()}', lambda: f'{e()}:{e()}:{e()}']
    return r.choice(forms)()


def equation(r, depth=0):
    e = lambda: expression(r)
    if depth > 2 or r.random() < 0.5:
        return r.choice([lambda: f'x = {e()};', lambda: f'der(x) = {e()} "eq";',
                         lambda: 'connect(a.p, b[1].n);', lambda: f'assert({e()} > 0, "msg");'])()
    body = lambda: ' '.join(equation(r, depth + 1) for _ in range(r.randrange(1, 3)))
    return r.choice([
        lambda: f'if {e()} then {body()} elseif {e()} then {body()} else {body()} end if;',
        lambda: f'for i in 1:n, j loop {body()} end for;',
        lambda: f'when {e()} then {body()} elsewhen {e()} then {body()} end when;'])()


def statement(r, depth=0):
    e = lambda: expression(r)
    if depth > 2 or r.random() < 0.5:
        return r.choice([lambda: f'x := {e()};', lambda: f'(a, b) := f({e()});',
                         lambda: f'g({e()});'])()
    body = lambda: ' '.join(statement(r, depth + 1) for _ in range(r.randrange(1, 3)))
    return r.choice([lambda: f'if {e()} then {body()} else {body()} end if;',
                     lambda: f'for i in 1:3 loop {body()} end for;',
                     lambda: f'while {e()} loop {body()} end while;',
                     lambda: f'when {e()} then {body()} end when;'])()


def model(r, index):
    e = lambda: expression(r)
    parts = [
        f'within Lib.Sub;\n',
        f'partial model M{index} "doc" + "more"\n',
        '  import SI = Modelica.SIunits;\n  import Modelica.Math .*;\n',
        f'  extends Base(p = {e()}, redeclare Real z);\n',
        f'  parameter Real k[2](each min = 0, start = {{1, 2}}) = {{1, 2}} "gain";\n',
        '  replaceable model Sub = Other(x = 1) extends Iface;\n',
        '  inner flow input Real u annotation(Dialog(tab = "A"));\n',
        'protected\n  discrete output Integer n, m[3];\n',
        '  type E = enumeration(a "first", b, c);\n  type L = Real(unit = "m");\n',
        f'initial equation\n  x = {e()};\nequation\n  {equation(r)}\n  {equation(r)}\n',
        f'algorithm\n  {statement(r)}\n  {statement(r)}\n',
        f'  annotation(Icon(coordinateSystem(extent = {{{{-100, -100}}, {{100, 100}}}})));\n',
        f'end M{index};\n',
        f'function f{index}\n  input Real u;\n  output Real y;\n'
        f'external "C" y = ext(u, {e()}) annotation(Library = "m");\nend f{index};\n',
    ]
    return ''.join(parts).encode('utf-8')


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    seeds = set(test_snippets())
    for path in glob.glob(os.path.join(TOP, 'examples', '*.mo')) + \
            glob.glob(os.path.join(TOP, 'tests', 'golden', '*.mo')):
        with open(path, 'rb') as f:
            seeds.add(f.read())
    r = random.Random(7)
    seeds.update(model(r, i) for i in range(200))
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()[:16]
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(seed)
    print(f'{len(seeds)} seeds in {folder}')


if __name__ == '__main__':
    main()
