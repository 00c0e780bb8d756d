#!/usr/bin/env python3
"""The module layering check.

Reads the allowed-edges table (cmake/layers.txt, or the one given with
--table) and every source folder under the root, then fails on:
  - an `#include "..."` from one module into another that the table does not
    allow (named by file, line and edge);
  - a cycle between modules, in the includes or in the table itself (edges
    into an exception module are left out of the cycle search);
  - a library that links a module its folder may not include, or that includes
    a module without linking its library;
  - a source folder that belongs to no module of the table.

Usage: checklayers.py [--root DIR] [--table FILE]
Exit status 0 when the tree keeps its layers, 1 otherwise (the findings are
printed one a line), 2 when the table itself cannot be read.
"""

import argparse
import os
import re
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXTS = ('.h', '.hpp', '.cpp', '.cc', '.c')
# The CMake calls that name a library and what it links.
NOCT_CALL_RE = re.compile(r'\b(noct_library|noct_executable)\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)', re.S)
ADD_LIB_RE = re.compile(r'\badd_(?:library|executable)\s*\(\s*([A-Za-z0-9_]+)')
TLL_RE = re.compile(r'\btarget_link_libraries\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)', re.S)
CMAKE_KEYWORDS = {'PUBLIC', 'PRIVATE', 'INTERFACE', 'DEPS', 'SOURCES'}


class Table:
    def __init__(self):
        self.modules = []        # folder names, in table order
        self.allowed = {}        # module -> set of modules it may include
        self.exceptions = set()  # modules whose incoming edges are left out of the cycle search
        self.skip = []           # folders that are no module and are not checked


def read_table(path):
    """Lines: `module: dep dep ...`, `exception: module ...`, `skip: folder ...`;
    `#` starts a comment."""
    table = Table()
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            if ':' not in line:
                raise ValueError(f'{path}:{number}: expected "module: allowed modules"')
            head, rest = line.split(':', 1)
            head = head.strip()
            names = rest.split()
            if head == 'exception':
                table.exceptions.update(names)
            elif head == 'skip':
                table.skip.extend(names)
            else:
                if head in table.allowed:
                    raise ValueError(f'{path}:{number}: module {head} listed twice')
                table.modules.append(head)
                table.allowed[head] = set(names)
    known = set(table.modules)
    for module, deps in table.allowed.items():
        for dep in sorted(deps - known):
            raise ValueError(f'{path}: {module} may include {dep}, which is no module of the table')
    for name in sorted(table.exceptions - known):
        raise ValueError(f'{path}: exception {name} is no module of the table')
    return table


def module_of(path, modules):
    """The longest module folder that holds path (a root-relative path with /)."""
    best = None
    for m in modules:
        if (path == m or path.startswith(m + '/')) and (best is None or len(m) > len(best)):
            best = m
    return best


def is_skipped(rel, skip):
    return any(rel == s or rel.startswith(s + '/') for s in skip)


def scan_sources(root, table):
    """-> (edges, findings). edges: (from, to) -> [(file, line, include)]."""
    edges = {}
    findings = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, '/')
        if rel_dir == '.':
            rel_dir = ''
        # Hidden folders and build trees are no sources.
        dirnames[:] = sorted(d for d in dirnames
                             if not d.startswith('.') and d != 'node_modules' and
                             not (rel_dir == '' and d.startswith('build')))
        if rel_dir and is_skipped(rel_dir, table.skip):
            dirnames[:] = []
            continue
        sources = sorted(f for f in filenames if f.endswith(SOURCE_EXTS))
        if not sources:
            continue
        src_module = module_of(rel_dir, table.modules) if rel_dir else None
        if src_module is None:
            findings.append(f'{rel_dir or "."}: source folder belongs to no module of the table')
            continue
        for name in sources:
            rel_file = f'{rel_dir}/{name}'
            with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE_RE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    target = module_of(included, table.modules)
                    if target is None or target == src_module:
                        continue
                    edges.setdefault((src_module, target), []).append((rel_file, number, included))
    return edges, findings


