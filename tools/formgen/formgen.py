#!/usr/bin/python3
"""Turns a form table (tools/formgen/*.table) into a Qt Designer .ui file and its test fixture.

The table lists the widget tree in creation order, one object a line, children indented under
their parent. uic creates widgets and emits their captions in the order of the .ui file, and
sets properties in the order of each element, so the table's order is the form's order: spin
box decimals come before the range and the range before the value, or Qt clamps the value.

A line reads:  [axes] CLASS NAME [@PLACE] [key=value ...]
  axes     optional filter inside a `repeat` block: [x], [yz], ... (the line exists on those only)
  CLASS    a Qt class, `Line` (a horizontal separator) or `spacer`
  NAME     the object name; inside `repeat x y z` a triple `xname|yname|zname`
  PLACE    the cell in the parent layout: `@ROW:label`, `@ROW:field`, `@ROW:span` in a form
           layout, `@ROW,COL` or `@ROW,COL,ROWSPAN,COLSPAN` in a grid; nothing in a box layout
  key=val  a property; `x:key=val` / `yz:key=val` hold on those axes only
Other lines: `form CLASSNAME WIDGETCLASS key=val ...` (the root), `font ID key=val ...` (a
font referred to by `font=ID`), `macro NAME key=val ...` (a bare word NAME expands to its
properties), `repeat AXES...` (its block is emitted once per axis, in order), `custom ALIAS
class=CLASS extends=QTCLASS header=PATH` (a promoted widget, used as CLASS ALIAS).

Run: /usr/bin/python3 tools/formgen/formgen.py TABLE UI FIXTURE     (writes both)
     /usr/bin/python3 tools/formgen/formgen.py --check TABLE UI FIXTURE  (exit 1 on a difference)
UI "-" leaves out the .ui: a form drawn by hand keeps its own and is tested against the fixture.
"""
import json
import os
import shlex
import sys
import tempfile
from xml.sax.saxutils import escape

LAYOUTS = {"QVBoxLayout", "QHBoxLayout", "QGridLayout", "QFormLayout"}
INT_SPINS = {"QSpinBox"}
# Widgets whose range and value are whole numbers although they are no spin box.
INT_VALUED = INT_SPINS | {"QSlider"}
ROLES = {"label": (0, 1), "field": (1, 1), "span": (0, 2)}


class TableError(Exception):
    pass


class Node:
    def __init__(self, cls, name, place, props, lineno):
        self.cls = cls
        self.name = name
        self.place = place
        self.props = props  # list of (key, value) in table order
        self.lineno = lineno
        self.children = []
        self.parent = None
        self.base = cls  # the Qt class a promoted widget extends

    def is_layout(self):
        return self.cls in LAYOUTS


def tokenize(line, lineno):
    lex = shlex.shlex(line, posix=True)
    lex.whitespace_split = True
    lex.commenters = "#"
    try:
        return list(lex)
    except ValueError as err:
        raise TableError(f"line {lineno}: {err}") from None


