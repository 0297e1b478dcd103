#!/usr/bin/env python3
"""Comparisons behind realcheck.sh (standard library only).

  realcheck.py forms BEFORE AFTER ORIG COPY OUT_BROKEN OUT_BINARY
      BEFORE and AFTER are formcheck outputs (status, path, message; paths
      relative to the tree). Writes the forms that loaded before and no longer
      load, and the binary forms whose bytes changed (path in COPY, what
      happened, the reader's message, path in ORIG); prints both counts.
  realcheck.py changed A B OUT
      Writes the relative paths of files that differ between trees A and B
      (content, or present in one only); prints their count.
  realcheck.py fieldbyname ORIG CONV OUT_WRONG OUT_ALL
      Writes to OUT_WRONG each FieldByName call that CONV holds and ORIG did
      not, when it does not stand for a persistent field of the tree, and to
      OUT_ALL every such call with its verdict; prints "inserted wrong
      dataset lines units": all insertions, the wrong ones, those of them that
      name a real field through something other than its dataset, and the
      lines and units that hold wrong ones.

Files are read as bytes and decoded as ISO-8859-1, so that every byte maps to
one character and any 8-bit text survives.
"""

import difflib
import os
import re
import sys


def read_text(path):
    with open(path, 'rb') as f:
        return f.read().decode('latin-1')


def split_lines(text):
    # The same line ends as the tools: CR LF, LF or CR.
    return re.split(r'\r\n|\n|\r', text)


# Output is written as bytes: paths as the file system gives them, file text as
# the bytes it was read from, our own messages in UTF-8.
def path_bytes(path):
    return os.fsencode(path)


def text_bytes(text):
    return text.encode('latin-1')


def msg_bytes(text):
    return text.encode('utf-8')


def read_status(path):
    """formcheck output: relative path -> (status, message as bytes)."""
    status = {}
    with open(path, 'rb') as f:
        for raw in f:
            parts = raw.rstrip(b'\n').split(b'\t')
            if len(parts) >= 2:
                status[os.fsdecode(parts[1])] = (parts[0].decode('ascii', 'replace'),
                                                 parts[2] if len(parts) > 2 else b'')
    return status


def same_bytes(a, b):
    if not os.path.isfile(b) or os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, 'rb') as fa, open(b, 'rb') as fb:
        return fa.read() == fb.read()


def cmd_forms(before_path, after_path, orig, copy, out_broken, out_binary):
    before = read_status(before_path)
    after = read_status(after_path)
    broken = []
    binary = []
    for rel in sorted(before):
        was = before[rel][0]
        now, message = after.get(rel, ('ABSENT', msg_bytes('fichier disparu')))
        if was == 'OK' and now != 'OK':
            broken.append((rel, now, message))
        elif was.startswith('BINARY') and not same_bytes(os.path.join(orig, rel),
                                                         os.path.join(copy, rel)):
            binary.append((rel, '%s -> %s' % (was, now), message))
    for out, found in ((out_broken, broken), (out_binary, binary)):
        with open(out, 'wb') as f:
            for rel, what, message in found:
                f.write(b'\t'.join([path_bytes(os.path.join(copy, rel)), msg_bytes(what),
                                    message, path_bytes(os.path.join(orig, rel))]) + b'\n')
    print(len(broken), len(binary))


def walk_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(filenames):
            full = os.path.join(dirpath, name)
            if os.path.isfile(full) and not os.path.islink(full):
                yield os.path.relpath(full, root)


def cmd_changed(a, b, out):
    files_a = set(walk_files(a))
    files_b = set(walk_files(b))
    changed = []
    for rel in sorted(files_a | files_b):
        if rel not in files_a or rel not in files_b:
            changed.append(rel)
            continue
        if not same_bytes(os.path.join(a, rel), os.path.join(b, rel)):
            changed.append(rel)
    with open(out, 'wb') as f:
        for rel in changed:
            f.write(path_bytes(os.path.join(b, rel)) + b'\n')
    print(len(changed))


# --- FieldByName ------------------------------------------------------------

IDENT = r'[A-Za-z_][A-Za-z0-9_]*'
# "A, B: TStringField;" in a class or a var section; any class whose name ends
# in Field counts as a field class.
FIELD_DECL = re.compile(r'(?m)^[ \t]*(%s(?:[ \t]*,[ \t]*%s)*)[ \t]*:[ \t]*(T%s)[ \t]*;'
                        % (IDENT, IDENT, IDENT))
