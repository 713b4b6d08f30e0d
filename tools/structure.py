#!/usr/bin/env python3
"""The code's structure drawn from its #include lines.

A room is a module: engine/<name>, app, screens, activities/<name>, hosts/<name> (main.cpp is
hosts/main, host_common.* hosts/common), and the two harnesses, tests and bench. An arrow runs from a room to
each other room one of its files includes. Layers, top to bottom: hosts, scenes (screens and
activities), app, engine; inside the engine, base is the floor. An arrow back up runs to a higher
layer (or from base into the rest of the engine); harnesses sit above everything. A circle is a
set of rooms that reach each other (a strongly connected component of more than one room).

    python3 tools/structure.py [ROOT] [--arrows] [--json]
"""
import json
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = ('.cpp', '.h', '.js')
TOPS = ('engine', 'app', 'screens', 'activities', 'hosts', 'tests', 'bench')


def room(path):
    parts = path.split('/')
    top = parts[0]
    if top not in TOPS:
        return None
    if top in ('engine', 'activities', 'hosts') and len(parts) > 2:
        return top + '/' + parts[1]
    if top == 'hosts':
        # main.cpp picks a host, host_common.* is what the hosts share: two rooms, not one circle.
        return 'hosts/main' if parts[-1].startswith('main.') else 'hosts/common'
    return top


def layer(r):
    """Higher runs later; None for the harnesses."""
    top = r.split('/')[0]
    if top in ('tests', 'bench'):
        return None
    if r == 'engine/base':
        return 0
    return {'engine': 1, 'app': 2, 'screens': 3, 'activities': 3, 'hosts': 4}[top]


def scan(root):
    lines = defaultdict(int)
    arrows = defaultdict(lambda: defaultdict(int))  # from -> to -> include lines
    for top in TOPS:
        for d, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if not f.endswith(SOURCES):
                    continue
                full = os.path.join(d, f)
                rel = os.path.relpath(full, root)
                r = room(rel)
                with open(full, encoding='utf-8', errors='replace') as fh:
                    text = fh.read()
                lines[r] += text.count('\n')
                for inc in INCLUDE.findall(text):
                    to = room(inc)
                    if to and to != r:
                        arrows[r][to] += 1
    return lines, arrows


def circles(rooms, arrows):
    """Tarjan's strongly connected components, those of two rooms or more."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in arrows.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(rooms):
        if v not in index:
            visit(v)
    return sorted(out)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    root = args[0] if args else '.'
    lines, arrows = scan(root)
    rooms = sorted(set(lines) | set(arrows))
    edges = [(a, b, n) for a in sorted(arrows) for b, n in sorted(arrows[a].items())]
    back = [(a, b, n) for a, b, n in edges
            if layer(a) is not None and layer(b) is not None and layer(b) > layer(a)]
    twoway = sorted({tuple(sorted((a, b))) for a, b, _ in edges if a in arrows.get(b, {})})
    rings = circles(rooms, arrows)
    if '--json' in sys.argv:
        json.dump({'rooms': {r: lines[r] for r in rooms}, 'arrows': [list(e) for e in edges],
                   'back_up': [list(e) for e in back], 'two_way': twoway, 'circles': rings}, sys.stdout, indent=1)
        print()
        return
    game = [r for r in rooms if layer(r) is not None]
    print(f'rooms: {len(game)} (+ tests, bench); arrows between them: '
          f'{sum(1 for a, b, _ in edges if layer(a) is not None and layer(b) is not None)}')
    print('lines per room:')
    for r in rooms:
        print(f'  {r:24} {lines[r]:6}')
    for top in ('engine', 'app', 'screens', 'activities', 'hosts'):
        print(f'  {top + " (all)":24} {sum(n for r, n in lines.items() if r.split("/")[0] == top):6}')
    print(f'arrows back up: {len(back)}')
    for a, b, n in back:
        print(f'  {a} -> {b}  ({n} include lines)')
    print(f'two-way pairs: {len(twoway)}')
    for a, b in twoway:
        print(f'  {a} <-> {b}  ({arrows[a][b]} / {arrows[b][a]})')
    print(f'circles: {len(rings)}')
    for c in rings:
        print('  ' + ', '.join(c))
    if '--arrows' in sys.argv:
        print('arrows:')
        for a, b, n in edges:
            print(f'  {a} -> {b}  ({n})')


if __name__ == '__main__':
    main()