def find_cycle(nodes, succ):
    """One cycle of the graph as a list of nodes (first == last), or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for s in sorted(succ.get(n, ())):
            if state.get(s) == 1:
                return stack[stack.index(s):] + [s]
            if s not in state:
                found = visit(s)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(nodes):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def read_links(root, table):
    """-> {module: (cmake file, library, set of linked names)} for the modules
    whose folder CMakeLists.txt builds a library or an executable, and
    {library name: module}."""
    links = {}
    owner = {}
    for module in table.modules:
        path = os.path.join(root, module, 'CMakeLists.txt')
        if not os.path.isfile(path):
            continue
        with open(path, encoding='utf-8') as f:
            text = re.sub(r'#[^\n]*', '', f.read())
        rel = f'{module}/CMakeLists.txt'
        targets = {}
        for kind, name, args in NOCT_CALL_RE.findall(text):
            words = args.split()
            deps = set()
            in_deps = False
            for w in words:
                if w in CMAKE_KEYWORDS:
                    in_deps = w == 'DEPS'
                elif in_deps:
                    deps.add(w)
            targets.setdefault(name, set()).update(deps)
        for name in ADD_LIB_RE.findall(text):
            targets.setdefault(name, set())
        for name, args in TLL_RE.findall(text):
            if name in targets:
                targets[name].update(w for w in args.split() if w not in CMAKE_KEYWORDS)
        for name in targets:
            owner[name] = module
        if targets:
            links[module] = (rel, targets)
    return links, owner


def check(root, table):
    findings = []
    edges, folder_findings = scan_sources(root, table)
    findings.extend(folder_findings)

    for (a, b), sites in sorted(edges.items()):
        if b not in table.allowed[a]:
            for file, line, included in sites:
                findings.append(f'{file}:{line}: {a} -> {b} is not an allowed edge (#include "{included}")')

    def acyclic(pairs, what):
        succ = {}
        for a, b in pairs:
            if b in table.exceptions:
                continue
            succ.setdefault(a, set()).add(b)
        cycle = find_cycle(set(table.modules), succ)
        if cycle:
            findings.append(f'{what} cycle between modules: ' + ' -> '.join(cycle))

    acyclic(edges.keys(), 'include')
    acyclic([(a, b) for a in table.allowed for b in table.allowed[a]], 'allowed-edges table has a')

    links, owner = read_links(root, table)
    included = {}
    for (a, b) in edges:
        included.setdefault(a, set()).add(b)
    for module, (cmake_file, targets) in sorted(links.items()):
        linked_modules = set()
        for target, deps in sorted(targets.items()):
            for dep in sorted(deps):
                dep_module = owner.get(dep)
                if dep_module is None or dep_module == module:
                    continue
                linked_modules.add(dep_module)
                if dep_module not in table.allowed[module]:
                    findings.append(f'{cmake_file}: {target} links {dep}: {module} -> {dep_module} '
                                    'is not an allowed edge')
                elif dep_module not in included.get(module, ()):
                    findings.append(f'{cmake_file}: {target} links {dep}, but {module} includes nothing of '
                                    f'{dep_module}')
        for dep_module in sorted(included.get(module, set()) - linked_modules):
            if dep_module in links and dep_module in table.allowed[module]:
                libs = ' or '.join(sorted(n for n, m in owner.items() if m == dep_module))
                findings.append(f'{cmake_file}: {module} includes {dep_module} but links none of {libs}')
    return findings


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--table', default=os.path.join(here, 'layers.txt'))
    args = parser.parse_args(argv)
    try:
        table = read_table(args.table)
    except (OSError, ValueError) as e:
        print(f'layers: {e}', file=sys.stderr)
        return 2
    findings = check(os.path.abspath(args.root), table)
    for f in findings:
        print(f)
    if findings:
        print(f'layers: {len(findings)} finding(s) against {args.table}')
        return 1
    print(f'layers: {len(table.modules)} modules keep their layers')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
