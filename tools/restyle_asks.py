#!/usr/bin/env python3
"""Rebuilds a folder of asks files (NAME.tsv with NAME.sqlite beside it) with its
tables and columns named in another style, to measure how the native road holds
on schemas written differently from the ones its rules were read on:

    upper      every table and column name in capitals (STUDENT.STUID)
    camel      snake_case names written in CamelCase (apt_number -> AptNumber)
    reversed   the names kept, each table's columns in reverse order
    tblprefix  every table's name led by "tbl_"

The data, the keys and the questions stay the same. Gold SQL is rewritten to the
new names (outside its quoted texts) and an ask is kept only where its gold gives
the same rows on the copy as on the original. The sources are opened read-only.

    python3 tools/restyle_asks.py STYLE SOURCE_FOLDER OUT_FOLDER [--skip NAME,...]
    build/tools/ask_accuracy OUT_FOLDER

--skip leaves databases out by name (for instance a part kept for measuring only,
whose failures are not read).
"""
import argparse
import os
import re
import sqlite3
import sys

STYLES = ('upper', 'camel', 'reversed', 'tblprefix')


def camel(name):
    if '_' not in name and not name.islower() and not name.isupper():
        return name
    parts = [p for p in re.split(r'[_\s]+', name) if p]
    return ''.join(p[:1].upper() + p[1:].lower() if p.isupper() or p.islower() else p[:1].upper() + p[1:]
                   for p in parts) or name


def column_name(style, name):
    if style == 'upper':
        return name.upper()
    if style == 'camel':
        return camel(name)
    return name


def table_name(style, name):
    if style == 'tblprefix':
        return 'tbl_' + name
    return column_name(style, name)


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


def rewrite(sql, names):
    """The SQL with each name of `names` (lower-cased key) replaced outside quotes."""
    parts = re.split(r"('(?:[^']|'')*'|\"(?:[^\"]|\"\")*\")", sql)
    for i in range(0, len(parts), 2):
        parts[i] = re.sub(r'\b[A-Za-z_][A-Za-z0-9_]*\b', lambda m: names.get(m.group(0).lower(), m.group(0)), parts[i])
    return ''.join(parts)


def rows_of(connection, sql):
    try:
        return sorted(map(repr, connection.execute(sql).fetchall()))
    except sqlite3.Error:
        return None


def restyle_database(style, source_path, out_path):
    """Copies the database with its names in the style; returns the renaming (lower-cased old -> new),
    or None when two names of one table would become one."""
    source = sqlite3.connect('file:' + source_path + '?immutable=1', uri=True)
    tables = [r[0] for r in source.execute(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")]
    new_tables = {t: table_name(style, t) for t in tables}
    if len({n.lower() for n in new_tables.values()}) < len(new_tables):
        return None
    columns = {}
    for t in tables:
        info = source.execute('PRAGMA table_info(' + quoted(t) + ')').fetchall()
        new_columns = {c[1]: column_name(style, c[1]) for c in info}
        if len({n.lower() for n in new_columns.values()}) < len(new_columns):
            return None
        columns[t] = (info, new_columns)
    renaming = {}
    for t in tables:
        renaming.setdefault(t.lower(), new_tables[t])
        if style != 'tblprefix':
            for old, new in columns[t][1].items():
                renaming.setdefault(old.lower(), new)
    if os.path.exists(out_path):
        os.remove(out_path)
    target = sqlite3.connect(out_path)

    def table_of(name):
        return next((t for t in tables if t.lower() == name.lower()), None)

    for t in tables:
        info, new_columns = columns[t]
        order = list(reversed(info)) if style == 'reversed' else info
        definitions = []
        for c in order:
            definition = quoted(new_columns[c[1]]) + (' ' + c[2] if c[2] else '')
            definitions.append(definition + (' NOT NULL' if c[3] else ''))
        key = [c for c in sorted(info, key=lambda c: c[5]) if c[5] > 0]
        if key:
            definitions.append('PRIMARY KEY (' + ', '.join(quoted(new_columns[c[1]]) for c in key) + ')')
        references = {}
        for f in source.execute('PRAGMA foreign_key_list(' + quoted(t) + ')').fetchall():
            references.setdefault(f[0], []).append(f)
        for parts in references.values():
            referred = table_of(parts[0][2])
            referred_new = new_tables[referred] if referred else parts[0][2]
            referred_columns = columns[referred][1] if referred else {}

            def referred_name(name):
                for old, new in referred_columns.items():
                    if old.lower() == name.lower():
                        return new
                return column_name(style, name)

            own = ', '.join(quoted(next(v for k, v in new_columns.items() if k.lower() == f[3].lower())) for f in parts)
            to = [referred_name(f[4]) if f[4] is not None else None for f in parts]
            definitions.append('FOREIGN KEY (' + own + ') REFERENCES ' + quoted(referred_new) +
                               ('' if None in to else ' (' + ', '.join(quoted(x) for x in to) + ')'))
        target.execute('CREATE TABLE ' + quoted(new_tables[t]) + ' (' + ', '.join(definitions) + ')')
        data = source.execute('SELECT ' + ', '.join(quoted(c[1]) for c in order) + ' FROM ' + quoted(t)).fetchall()
        if data:
            target.executemany('INSERT INTO ' + quoted(new_tables[t]) + ' VALUES (' + ','.join('?' * len(info)) + ')',
                               data)
    target.commit()
    return source, target, renaming


def main():
    parser = argparse.ArgumentParser(description='Rebuild a folder of asks files with names in another style.')
    parser.add_argument('style', choices=STYLES)
    parser.add_argument('source')
    parser.add_argument('out')
    parser.add_argument('--skip', default='', help='database names to leave out, comma-separated')
    args = parser.parse_args()
    skip = {s for s in args.skip.split(',') if s}
    os.makedirs(args.out, exist_ok=True)
    kept = total = 0
    for file_name in sorted(os.listdir(args.source)):
        if not file_name.endswith('.tsv'):
            continue
        name = file_name[:-4]
        source_path = os.path.join(args.source, name + '.sqlite')
        if name in skip or not os.path.exists(source_path):
            continue
        made = restyle_database(args.style, source_path, os.path.join(args.out, name + '.sqlite'))
        if made is None:
            print(f'{name}: left out, two names would become one', file=sys.stderr)
            continue
        source, target, renaming = made
        lines = []
        with open(os.path.join(args.source, file_name), encoding='utf-8') as asks:
            for line in asks:
                cells = line.rstrip('\n').split('\t')
                if line.startswith('#') or len(cells) < 3:
                    continue
                total += 1
                gold = cells[2] if args.style in ('upper', 'reversed') else rewrite(cells[2], renaming)
                original = rows_of(source, cells[2])
                if original is None or original != rows_of(target, gold):
                    continue
                kept += 1
                lines.append('\t'.join([cells[0], cells[1], gold]))
        with open(os.path.join(args.out, file_name), 'w', encoding='utf-8') as out:
            out.write('\n'.join(lines) + '\n')
        target.close()
        source.close()
    print(f'{args.style}: kept {kept} of {total} asks in {args.out}')


if __name__ == '__main__':
    main()