def parse(path):
    """Reads the table into the root node, with repeat blocks expanded."""
    with open(path, encoding="utf-8") as f:
        raw = f.read().splitlines()
    fonts, macros, customs = {}, {}, {}
    lines = []  # (indent, tokens, lineno)
    for lineno, text in enumerate(raw, 1):
        tokens = tokenize(text, lineno)
        if not tokens:
            continue
        indent = len(text) - len(text.lstrip(" "))
        lines.append((indent, tokens, lineno))

    pos = 0

    def block(level_indent):
        """Collects the lines indented deeper than level_indent as (line, children) trees."""
        nonlocal pos
        out = []
        while pos < len(lines) and lines[pos][0] > level_indent:
            indent, tokens, lineno = lines[pos]
            pos += 1
            kids = block(indent)
            out.append(((indent, tokens, lineno), kids))
        return out

    forest = block(-1)
    root = None

    def split_props(tokens, lineno, axis, axes):
        props = []
        for tok in tokens:
            if "=" not in tok:
                if tok in macros:
                    props.extend(macros[tok])
                    continue
                raise TableError(f"line {lineno}: '{tok}' is neither key=value nor a macro")
            key, value = tok.split("=", 1)
            if ":" in key:
                only, key = key.split(":", 1)
                if axis is None:
                    raise TableError(f"line {lineno}: '{only}:' outside a repeat block")
                if any(a not in axes for a in only):
                    raise TableError(f"line {lineno}: '{only}:' names an axis not repeated")
                if axis not in only:
                    continue
            props.append((key, value))
        return props

    def build(tree, parent, axis, axes):
        nonlocal root
        for (indent, tokens, lineno), kids in tree:
            head = tokens[0]
            if head == "font":
                fonts[tokens[1]] = split_props(tokens[2:], lineno, None, ())
                continue
            if head == "macro":
                macros[tokens[1]] = split_props(tokens[2:], lineno, None, ())
                continue
            if head == "custom":
                spec = dict(split_props(tokens[2:], lineno, None, ()))
                if set(spec) != {"class", "extends", "header"}:
                    raise TableError(f"line {lineno}: custom needs class, extends and header")
                customs[tokens[1]] = spec
                continue
            if head == "repeat":
                for a in tokens[1:]:
                    build(kids, parent, a, tokens[1:])
                continue
            if head.startswith("[") and head.endswith("]"):
                if axis is None:
                    raise TableError(f"line {lineno}: axis filter outside a repeat block")
                if axis not in head[1:-1]:
                    continue
                tokens = tokens[1:]
            if head == "form":
                if root is not None or len(tokens) < 3:
                    raise TableError(f"line {lineno}: one 'form CLASSNAME WIDGETCLASS' line")
                root = Node(tokens[2], tokens[1], None,
                            split_props(tokens[3:], lineno, None, ()), lineno)
                root.formclass = tokens[1]
                build(kids, root, None, ())
                continue
            if parent is None or len(tokens) < 2:
                raise TableError(f"line {lineno}: an object line needs CLASS NAME under the form")
            cls, name = tokens[0], tokens[1]
            if "|" in name:
                names = name.split("|")
                if axis is None or len(names) != len(axes):
                    raise TableError(f"line {lineno}: name triple '{name}' does not match the axes")
                name = names[axes.index(axis)]
            rest = tokens[2:]
            place = None
            if rest and rest[0].startswith("@"):
                place = rest[0][1:]
                rest = rest[1:]
            node = Node(cls, name, place, split_props(rest, lineno, axis, axes), lineno)
            if cls in customs:
                node.cls, node.base = customs[cls]["class"], customs[cls]["extends"]
            node.parent = parent
            parent.children.append(node)
            build(kids, node, axis, axes)

    build(forest, None, None, ())
    if root is None:
        raise TableError(f"{path}: no 'form' line")
    root.fonts = fonts
    root.customs = customs
    check(root)
    return root


def check(root):
    seen = {}

    def walk(node):
        for child in node.children:
            if child.name in seen:
                raise TableError(
                    f"line {child.lineno}: '{child.name}' already named on line {seen[child.name]}")
            seen[child.name] = child.lineno
            if node.is_layout() and node.cls in ("QFormLayout", "QGridLayout") and not child.place:
                raise TableError(f"line {child.lineno}: '{child.name}' needs a cell in {node.name}")
            if child.place and not node.is_layout():
                raise TableError(f"line {child.lineno}: '{child.name}' has a cell but "
                                 f"its parent {node.name} is no layout")
            layouts = [c for c in node.children if c.is_layout()]
            if not node.is_layout() and len(layouts) > 1:
                raise TableError(f"line {layouts[1].lineno}: {node.name} has two layouts")
            walk(child)

    walk(root)


# ---- .ui output ----------------------------------------------------------------------------


def size_xml(value, lineno):
    try:
        w, h = (int(v) for v in value.split("x"))
    except ValueError:
        raise TableError(f"line {lineno}: size '{value}' is not WxH") from None
    return f"<size><width>{w}</width><height>{h}</height></size>"


def string_xml(value):
    return f"<string>{escape(value)}</string>"


def font_xml(spec, lineno):
    parts = []
    for key, value in spec:
        if key == "family":
            parts.append(f"<family>{escape(value)}</family>")
        elif key == "size":
            parts.append(f"<pointsize>{int(value)}</pointsize>")
        elif key == "bold":
            parts.append(f"<bold>{value}</bold>")
        else:
            raise TableError(f"line {lineno}: font key '{key}'")
    return "<font>" + "".join(parts) + "</font>"