# A Pascal string expression: quoted pieces and #nnn characters, as a
# FieldName holding characters outside the unit's code page is written.
STRING = r"(?:'(?:[^']|'')*'|#[0-9]+)+"
CALL = re.compile(r"([A-Za-z0-9_]*)\.FieldByName\((" + STRING + r")\)")


def string_value(expr):
    """A single quoted piece as its text; any other expression as written,
    so that a call and a form compare the same way."""
    if re.fullmatch(r"'(?:[^']|'')*'", expr):
        return expr[1:-1].replace("''", "'")
    return expr
HEADER = re.compile(r'(?i)^\s*(?:object|inherited|inline)\s+(%s)\s*:\s*(%s)' % (IDENT, IDENT))
FIELD_NAME = re.compile(r"(?i)^\s*FieldName\s*=\s*(" + STRING + r")\s*$")


def is_pascal(rel):
    low = rel.lower()
    return low.endswith('.pas') or low.endswith('.dpr') or low.endswith('.inc')


def is_form(rel):
    low = rel.lower()
    return low.endswith('.dfm') or low.endswith('.lfm')


def collect_fields(root):
    """What the tree declares: the persistent field names of its units, the
    other names declared with a class (components among them), and, from its
    forms, each field component's owners and FieldNames (a tree of several
    projects may hold one field name in several datasets); names in lower
    case."""
    declared = set()
    others = set()
    in_form = {}
    for rel in walk_files(root):
        if is_pascal(rel):
            for m in FIELD_DECL.finditer(read_text(os.path.join(root, rel))):
                into = declared if m.group(2).lower().endswith('field') else others
                for name in m.group(1).split(','):
                    into.add(name.strip().lower())
        elif is_form(rel):
            stack = []  # [name, class, FieldName]
            for line in split_lines(read_text(os.path.join(root, rel))):
                h = HEADER.match(line)
                if h:
                    stack.append([h.group(1), h.group(2), None])
                    continue
                s = line.strip()
                if s == 'item':
                    stack.append([None, None, None])
                elif re.match(r'(?i)^end\b', s):
                    if stack:
                        name, cls, field_name = stack.pop()
                        if name and cls.lower().endswith('field') and stack and stack[-1][0]:
                            in_form.setdefault(name.lower(), set()).add(
                                (stack[-1][0], field_name or ''))
                elif stack:
                    f = FIELD_NAME.match(line)
                    if f:
                        stack[-1][2] = string_value(f.group(1))
    return declared, others, in_form


def code_masks(lines):
    """For each line, a list of booleans: True where the character is code,
    False inside a comment or a string literal."""
    masks = []
    state = None  # None, '}' or '*)': the end of a comment left open
    for line in lines:
        mask = [True] * len(line)
        i, n = 0, len(line)
        while i < n:
            if state:
                j = line.find(state, i)
                end = n if j < 0 else j + len(state)
                mask[i:end] = [False] * (end - i)
                if j >= 0:
                    state = None
                i = end
                continue
            if line.startswith('//', i):
                mask[i:] = [False] * (n - i)
                break
            if line[i] == '{' or line.startswith('(*', i):
                # The opening is part of the comment; the search for its end
                # starts after it, so that "(*)" stays open.
                opening = 1 if line[i] == '{' else 2
                state = '}' if opening == 1 else '*)'
                mask[i:i + opening] = [False] * opening
                i += opening
            elif line[i] == "'":
                j = i + 1
                while j < n:
                    if line[j] == "'":
                        if j + 1 < n and line[j + 1] == "'":
                            j += 2
                            continue
                        break
                    j += 1
                end = min(j + 1, n)
                mask[i:end] = [False] * (end - i)
                i = end
            else:
                i += 1
        masks.append(mask)
    return masks


def calls(line):
    return [m.group(0) for m in CALL.finditer(line)]


