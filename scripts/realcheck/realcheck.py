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
  realcheck.py fieldbyname ORIG CONV OUT_WRONG OUT_ALL OUT_MEMBERS PROBES
      Writes to OUT_WRONG each FieldByName call that CONV holds and ORIG did
      not, when it does not stand for a persistent field of the tree, and to
      OUT_ALL every such call with its verdict; prints "inserted wrong
      dataset lines units members absent": all insertions, the wrong ones,
      those of them that name a real field through something other than its
      dataset, the lines and units that hold wrong ones, the insertions
      followed by a member (Q.FieldByName('X').Member) and those whose member
      does not compile on a TField with fpc -Mdelphi. OUT_MEMBERS gets these
      last ones, counted by member, then one per line. PROBES is a directory
      where the probe programs are built and their verdicts kept.
  realcheck.py units ORIG COPY OUT B_FPC A_FPC B_DELPHI A_DELPHI
      B_* and A_* are unit-judge outputs (status, path, message) on ORIG and
      COPY, in the FPC view and in the Delphi view. Writes the units that
      parsed before and no longer do (path in COPY, view, the judge's
      message, path in ORIG); prints the counts in the FPC view, in the
      Delphi view, and the units broken in either.
  realcheck.py hidden ORIG CONV LOG OUT
      Finds the declarations that CONV hides in {$IFNDEF FPC} blocks that
      ORIG did not have, and the references to those names in code that FPC
      compiles, in the unit itself and in the units of the tree that use it.
      A name is taken for a hidden one only where no unit of the reference's
      scope (the unit and the units it uses; after "Q." the units that
      declare Q; inside "with Q do" those, when any does) declares it where
      FPC compiles: a form's own visible field is not another unit's hidden
      one. LOG is the run's log: references on a line it names ("path:line: ...")
      were left to be done by hand and are counted apart. Writes every
      reference to OUT (file:line: name, then the line); prints "names
      references elsewhere by_hand units": the names hidden, the references
      in code FPC compiles (lines left by hand aside), those of them in
      another unit than the one that hid the name, the references on lines
      left by hand, the units that hold references.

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


# --- Members of TField ------------------------------------------------------

# A property and a method each compile in one of these; a name TField lacks
# compiles in neither.
MEMBER_PROBES = ('if SizeOf(F.%s) > 0 then ;', 'if Pointer(@F.%s) <> nil then ;')
PROBE_PROGRAM = """program probe;
uses SysUtils, db;
var
  F: TField;
begin
  F := TDataSet(nil).FieldByName('X');
  %s
end.
"""
# What follows a call: ".Member", the member being what fpc must find in TField.
MEMBER_AFTER = re.compile(r'\s*\.\s*(%s)' % IDENT)