def number_xml(node, value):
    if node.base in INT_VALUED or node.base == "QComboBox":
        return f"<number>{int(value)}</number>"
    return f"<double>{float(value)!r}</double>"


def prop(name, body, stdset=True):
    extra = "" if stdset else ' stdset="0"'
    return f'<property name="{name}"{extra}>{body}</property>'


def widget_props(node, root):
    """The <property> elements of a widget, in table order."""
    out = []
    for key, value in node.props:
        ln = node.lineno
        if key == "min":
            out.append(prop("minimumSize", size_xml(value, ln)))
        elif key == "max":
            out.append(prop("maximumSize", size_xml(value, ln)))
        elif key == "size":
            w, h = value.split("x")
            out.append(prop("geometry", f"<rect><x>0</x><y>0</y><width>{int(w)}</width>"
                                        f"<height>{int(h)}</height></rect>"))
        elif key == "geom":
            x, y, w, h = (int(v) for v in value.split(","))
            out.append(prop("geometry", f"<rect><x>{x}</x><y>{y}</y><width>{w}</width>"
                                        f"<height>{h}</height></rect>"))
        elif key == "font":
            if value not in root.fonts:
                raise TableError(f"line {ln}: no font '{value}'")
            out.append(prop("font", font_xml(root.fonts[value], ln)))
        elif key == "align":
            flags = "|".join("Qt::" + v for v in value.split("|"))
            out.append(prop("alignment", f"<set>{flags}</set>"))
        elif key == "policy":
            h, v = value.split(",")
            out.append(prop("sizePolicy", f'<sizepolicy hsizetype="{h}" vsizetype="{v}">'
                                          "<horstretch>0</horstretch><verstretch>0</verstretch>"
                                          "</sizepolicy>"))
        elif key == "dir":
            out.append(prop("layoutDirection", f"<enum>Qt::{value}</enum>"))
        elif key in ("text", "windowTitle"):
            out.append(prop(key, string_xml(value)))
        elif key == "prefix":
            # An empty text is set again by retranslateUi, without a translation call.
            out.append(prop(key, string_xml(value)))
        elif key in ("decimals",):
            out.append(prop(key, f"<number>{int(value)}</number>"))
        elif key in ("minimum", "maximum", "value"):
            out.append(prop(key, number_xml(node, value)))
        elif key == "step":
            out.append(prop("singleStep", number_xml(node, value)))
        elif key == "frame":
            out.append(prop("frameShape", f"<enum>QFrame::{value}</enum>"))
        elif key == "shadow":
            out.append(prop("frameShadow", f"<enum>QFrame::{value}</enum>"))
        elif key == "linewidth":
            out.append(prop("lineWidth", f"<number>{int(value)}</number>"))
        elif key == "resizable":
            out.append(prop("widgetResizable", f"<bool>{value}</bool>"))
        elif key == "readonly":
            out.append(prop("readOnly", f"<bool>{value}</bool>"))
        elif key == "enabled":
            out.append(prop("enabled", f"<bool>{value}</bool>"))
        elif key == "checked":
            out.append(prop("checked", f"<bool>{value}</bool>"))
        elif key == "maxvisible":
            out.append(prop("maxVisibleItems", f"<number>{int(value)}</number>"))
        elif key == "current":
            out.append(prop("currentIndex", f"<number>{int(value)}</number>"))
        elif key == "tabpos":
            out.append(prop("tabPosition", f"<enum>QTabWidget::{value}</enum>"))
        elif key == "buttons":
            out.append(prop("buttonSymbols", f"<enum>QAbstractSpinBox::{value}</enum>"))
        elif key == "orient":
            out.append(prop("orientation", f"<enum>Qt::{value}</enum>"))
        elif key in ("pagestep", "sliderpos", "tickinterval"):
            name = {"pagestep": "pageStep", "sliderpos": "sliderPosition",
                    "tickinterval": "tickInterval"}[key]
            out.append(prop(name, f"<number>{int(value)}</number>"))
        elif key in ("tracking", "invappearance", "invcontrols"):
            name = {"tracking": "tracking", "invappearance": "invertedAppearance",
                    "invcontrols": "invertedControls"}[key]
            out.append(prop(name, f"<bool>{value}</bool>"))
        elif key == "ticks":
            out.append(prop("tickPosition", f"<enum>QSlider::{value}</enum>"))
        elif key in ("items", "title"):
            pass  # written as <item> / <attribute>
        else:
            raise TableError(f"line {ln}: unknown property '{key}' of {node.cls}")
    if node.cls == "Line":
        out.append(prop("orientation", "<enum>Qt::Horizontal</enum>"))
    return out


