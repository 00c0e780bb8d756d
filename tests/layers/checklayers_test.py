#!/usr/bin/env python3
"""The layering check on a small tree: a core file that includes a form header
fails, named by file, line and edge; so does a core library that links the
frame; the same tree without the include keeps its layers. And the program's
own table keeps the application out of the astronomy layers."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, '..', '..', 'cmake', 'checklayers.py')
failures = []


def run(root):
    r = subprocess.run([sys.executable, CHECKER, '--root', root, '--table', os.path.join(root, 'layers.txt')],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def expect(what, cond, out):
    if not cond:
        failures.append(f'{what}\n--- checker output ---\n{out}')


def edit(path, old, new):
    with open(path) as f:
        text = f.read()
    assert old in text, f'{old!r} not in {path}'
    with open(path, 'w') as f:
        f.write(text.replace(old, new))


with tempfile.TemporaryDirectory() as tmp:
    root = os.path.join(tmp, 'tree')
    shutil.copytree(os.path.join(HERE, 'fixture'), root)

    # scope/goto.cpp line 4 includes the scope form's header.
    code, out = run(root)
    expect('a core including a form header fails', code == 1, out)
    expect('the finding names file, line, edge and include',
           'scope/goto.cpp:4: scope -> scope/ui is not an allowed edge (#include "scope/ui/scopeform.h")' in out, out)
    expect('the cycle it closes is named', 'include cycle between modules: app -> scope -> scope/ui -> app' in out, out)
    expect('nothing else is reported', out.count('\n') == 3, out)

    # Without that include the tree keeps its layers.
    edit(os.path.join(root, 'scope', 'goto.cpp'), '#include "scope/ui/scopeform.h"\n', '')
    code, out = run(root)
    expect('the tree without the include passes', code == 0, out)

    # A core library that links the frame fails on its CMakeLists.txt.
    edit(os.path.join(root, 'scope', 'CMakeLists.txt'), 'DEPS noct_platform', 'DEPS noct_platform noct_app')
    code, out = run(root)
    expect('a core linking the frame fails', code == 1, out)
    expect('the link is named',
           'scope/CMakeLists.txt: noct_scope links noct_app: scope -> app is not an allowed edge' in out, out)

# The astronomy layers take the site, the instant and the options as
# arguments: the program's table lets none of them include the application.
sys.path.insert(0, os.path.dirname(CHECKER))
import checklayers  # noqa: E402

table = checklayers.read_table(os.path.join(HERE, '..', '..', 'cmake', 'layers.txt'))
for module in ('astro', 'ephem', 'eclipse', 'satellite'):
    allowed_app = sorted(m for m in table.allowed[module] if m == 'app' or m.startswith('app/'))
    expect(f'{module} may include no part of the application', not allowed_app, f'{module}: {allowed_app}')
    expect(f'{module} is no exception of the cycle search', module not in table.exceptions, module)

for f in failures:
    print('FAILED:', f)
sys.exit(1 if failures else 0)
