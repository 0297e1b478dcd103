#!/usr/bin/env python3
"""Checks of realcheck.py's count of hidden names still used where FPC
compiles, on small trees made here.
  python3 scripts/realcheck/realcheck_test.py"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import realcheck  # noqa: E402

# A data module whose field QryNOM the conversion hid, and a search form
# whose own QryNOM (a class the conversion keeps) stays visible.
DM_BEFORE = ("unit DM;\ninterface\ntype\n  TDM1 = class(TDataModule)\n    Qry: TQuery;\n"
             "    QryNOM: TStringField;\n  end;\nvar\n  DM1: TDM1;\nimplementation\nend.\n")
DM_AFTER = DM_BEFORE.replace("    QryNOM: TStringField;\n",
                             "{$IFNDEF FPC}\n    QryNOM: TStringField;\n{$ENDIF}\n")
SEARCH = ("unit Search;\ninterface\ntype\n  TFSearch = class(TForm)\n    Qry: TQuery;\n"
          "    QryNOM: TAutoIncField;\n  end;\nvar\n  FSearch: TFSearch;\nimplementation\nend.\n")


def user(body):
    return ("unit User;\ninterface\nimplementation\nuses DM, Search;\nprocedure P;\nbegin\n"
            + body + "end;\nend.\n")


class HiddenReferences(unittest.TestCase):
    def count(self, user_text, log_lines=(), directory='tree'):
        """The references counted as faults, and those on lines the log names,
        in a directory holding the data module, the search form and the unit
        User."""
        with tempfile.TemporaryDirectory() as root:
            orig, conv = os.path.join(root, 'orig', directory), os.path.join(root, 'conv', directory)
            for tree, dm in ((orig, DM_BEFORE), (conv, DM_AFTER)):
                os.makedirs(tree)
                for name, text in (('DM.pas', dm), ('Search.pas', SEARCH), ('User.pas', user_text)):
                    with open(os.path.join(tree, name), 'w', encoding='utf-8') as f:
                        f.write(text)
            log = os.path.join(root, 'convert.log')
            with open(log, 'w', encoding='utf-8') as f:
                f.writelines('%s:%d: champ laissé\n' % (os.path.join(conv, 'User.pas'), n) for n in log_lines)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                realcheck.cmd_hidden(os.path.dirname(orig), os.path.dirname(conv), log, os.path.join(root, 'out.txt'))
            names, faults, elsewhere, by_hand, units = map(int, out.getvalue().split())
            self.assertEqual(names, 1)
            return faults, by_hand

    def test_which_references_are_hidden_names(self):
        cases = [
            ("qualified by the data module", "  X := DM1.QryNOM.Value;\n", 1),
            ("qualified by the form that shows its own", "  X := FSearch.QryNOM.Value;\n", 0),
            ("inside the data module's with", "  with DM1 do\n    X := QryNOM.Value;\n", 1),
            ("inside the form's with", "  with FSearch do\n    X := QryNOM.Value;\n", 0),
            ("unqualified, a used unit shows the name", "  X := QryNOM.Value;\n", 0),
            ("a with of an earlier routine is over",
             "  with DM1 do X := 1;\nend;\nprocedure Q;\nbegin\n  X := FSearch.QryNOM.Value;\n", 0),
        ]
        for name, body, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.count(user(body)), (expected, 0))

    def test_a_line_left_by_hand_is_counted_apart(self):
        # The log names the file by its bytes, whatever the directory's name.
        for directory in ('tree', '\u4e8c\u5c42'):
            with self.subTest(directory):
                self.assertEqual(self.count(user("  DM1.QryNOM := nil;\n"), [7], directory), (0, 1))


if __name__ == '__main__':
    unittest.main()
