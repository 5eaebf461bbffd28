#!/usr/bin/python3
"""Checks that formgen refuses a bad table with the line and the fault, and writes nothing.

Run: /usr/bin/python3 tools/formgen/formgen_test.py
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

FORMGEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "formgen.py")

GOOD = """\
macro h25 min=0x25 max=16777215x25
form TForm QWidget size=100x100 windowTitle=Form
  QFormLayout formLayout
    QLabel label @0:label h25 text=Hi
    QGridLayout grid @0:field
      QSpinBox box @0,0 maximum=100 value=100
"""


def run(table, *extra, read=False):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "t.table")
        with open(path, "w", encoding="utf-8") as f:
            f.write(table)
        ui, fixture = os.path.join(tmp, "t.ui"), os.path.join(tmp, "t.json")
        proc = subprocess.run([sys.executable, FORMGEN, *extra, path, ui, fixture],
                              capture_output=True, text=True)
        written = [p for p in (ui, fixture) if os.path.exists(p)]
        if read:
            written = [open(p, encoding="utf-8").read() for p in written]
        return proc.returncode, proc.stderr, written


class RefusesBadTables(unittest.TestCase):
    def test_good_table_writes_both(self):
        code, err, written = run(GOOD)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(len(written), 2)

    def test_promoted_widget_keeps_its_base_types(self):
        table = GOOD.replace("form TForm", "custom Box class=ns::Box extends=QSpinBox "
                             "header=ns/box.h\nform TForm").replace("QSpinBox box", "Box box")
        code, err, (ui, fixture) = run(table, read=True)
        self.assertEqual((code, err), (0, ""))
        self.assertIn('<widget class="ns::Box" name="box">', ui)
        self.assertIn("<number>100</number>", ui)
        self.assertIn("<class>ns::Box</class>", ui)
        self.assertIn("<header>ns/box.h</header>", ui)
        box = next(o for o in json.loads(fixture)["objects"] if o["name"] == "box")
        self.assertEqual((box["class"], box["props"]["value"]), ("ns::Box", 100))

    def test_check_mode_reports_a_stale_file(self):
        code, err, written = run(GOOD, "--check")
        self.assertEqual(code, 1)
        self.assertIn("differs from what", err)
        self.assertEqual(written, [])

    def test_faults_name_their_line(self):
        cases = [
            (GOOD + "    QLabel label @1:label\n", "line 7: 'label' already named on line 4"),
            (GOOD + "      QLabel other\n", "line 7: 'other' needs a cell in grid"),
            (GOOD + "    QLabel x @2:middle\n", "line 7: form cell '2:middle'"),
            (GOOD + "    QLabel x @2:label colour=red\n", "line 7: unknown property 'colour'"),
            (GOOD + "    QLabel x @2:label bold\n", "line 7: 'bold' is neither key=value"),
            (GOOD + "    QLabel a|b @2:label\n", "line 7: name triple 'a|b'"),
            (GOOD + "    QLabel x @2:label font=head\n", "line 7: no font 'head'"),
            (GOOD + "    QLabel x @2:label text=\"open\n", "line 7: No closing quotation"),
            (GOOD + "    QSpinBox x @2:field maximum=many\n", "line 7: a value of 'x' is malformed"),
            (GOOD + "    QLabel x @2:label min=25\n", "line 7: size '25' is not WxH"),
            ("QLabel stray\n", "an object line needs CLASS NAME under the form"),
        ]
        for table, message in cases:
            with self.subTest(message=message):
                code, err, written = run(table)
                self.assertEqual(code, 2)
                self.assertIn(message, err)
                self.assertIn("t.table", err)
                self.assertEqual(written, [])


if __name__ == "__main__":
    unittest.main()