def layout_props(node):
    out = []
    for key, value in node.props:
        if key == "spacing":
            out.append(prop("spacing", f"<number>{int(value)}</number>"))
        elif key == "hspacing":
            out.append(prop("horizontalSpacing", f"<number>{int(value)}</number>"))
        elif key == "vspacing":
            out.append(prop("verticalSpacing", f"<number>{int(value)}</number>"))
        elif key == "margins":
            for side, m in zip(("left", "top", "right", "bottom"), value.split(",")):
                if int(m) != -1:
                    out.append(prop(side + "Margin", f"<number>{int(m)}</number>"))
        else:
            raise TableError(f"line {node.lineno}: unknown layout property '{key}'")
    return out


def items_of(node):
    for key, value in node.props:
        if key == "items":
            return value.split("|")
    return []


def title_of(node):
    for key, value in node.props:
        if key == "title":
            return value
    return None


def cell_attrs(node, parent):
    if parent.cls == "QFormLayout":
        try:
            row, role = node.place.split(":")
            col, span = ROLES[role]
        except (ValueError, KeyError):
            raise TableError(f"line {node.lineno}: form cell '{node.place}'") from None
        extra = ' colspan="2"' if span == 2 else ""
        return f' row="{int(row)}" column="{col}"{extra}'
    if parent.cls == "QGridLayout":
        parts = [int(v) for v in node.place.split(",")]
        if len(parts) == 2:
            parts += [1, 1]
        r, c, rs, cs = parts
        extra = (f' rowspan="{rs}"' if rs != 1 else "") + (f' colspan="{cs}"' if cs != 1 else "")
        return f' row="{r}" column="{c}"{extra}'
    if node.place:
        raise TableError(f"line {node.lineno}: a box layout takes no cell")
    return ""


def emit(node, root, out, depth):
    try:
        emit_node(node, root, out, depth)
    except ValueError as err:
        raise TableError(f"line {node.lineno}: a value of '{node.name}' is malformed ({err})")


def emit_node(node, root, out, depth):
    pad = " " * depth
    if node.cls == "spacer":
        out.append(f'{pad}<spacer name="{node.name}">')
        for key, value in node.props:
            if key == "orient":
                out.append(f"{pad} " + prop("orientation", f"<enum>Qt::{value}</enum>"))
            elif key == "hint":
                out.append(f"{pad} " + prop("sizeHint", size_xml(value, node.lineno), False))
            elif key == "type":
                out.append(f"{pad} " + prop("sizeType", f"<enum>QSizePolicy::{value}</enum>"))
            else:
                raise TableError(f"line {node.lineno}: unknown spacer property '{key}'")
        out.append(f"{pad}</spacer>")
        return
    if node.is_layout():
        out.append(f'{pad}<layout class="{node.cls}" name="{node.name}">')
        for p in layout_props(node):
            out.append(f"{pad} {p}")
        for child in node.children:
            out.append(f"{pad} <item{cell_attrs(child, node)}>")
            emit(child, root, out, depth + 2)
            out.append(f"{pad} </item>")
        out.append(f"{pad}</layout>")
        return
    out.append(f'{pad}<widget class="{node.cls}" name="{node.name}">')
    for p in widget_props(node, root):
        out.append(f"{pad} {p}")
    title = title_of(node)
    if title is not None:
        out.append(f'{pad} <attribute name="title">{string_xml(title)}</attribute>')
    for text in items_of(node):
        out.append(f"{pad} <item>{prop('text', string_xml(text))}</item>")
    for child in node.children:
        emit(child, root, out, depth + 1)
    out.append(f"{pad}</widget>")


