#!/usr/bin/env python3
"""Rebuilds a folder of asks files (NAME.tsv with NAME.sqlite beside it) with its
tables and columns named in another style, to measure how the native road holds
on schemas written differently from the ones its rules were read on:

    upper      every table and column name in capitals (STUDENT.STUID)
    camel      snake_case names written in CamelCase (apt_number -> AptNumber)
    reversed   the names kept, each table's columns in reverse order
    tblprefix  every table's name led by "tbl_"
    colprefix  every column led by its table's short form: the first three letters
               of each word of the table's name (a column of parking_bay is
               parbay_...), as company schemas write emp_name, dept_mgr_id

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

STYLES = ('upper', 'camel', 'reversed', 'tblprefix', 'colprefix')


def camel(name):
    if '_' not in name and not name.islower() and not name.isupper():
        return name
    parts = [p for p in re.split(r'[_\s]+', name) if p]
    return ''.join(p[:1].upper() + p[1:].lower() if p.isupper() or p.islower() else p[:1].upper() + p[1:]
                   for p in parts) or name


def words_of(name):
    spaced = re.sub(r'([a-z0-9])([A-Z])', r'\1 \2', name)
    return [w for w in re.split(r'[_\s]+', spaced) if w]


def short_form(table):
    """The table's short form ending in "_": three letters of each of its words, in capitals
    when the table is named in capitals."""
    letters = ''.join(w[:3] for w in words_of(table)) or table
    return (letters.upper() if table.isupper() else letters.lower()) + '_'


def prefixed(table, column):
    """The column led by its table's short form, unless it already begins with it (bay_id, BayNo)."""
    prefix = short_form(table)
    if column.lower().startswith(prefix[:-1].lower()):
        return column
    return prefix + column


def column_name(style, name, table=None):
    if style == 'colprefix' and table is not None:
        return prefixed(table, name)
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


SQL_WORDS = {'select', 'from', 'where', 'group', 'order', 'by', 'having', 'limit', 'join', 'on', 'as', 'and',
             'or', 'not', 'in', 'like', 'between', 'is', 'null', 'union', 'intersect', 'except', 'asc', 'desc',
             'distinct', 'inner', 'left', 'outer', 'cross', 'natural', 'using', 'exists', 'case', 'when', 'then',
             'else', 'end', 'all'}
SET_WORDS = {'union', 'intersect', 'except'}
TOKEN = re.compile(r"'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|`[^`]*`|[A-Za-z_][A-Za-z0-9_]*|\s+|.")


def scopes_of(tokens):
    """For each token the index of the SELECT block it stands in, and each block's parent (the
    block around it); the arms of UNION/INTERSECT/EXCEPT are blocks of their own."""
    parents = [None]
    scope_of = []
    opens_block = []  # one entry per open parenthesis: whether a SELECT follows it
    blocks = [0]      # the open blocks, innermost last
    for i, token in enumerate(tokens):
        if token == '(':
            following = next((t for t in tokens[i + 1:] if not t.isspace()), '')
            opens_block.append(following.lower() == 'select')
            if opens_block[-1]:
                parents.append(blocks[-1])
                blocks.append(len(parents) - 1)
        elif token == ')' and opens_block:
            if opens_block.pop():
                blocks.pop()
        elif token.lower() in SET_WORDS:
            parents.append(parents[blocks[-1]])
            blocks[-1] = len(parents) - 1
        scope_of.append(blocks[-1])
    return scope_of, parents


def rewrite_by_table(sql, table_columns):
    """The SQL with each column renamed after the table it belongs to: `table_columns` maps a
    lower-cased table name to its renaming (lower-cased old column -> new). A qualified column
    follows its table or alias; a bare one the table of its block (or an enclosing one) that has it."""
    tokens = TOKEN.findall(sql)
    scope_of, parents = scopes_of(tokens)
    words = [(i, t) for i, t in enumerate(tokens) if not t.isspace()]
    tables_in = {}
    aliases = {}
    alias_positions = set()
    for n, (i, t) in enumerate(words):
        if t.lower() not in table_columns:
            continue
        tables_in.setdefault(scope_of[i], []).append(t.lower())
        rest = words[n + 1:n + 3]
        if rest and rest[0][1].lower() == 'as' and len(rest) > 1:
            alias = rest[1]
        elif rest and re.match(r'[A-Za-z_]', rest[0][1]) and rest[0][1].lower() not in SQL_WORDS:
            alias = rest[0]
        else:
            continue
        aliases.setdefault(alias[1].lower(), []).append(t.lower())
        alias_positions.add(alias[0])

    def in_scope(scope, column):
        while scope is not None:
            having = [t for t in tables_in.get(scope, []) if column in table_columns[t]]
            if having:
                return having[0]
            scope = parents[scope]
        having = [t for ts in tables_in.values() for t in ts if column in table_columns[t]]
        return having[0] if having else None

    out = list(tokens)
    for n, (i, t) in enumerate(words):
        low = t.lower()
        if not re.match(r'[A-Za-z_]', t) or i in alias_positions or low in SQL_WORDS:
            continue
        before = words[n - 1][1] if n > 0 else ''
        after = words[n + 1][1] if n + 1 < len(words) else ''
        if before == '.':
            owner = words[n - 2][1].lower() if n > 1 else ''
            candidates = [owner] if owner in table_columns else aliases.get(owner, [])
            table = next((c for c in candidates if low in table_columns[c]), None)
        elif after == '(' or after == '.' or low in table_columns:
            continue
        else:
            table = in_scope(scope_of[i], low)
        if table is not None:
            out[i] = table_columns[table][low]
    return ''.join(out)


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
        new_columns = {c[1]: column_name(style, c[1], t) for c in info}
        if len({n.lower() for n in new_columns.values()}) < len(new_columns):
            return None
        columns[t] = (info, new_columns)
    renaming = {}
    for t in tables:
        renaming.setdefault(t.lower(), new_tables[t])
        if style not in ('tblprefix', 'colprefix'):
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
    if style == 'colprefix':
        return source, target, {t.lower(): {old.lower(): new for old, new in columns[t][1].items()} for t in tables}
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
                if args.style in ('upper', 'reversed'):
                    gold = cells[2]
                elif args.style == 'colprefix':
                    gold = rewrite_by_table(cells[2], renaming)
                else:
                    gold = rewrite(cells[2], renaming)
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
