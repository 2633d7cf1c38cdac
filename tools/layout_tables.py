"""The layout tables the scenes are built from, read from their headers (game/ui/TopBar.h and each
screen folder's *Layout.h): they are the one record of where the parts stand, so a script's taps
follow them when they move.

  point("StageListLayout::kFirstStage") -> (360, 962)   design units, origin bottom left
"""
import ast
import functools
import re
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
DESIGN_SIZE = "engine/core/DesignSize.h"
HEADERS = ["game/ui/TopBar.h", "game/quiz/QuizLayout.h", "game/navigation/NavigationLayout.h",
           "game/rewards/RewardsLayout.h"]

# `struct Name {` opens a table; its `static constexpr float|int|engine::Vec2 kName = expr;` or
# `kName{x, y};` are read (other types, such as colours, are not needed here).
_LINE = re.compile(r"^struct (\w+) \{|^\s*static constexpr (?:float|int|engine::Vec2) (k\w+)"
                   r"\s*(?:=\s*([^;]+)|\{([^;]+)\});", re.M)


class Vec2(tuple):
    def __new__(cls, x, y):
        return super().__new__(cls, (float(x), float(y)))

    x = width = property(lambda self: self[0])
    y = height = property(lambda self: self[1])

    def __add__(self, o):
        return Vec2(self[0] + o[0], self[1] + o[1])

    def __sub__(self, o):
        return Vec2(self[0] - o[0], self[1] - o[1])


def _evaluate(expr: str, scope: str, values: dict, where: str):
    """Numbers, names (bare: of the same table), `Table::kName`, `.x`/`.y`, + - * / and braces."""
    text = re.sub(r"(\d)f\b", r"\1", expr.replace("::", "__"))
    tree = ast.parse(text.strip(), mode="eval")

    def value(node):
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return node.value
        if isinstance(node, ast.Name):
            key = node.id if "__" in node.id else f"{scope}__{node.id}"
            if key not in values:
                raise RuntimeError(f"{where}: {node.id} is not a known layout constant")
            return values[key]
        if isinstance(node, ast.Attribute) and node.attr in ("x", "y", "width", "height"):
            return getattr(value(node.value), node.attr)
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -value(node.operand)
        if isinstance(node, ast.BinOp) and type(node.op) in (ast.Add, ast.Sub, ast.Mult, ast.Div):
            a, b = value(node.left), value(node.right)
            return {ast.Add: lambda: a + b, ast.Sub: lambda: a - b, ast.Mult: lambda: a * b,
                    ast.Div: lambda: a / b}[type(node.op)]()
        if isinstance(node, ast.Tuple) and len(node.elts) == 2:
            return Vec2(value(node.elts[0]), value(node.elts[1]))
        raise RuntimeError(f"{where}: cannot read {expr.strip()!r}")

    return value(tree.body)


@functools.cache
def tables() -> dict:
    """Every constant as "Table__kName" -> number or Vec2."""
    # The design size, stated once for the engine and the game.
    size = re.search(r"constexpr Size kDesignSize\{([^}]+)\};", (REPO / DESIGN_SIZE).read_text(encoding="utf-8"))
    if not size:
        raise RuntimeError(f"{DESIGN_SIZE}: expected `constexpr Size kDesignSize{{width, height}};`")
    values: dict = {"engine__kDesignSize": _evaluate(f"({size[1]})", "engine", {}, DESIGN_SIZE)}
    for rel in HEADERS:
        scope = None
        for m in _LINE.finditer((REPO / rel).read_text(encoding="utf-8")):
            if m[1]:
                scope = m[1]
                continue
            expr = m[3] if m[3] is not None else f"({m[4]})"
            values[f"{scope}__{m[2]}"] = _evaluate(expr, scope, values, f"{rel}: {scope}::{m[2]}")
    return values


def point(name: str) -> tuple[int, int]:
    """A design point of a table ("Table::kName"), rounded to whole units as a script taps it."""
    key = name.replace("::", "__")
    if key not in tables():
        raise RuntimeError(f"{name}: not in the layout tables ({', '.join(HEADERS)})")
    p = tables()[key]
    return round(p.x), round(p.y)