def to_ui(root):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Generated by tools/formgen/formgen.py from its table; edit the table. -->",
           '<ui version="4.0">', f" <class>{root.formclass}</class>"]
    emit(root, root, out, 1)
    if root.customs:
        out.append(" <customwidgets>")
        for spec in root.customs.values():
            out += ["  <customwidget>", f"   <class>{spec['class']}</class>",
                    f"   <extends>{spec['extends']}</extends>",
                    f"   <header>{spec['header']}</header>", "  </customwidget>"]
        out.append(" </customwidgets>")
    out += [" <resources/>", " <connections/>", "</ui>", ""]
    return "\n".join(out)


# ---- test fixture --------------------------------------------------------------------------


def place_of(node):
    parent = node.parent
    if parent.is_layout():
        if parent.cls == "QFormLayout":
            row, role = node.place.split(":")
            return {"layout": parent.name, "row": int(row), "role": role}
        if parent.cls == "QGridLayout":
            parts = [int(v) for v in node.place.split(",")]
            if len(parts) == 2:
                parts += [1, 1]
            return {"layout": parent.name, "row": parts[0], "column": parts[1],
                    "rowSpan": parts[2], "columnSpan": parts[3]}
        return {"layout": parent.name, "index": parent.children.index(node)}
    return None


def owner_widget(node):
    """The widget a node is created in: the nearest ancestor that is a widget."""
    p = node.parent
    while p is not None and (p.is_layout()):
        p = p.parent
    return p


def to_fixture(root):
    objects = []

    def walk(node):
        for child in node.children:
            try:
                entry = fixture_entry(child)
            except ValueError as err:
                raise TableError(f"line {child.lineno}: a value of '{child.name}' is "
                                 f"malformed ({err})")
            objects.append(entry)
            walk(child)

    def fixture_entry(child):
        entry = {"name": child.name,
                 "class": "QFrame" if child.cls == "Line" else
                 ("QSpacerItem" if child.cls == "spacer" else child.cls),
                 "parent": owner_widget(child).name}
        place = place_of(child)
        if place:
            entry["place"] = place
        props = {}
        for key, value in child.props:
            if key in ("min", "max", "hint"):
                props[key] = [int(v) for v in value.split("x")]
            elif key == "geom":
                props[key] = [int(v) for v in value.split(",")]
            elif key in ("decimals", "current", "linewidth", "spacing", "hspacing",
                         "vspacing", "maxvisible", "pagestep", "sliderpos", "tickinterval"):
                props[key] = int(value)
            elif key in ("minimum", "maximum", "value", "step"):
                props[key] = int(value) if child.base in INT_VALUED else float(value)
            elif key == "margins":
                props[key] = [int(v) for v in value.split(",")]
            elif key == "items":
                props[key] = value.split("|")
            else:
                props[key] = value
        if child.cls == "Line":
            props.setdefault("frame", "HLine")
            props.setdefault("shadow", "Sunken")
        if props:
            entry["props"] = props
        return entry

    walk(root)
    form = {"class": root.formclass, "widgetClass": root.cls,
            "props": {k: ([int(n) for n in v.split("x")] if k in ("size", "min", "max") else v)
                      for k, v in root.props}}
    fonts = {}
    for fid, spec in root.fonts.items():
        font = {}
        for key, value in spec:
            font[key] = int(value) if key == "size" else (value == "true" if key == "bold"
                                                          else value)
        fonts[fid] = font
    # One object a line, so that a change to the table shows as a change to its lines.
    dump = lambda v: json.dumps(v, ensure_ascii=False)
    return ('{"form": ' + dump(form) + ',\n "fonts": ' + dump(fonts) + ',\n "objects": [\n  '
            + ",\n  ".join(dump(o) for o in objects) + "\n]}\n")


def write_atomic(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".formgen-")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    check_only = False
    if argv and argv[0] == "--check":
        check_only, argv = True, argv[1:]
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    table, ui_path, fixture_path = argv
    try:
        root = parse(table)
        wanted = {ui_path: to_ui(root), fixture_path: to_fixture(root)}
        wanted.pop("-", None)
    except (TableError, OSError) as err:
        print(f"formgen: {table}: {err}", file=sys.stderr)
        return 2
    if not check_only:
        for path, text in wanted.items():
            write_atomic(path, text)
        return 0
    stale = []
    for path, text in wanted.items():
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        stale.append(path)
    for path in stale:
        print(f"formgen: {path} differs from what {table} gives; rerun "
              f"tools/formgen/formgen.py {table} {ui_path} {fixture_path}", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