# Why an insertion is wrong: the first word of the reason tells the kind, the
# summary counts the "dataset" ones apart (the field exists, the call reads it
# through something that is not its dataset).
def judge(x, f, original, fields):
    """None when X.FieldByName('F') is the persistent field that the original
    line names, read through its dataset X, otherwise (kind, why it is not)."""
    declared, others, in_form = fields
    lx, lf = x.lower(), f.lower()
    joined = x + f
    idents = {m.group(0).lower() for m in re.finditer(IDENT, original)}
    # A field that the form places in dataset X under the FieldName F.
    for ident in idents & declared:
        for owner, field_name in in_form.get(ident, ()):
            if (owner.lower(), field_name.lower()) == (lx, lf):
                return None
    if joined.lower() not in idents:
        return 'name', "identifiant %s absent de la ligne d'origine" % joined
    if joined.lower() not in declared:
        return 'field', "%s n'est pas un champ persistant déclaré" % joined
    owners = in_form.get(joined.lower())
    if not owners:
        # The field is not in a form of the tree: X must at least be a name
        # declared with a class, the dataset the field's name starts with.
        if lx in others:
            return None
        return 'dataset', "%s n'est pas un composant déclaré (champ %s)" % (x, joined)
    mine = [field_name for owner, field_name in owners if owner.lower() == lx]
    if not mine:
        return 'dataset', "le champ %s est dans %s, pas dans %s" % (
            joined, ', '.join(sorted({owner for owner, _ in owners})), x)
    if any(not field_name or field_name.lower() == lf for field_name in mine):
        return None
    return 'dataset', "'%s' n'est pas le FieldName du champ %s ('%s')" % (f, joined, mine[0])


def cmd_fieldbyname(orig, conv, out, out_all):
    fields = collect_fields(orig)
    wrong = []
    every = []
    wrong_dataset = 0
    for rel in walk_files(conv):
        if is_form(rel):
            continue
        a_path = os.path.join(orig, rel)
        if not os.path.isfile(a_path):
            continue
        b_text = read_text(os.path.join(conv, rel))
        if 'FieldByName' not in b_text:
            continue
        a_text = read_text(a_path)
        if b_text.count('FieldByName') <= a_text.count('FieldByName'):
            continue
        a_lines, b_lines = split_lines(a_text), split_lines(b_text)
        masks = None
        matcher = difflib.SequenceMatcher(None, a_lines, b_lines, autojunk=False)
        for tag, i1, i2, j1, j2 in matcher.get_opcodes():
            if tag == 'equal' or tag == 'delete':
                continue
            for j in range(j1, j2):
                new = b_lines[j]
                if 'FieldByName' not in new:
                    continue
                # The original line: the most alike of the block it replaced
                # (shown in the lists); a call is judged against each line of
                # the block, since lines inserted around it (conditionals) can
                # make another line of the block look more alike.
                original = ''
                best = -1.0
                for i in range(i1, i2):
                    r = difflib.SequenceMatcher(None, a_lines[i], new, autojunk=False).ratio()
                    if r > best:
                        best, original = r, a_lines[i]
                block = [original] + [a_lines[i] for i in range(i1, i2) if a_lines[i] is not original]
                before = [c for line in block for c in calls(line)]
                for m in CALL.finditer(new):
                    if m.group(0) in before:
                        before.remove(m.group(0))
                        continue
                    if masks is None:
                        masks = code_masks(b_lines)
                    if not masks[j][m.start(0) + len(m.group(1))]:
                        # The dot of the call decides: the name before it may
                        # be empty.
                        verdict = 'text', 'dans un commentaire ou une chaîne'
                    else:
                        verdicts = [judge(m.group(1), string_value(m.group(2)), line, fields)
                                    for line in block] or [judge(m.group(1), string_value(m.group(2)), '', fields)]
                        verdict = None if None in verdicts else verdicts[0]
                    reason = verdict[1] if verdict else None
                    if verdict and verdict[0] == 'dataset':
                        wrong_dataset += 1
                    found = (rel, j + 1, m.group(0), reason or 'bon', original.strip(),
                             new.strip())
                    every.append(found)
                    if reason:
                        wrong.append(found)
                if new.count('FieldByName') > len(CALL.findall(new)) + max(
                        [line.count('FieldByName') for line in block] or [0]):
                    found = (rel, j + 1, 'FieldByName', 'appel de forme inattendue',
                             original.strip(), new.strip())
                    every.append(found)
                    wrong.append(found)
    for path, found in ((out, wrong), (out_all, every)):
        with open(path, 'wb') as f:
            for rel, line, call, reason, original, new in found:
                f.write(path_bytes(os.path.join(conv, rel)) + b':%d\t' % line
                        + text_bytes(call) + b'\t' + msg_bytes(reason)
                        + b'\n\t- ' + text_bytes(original) + b'\n\t+ ' + text_bytes(new) + b'\n')
    lines = {(w[0], w[1]) for w in wrong}
    units = {w[0] for w in wrong}
    print(len(every), len(wrong), wrong_dataset, len(lines), len(units))


def main(argv):
    commands = {'forms': (cmd_forms, 6), 'changed': (cmd_changed, 3),
                'fieldbyname': (cmd_fieldbyname, 4)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        sys.stderr.write(__doc__)
        return 2
    commands[argv[1]][0](*argv[2:])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