class MemberJudge:
    """Whether F.Member compiles for a TField F with fpc -Mdelphi; verdicts
    kept in PROBES/members.tsv, so that each member is compiled once."""

    def __init__(self, probes):
        self.dir = probes
        os.makedirs(os.path.join(probes, 'obj'), exist_ok=True)
        self.cache_path = os.path.join(probes, 'members.tsv')
        self.cache = {}
        if os.path.isfile(self.cache_path):
            with open(self.cache_path) as f:
                for line in f:
                    name, _, verdict = line.rstrip('\n').partition('\t')
                    self.cache[name] = verdict == 'ok'

    def compiles(self, member):
        key = member.lower()
        if key not in self.cache:
            ok = any(self._probe(probe % member) for probe in MEMBER_PROBES)
            self.cache[key] = ok
            with open(self.cache_path, 'a') as f:
                f.write('%s\t%s\n' % (key, 'ok' if ok else 'absent'))
        return self.cache[key]

    def _probe(self, statement):
        import subprocess
        source = os.path.join(self.dir, 'probe.pas')
        with open(source, 'w') as f:
            f.write(PROBE_PROGRAM % statement)
        done = subprocess.run(['fpc', '-Mdelphi', '-v0', '-FU' + os.path.join(self.dir, 'obj'),
                               '-FE' + os.path.join(self.dir, 'obj'), source],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return done.returncode == 0


def cmd_fieldbyname(orig, conv, out, out_all, out_members, probes):
    fields = collect_fields(orig)
    members = MemberJudge(probes)
    followed = 0
    absent = []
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
                    # A call inside a cast is followed by ")" and reads the
                    # member of the cast's class.
                    after = MEMBER_AFTER.match(new, m.end(0))
                    if after and not (verdict and verdict[0] == 'text'):
                        followed += 1
                        if not members.compiles(after.group(1)):
                            absent.append((after.group(1), rel, j + 1, new.strip()))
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
    by_member = {}
    for member, *_ in absent:
        by_member[member.lower()] = by_member.get(member.lower(), 0) + 1
    with open(out_members, 'wb') as f:
        for member, count in sorted(by_member.items(), key=lambda kv: (-kv[1], kv[0])):
            f.write(msg_bytes('%s\t%d\n' % (member, count)))
        for member, rel, line, new in absent:
            f.write(path_bytes(os.path.join(conv, rel)) + b':%d\t' % line + text_bytes(member)
                    + b'\t' + text_bytes(new) + b'\n')
    lines = {(w[0], w[1]) for w in wrong}
    units = {w[0] for w in wrong}
    print(len(every), len(wrong), wrong_dataset, len(lines), len(units), followed, len(absent))


# --- Units -------------------------------------------------------------------

def read_verdicts(path):
    """Unit-judge output as written by realcheck.sh (status, path, message):
    relative path -> (status, message as bytes)."""
    return read_status(path)


def cmd_units(orig, copy, out, before_fpc, after_fpc, before_delphi, after_delphi):
    broken = []
    counts = []
    either = set()
    for view, before_path, after_path in (('FPC', before_fpc, after_fpc),
                                          ('Delphi', before_delphi, after_delphi)):
        before = read_verdicts(before_path)
        after = read_verdicts(after_path)
        count = 0
        for rel in sorted(before):
            now, message = after.get(rel, ('ABSENT', msg_bytes('fichier disparu')))
            if before[rel][0] == 'OK' and now != 'OK':
                count += 1
                either.add(rel)
                broken.append((rel, view, message))
        counts.append(count)
    with open(out, 'wb') as f:
        for rel, view, message in sorted(broken):
            f.write(b'\t'.join([path_bytes(os.path.join(copy, rel)), msg_bytes(view), message,
                                path_bytes(os.path.join(orig, rel))]) + b'\n')
    print(counts[0], counts[1], len(either))


# --- Names hidden from FPC ------------------------------------------------------

# The FPC view of the unit judge: what fpc -Mdelphi 3.2.2 on x86_64-linux
# defines, so that the code FPC skips is skipped here too.
FPC_DEFINES = {
    'FPC', 'FPK', 'FPC_DELPHI', 'VER3', 'VER3_2', 'VER3_2_2', 'LINUX', 'UNIX', 'HASUNIX', 'CONSOLE',
    'CPUX86_64', 'CPUAMD64', 'CPU64', 'CPUX64', 'CPUINT64', 'ENDIAN_LITTLE', 'FPC_LITTLE_ENDIAN',
    'FPC_HAS_TYPE_EXTENDED', 'FPC_HAS_TYPE_DOUBLE', 'FPC_HAS_TYPE_SINGLE', 'FPC_HAS_UNICODESTRING',
    'FPC_HAS_CPSTRING', 'FPC_HAS_FEATURE_SUPPORT'}
FPC_MACROS = {'FPC_FULLVERSION': 30202, 'FPC_VERSION': 3, 'FPC_RELEASE': 2, 'FPC_PATCH': 2}

EXPR_TOKEN = re.compile(r"\s*(?:(\$[0-9A-Fa-f]+|[0-9]+)|(%s)|('(?:[^']|'')*')|(<>|<=|>=|[()=<>]))" % IDENT)


class Unknown(Exception):
    pass


def eval_condition(expr, defines):
    """A {$IF} expression: defined(), declared(), not, and, or, comparisons
    of numbers and of FPC's version macros. Anything else (CompilerVersion,
    a constant of the code) is Unknown: FPC stops there, the branch is taken
    as not compiled."""
    tokens = []
    pos = 0
    while pos < len(expr):
        m = EXPR_TOKEN.match(expr, pos)
        if not m:
            if expr[pos:].strip() == '':
                break
            raise Unknown(expr)
        pos = m.end()
        if m.group(1):
            tokens.append(('num', int(m.group(1)[1:], 16) if m.group(1)[0] == '$' else int(m.group(1))))
        elif m.group(2):
            tokens.append(('id', m.group(2).upper()))
        elif m.group(3):
            tokens.append(('str', m.group(3)))
        else:
            tokens.append(('op', m.group(4)))
    at = [0]

    def peek():
        return tokens[at[0]] if at[0] < len(tokens) else ('end', None)

    def take():
        t = peek()
        at[0] += 1
        return t

    def primary():
        kind, value = take()
        if kind == 'op' and value == '(':
            v = disjunction()
            if take() != ('op', ')'):
                raise Unknown(expr)
            return v
        if kind == 'id' and value in ('DEFINED', 'DECLARED'):
            paren = peek() == ('op', '(')
            if paren:
                take()
            k, name = take()
            if k != 'id':
                raise Unknown(expr)
            if paren and take() != ('op', ')'):
                raise Unknown(expr)
            return name in defines or name in FPC_MACROS
        if kind == 'id' and value == 'NOT':
            return not primary()
        if kind == 'id' and value in ('TRUE', 'FALSE'):
            return value == 'TRUE'
        if kind == 'num':
            return value
        if kind == 'id' and value in FPC_MACROS:
            return FPC_MACROS[value]
        raise Unknown(expr)

    def comparison():
        left = primary()
        kind, value = peek()
        if kind == 'op' and value in ('=', '<>', '<', '>', '<=', '>='):
            take()
            right = primary()
            return {'=': left == right, '<>': left != right, '<': left < right,
                    '>': left > right, '<=': left <= right, '>=': left >= right}[value]
        return left

    def conjunction():
        v = comparison()
        while peek() == ('id', 'AND'):
            take()
            w = comparison()
            v = bool(v) and bool(w)
        return v

    def disjunction():
        v = conjunction()
        while peek() == ('id', 'OR'):
            take()
            w = conjunction()
            v = bool(v) or bool(w)
        return v

    value = disjunction()
    if peek()[0] != 'end':
        raise Unknown(expr)
    return bool(value)


def fpc_tokens(text):
    """The code FPC compiles in a unit: (line, token) for each identifier (as
    written) and each of the symbols . , : ; ( ), outside comments, strings
    and the branches of conditionals FPC skips. Lines count from 1."""
    text = text.replace('\r\n', '\n').replace('\r', '\n')
    defines = set(FPC_DEFINES)
    stack = []  # [compiled, a branch taken, enclosing compiled]
    tokens = []
    line = 1
    i, n = 0, len(text)

    def compiled():
        return not stack or stack[-1][0]

    def directive(body):
        m = re.match(r'\s*([A-Za-z]+)\s*(.*)', body, re.S)
        if not m:
            return
        name, arg = m.group(1).upper(), m.group(2).strip()
        word = re.match(IDENT, arg)
        word = word.group(0).upper() if word else ''
        if name in ('IFDEF', 'IFNDEF', 'IF', 'IFOPT'):
            outer = compiled()
            if name == 'IFDEF':
                cond = word in defines
            elif name == 'IFNDEF':
                cond = word not in defines
            elif name == 'IF':
                try:
                    cond = eval_condition(arg, defines)
                except (Unknown, TypeError):
                    cond = False
            else:
                cond = False
            stack.append([outer and cond, cond, outer])
        elif name == 'ELSEIF' and stack:
            frame = stack[-1]
            try:
                cond = not frame[1] and eval_condition(arg, defines)
            except (Unknown, TypeError):
                cond = False
            frame[0] = frame[2] and cond
            frame[1] = frame[1] or cond
        elif name == 'ELSE' and stack:
            frame = stack[-1]
            frame[0] = frame[2] and not frame[1]
            frame[1] = True
        elif name in ('ENDIF', 'IFEND') and stack:
            stack.pop()
        elif name == 'DEFINE' and compiled() and word:
            defines.add(word)
        elif name == 'UNDEF' and compiled() and word:
            defines.discard(word)

    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
        elif c == '{' or text.startswith('(*', i):
            close = '}' if c == '{' else '*)'
            start = i + len(close)
            j = text.find(close, start)
            end = n if j < 0 else j + len(close)
            if start < n and text[start] == '$':
                directive(text[start + 1:end - len(close)])
            line += text.count('\n', i, end)
            i = end
        elif text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif c == "'":
            j = i + 1
            while j < n and text[j] != '\n':
                if text[j] == "'":
                    if j + 1 < n and text[j + 1] == "'":
                        j += 2
                        continue
                    break
                j += 1
            i = j + 1 if j < n and text[j] == "'" else j
        elif c.isalpha() or c == '_' or c == '&':
            m = re.compile(r'&?[A-Za-z_][A-Za-z0-9_]*').match(text, i)
            if not m:
                i += 1
                continue
            if compiled():
                tokens.append((line, m.group(0).lstrip('&')))
            i = m.end()
        elif c.isdigit() or c in '$#':
            m = re.compile(r'[$#]?[0-9A-Fa-f]*(\.[0-9]+)?([eE][+-]?[0-9]+)?').match(text, i)
            i = max(m.end(), i + 1)
        else:
            if c in '.,:;()' and compiled():
                # ":=" is an assignment, not a declaration
                tokens.append((line, ':=' if text.startswith(':=', i) else c))
                if text.startswith(':=', i):
                    i += 1
            i += 1
    return tokens


OPEN_HIDE = '{$IFNDEF FPC}'
DECLARATION = re.compile(r'^\s*(%s(?:\s*,\s*%s)*)\s*:[^=]' % (IDENT, IDENT))
LOGGED = re.compile(r'^\s*(.+?\.(?:pas|dpr|pp|lpr|inc)):([0-9]+): ', re.I)


def hidden_declarations(a_lines, b_lines):
    """(line, name) of each declaration inside the {$IFNDEF FPC} blocks that
    B has and A had not."""
    found = []
    matcher = difflib.SequenceMatcher(None, a_lines, b_lines, autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag not in ('insert', 'replace'):
            continue
        for j in range(j1, j2):
            if b_lines[j].strip().upper() != OPEN_HIDE:
                continue
            depth = 0
            for k in range(j + 1, len(b_lines)):
                s = b_lines[k].strip().upper()
                if re.match(r'\{\$IF', s):
                    depth += 1
                elif re.match(r'\{\$(ENDIF|IFEND)', s):
                    if depth == 0:
                        break
                    depth -= 1
                elif re.match(r'\{\$ELSE', s) and depth == 0:
                    break
                m = DECLARATION.match(b_lines[k])
                if m and not re.match(r'(?i)\s*(procedure|function|property)\b', b_lines[k]):
                    for name in m.group(1).split(','):
                        found.append((k + 1, name.strip()))
    return found


def uses_and_declarations(tokens):
    """The units a unit's uses clauses name (dotted names joined, lower case)
    and the names its compiled code declares (a name, or a list of names,
    before ':')."""
    used = set()
    declared = set()
    k = 0
    while k < len(tokens):
        word = tokens[k][1]
        if word.lower() == 'uses':
            k += 1
            name = []
            while k < len(tokens) and tokens[k][1] != ';':
                t = tokens[k][1]
                if t == ',':
                    used.add('.'.join(name).lower())
                    name = []
                elif t == '.' or t.lower() == 'in':
                    pass
                elif re.match(IDENT, t):
                    name.append(t)
                k += 1
            if name:
                used.add('.'.join(name).lower())
            continue
        if re.match(IDENT, word):
            run = [word]
            m = k + 1
            while m + 1 < len(tokens) and tokens[m][1] == ',' and re.match(IDENT, tokens[m + 1][1]):
                run.append(tokens[m + 1][1])
                m += 2
            if m < len(tokens) and tokens[m][1] == ':':
                declared.update(r.lower() for r in run)
        k += 1
    return used, declared


def logged_lines(log, root):
    """(relative path, line) of each line a log names as "path:line: ..."."""
    found = set()
    if not os.path.isfile(log):
        return found
    for raw in split_lines(read_text(log)):
        m = LOGGED.match(raw)
        if not m:
            continue
        # The log is read as ISO-8859-1: the path's bytes are the file name's.
        path = os.fsdecode(m.group(1).encode('latin-1'))
        rel = os.path.relpath(path, root) if os.path.isabs(path) else os.path.normpath(path)
        found.add((rel, int(m.group(2))))
    return found


def as_converted(orig, conv, logged):
    """The log numbers a line as the file was read: the same line in the
    converted file, found by comparing the two texts."""
    found = set()
    for rel, line in logged:
        a_path, b_path = os.path.join(orig, rel), os.path.join(conv, rel)
        if not (os.path.isfile(a_path) and os.path.isfile(b_path)):
            found.add((rel, line))
            continue
        a, b = split_lines(read_text(a_path)), split_lines(read_text(b_path))
        k = line - 1
        for _tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
            if i1 <= k < i2:
                found.add((rel, j1 + min(k - i1, max(j2 - j1 - 1, 0)) + 1))
                break
        else:
            found.add((rel, line))
    return found


def unit_name(rel):
    return os.path.splitext(os.path.basename(rel))[0].lower()


def cmd_hidden(orig, conv, log, out):
    units = {}
    hidden = {}  # rel -> {name lower: (line, name)}
    for rel in walk_files(conv):
        low = rel.lower()
        if not (low.endswith('.pas') or low.endswith('.dpr') or low.endswith('.pp')
                or low.endswith('.lpr')):
            continue
        b_text = read_text(os.path.join(conv, rel))
        units[rel] = b_text
        a_path = os.path.join(orig, rel)
        if not os.path.isfile(a_path):
            continue
        a_text = read_text(a_path)
        if b_text.upper().count(OPEN_HIDE) <= a_text.upper().count(OPEN_HIDE):
            continue
        decls = hidden_declarations(split_lines(a_text), split_lines(b_text))
        if decls:
            hidden[rel] = {name.lower(): (line, name) for line, name in decls}
    logged = as_converted(orig, conv, logged_lines(log, conv))

    def is_logged(rel, line):
        # The log may name the file from another directory than the tree's.
        return (rel, line) in logged or any(
            line == l and (rel.endswith(os.sep + r) or r.endswith(os.sep + rel)) for r, l in logged)

    # A tree may hold several projects, each with its own DM.pas: "uses DM"
    # names the unit of that name in the user's directory, else the one
    # that shares the most of its path; a tie names none.
    by_unit_name = {}
    for rel in units:
        by_unit_name.setdefault(unit_name(rel), []).append(rel)

    def resolve(user, name):
        homes = by_unit_name.get(name, ())
        if len(homes) <= 1:
            return homes[0] if homes else None
        parts = os.path.dirname(user).split(os.sep)

        def shared(home):
            n = 0
            for a, b in zip(parts, os.path.dirname(home).split(os.sep)):
                if a != b:
                    break
                n += 1
            return n
        best = max(shared(h) for h in homes)
        nearest = [h for h in homes if shared(h) == best]
        return nearest[0] if len(nearest) == 1 else None

    hidden_units = {unit_name(rel) for rel in hidden}
    # The names each unit declares where FPC compiles, read once per unit.
    visible = {}

    def declared_by(rel):
        if rel not in visible:
            visible[rel] = uses_and_declarations(fpc_tokens(units[rel]))[1]
        return visible[rel]

    refs = {}
    for rel, text in units.items():
        # The names this unit may see hidden: its own, and those of the units
        # it may use; only a unit whose text holds one of them is read.
        lower = text.lower()
        own = hidden.get(rel, {})
        if not any(name in lower for name in own) and not any(unit in lower for unit in hidden_units):
            continue
        tokens = fpc_tokens(text)
        used, declared = uses_and_declarations(tokens)
        visible[rel] = declared
        seen = {}
        for name, where in own.items():
            if name not in declared:
                seen[name] = (rel, where)
        homes = []  # the used units of the tree, nearest first by name
        for unit in sorted(used):
            other = resolve(rel, unit)
            if other is not None and other != rel:
                homes.append(other)
        for other in homes:
            if other not in hidden:
                continue
            for name, where in hidden[other].items():
                if name not in declared and name not in seen:
                    seen[name] = (other, where)
        if not seen:
            continue
        scope = [rel] + homes

        def owner_of(key, units_declaring):
            """Where a name the units declaring an object (or the scope)
            may mean is hidden, None when one of them declares it where FPC
            compiles: a name is hidden only where no unit of its scope shows it."""
            if any(key in declared_by(u) for u in units_declaring):
                return None
            for u in units_declaring:
                if u in hidden and key in hidden[u]:
                    return (u, hidden[u][key])
            return seen.get(key) if len(units_declaring) == len(scope) else None

        lines = None
        with_objects = []  # of the current routine
        in_with = False
        for k, (line, token) in enumerate(tokens):
            key = token.lower()
            if key in ('procedure', 'function', 'constructor', 'destructor'):
                with_objects, in_with = [], False
            elif key == 'with':
                in_with = True
                with_objects.append(None)
            elif in_with and key == 'do':
                in_with = False
            elif in_with and token == ',':
                with_objects.append(None)
            elif in_with and with_objects and with_objects[-1] is None and re.match(IDENT, token):
                with_objects[-1] = key
            if key not in seen or (rel, line, key) in refs:
                continue
            qualified = k >= 2 and tokens[k - 1][1] == '.' and re.match(IDENT, tokens[k - 2][1])
            if qualified:
                # Q.Name: the units of the scope that declare Q tell.
                q = tokens[k - 2][1].lower()
                declaring = [u for u in scope if q in declared_by(u)]
            else:
                # The objects of the with statements first, then the scope.
                objects = [o for o in with_objects if o]
                declaring = [u for u in scope if any(o in declared_by(u) for o in objects)]
            home = owner_of(key, declaring or scope)
            if home is None:
                continue
            if lines is None:
                lines = split_lines(text)
            refs[(rel, line, key)] = (token, home, lines[line - 1].strip() if line <= len(lines) else '')
    by_hand = 0
    with open(out, 'wb') as f:
        for (rel, line, _), (token, (home, (decl_line, _name)), code) in sorted(refs.items()):
            apart = is_logged(rel, line)
            by_hand += apart
            where = '' if home == rel else ' (déclaré dans %s:%d)' % (home, decl_line)
            f.write(path_bytes(os.path.join(conv, rel)) + b':%d: ' % line + text_bytes(token)
                    + msg_bytes(where + (' [laissé à la main]' if apart else '')) + b'\n\t'
                    + text_bytes(code) + b'\n')
    names = sum(len(v) for v in hidden.values())
    faults = [key for key in refs if not is_logged(key[0], key[1])]
    elsewhere = [key for key in faults if refs[key][1][0] != key[0]]
    print(names, len(faults), len(elsewhere), by_hand, len({rel for rel, _, _ in faults}))


def main(argv):
    commands = {'forms': (cmd_forms, 6), 'changed': (cmd_changed, 3),
                'fieldbyname': (cmd_fieldbyname, 6), 'units': (cmd_units, 7),
                'hidden': (cmd_hidden, 4)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        sys.stderr.write(__doc__)
        return 2
    commands[argv[1]][0](*argv[2:])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
