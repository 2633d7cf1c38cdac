"""Width of a result-dialog line as the game draws it: one Noto Sans CJK line at 35 px, measured with
Pango at authoring time (the build itself only has the rough estimate in tools/gen_content.py)."""
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

MAX_PX = 620
SIZE_PX = 35
FACE = {"TW": "Noto Sans CJK TC", "HK": "Noto Sans CJK HK", "CN": "Noto Sans CJK SC",
        "JP": "Noto Sans CJK JP", "KO": "Noto Sans CJK KR", "EN": "Noto Sans CJK JP", "DE": "Noto Sans CJK JP"}

_context = PangoCairo.FontMap.get_default().create_context()
_cache = {}


def width_px(lang, text):
    key = (FACE[lang], text)
    if key not in _cache:
        layout = Pango.Layout.new(_context)
        desc = Pango.FontDescription.from_string(FACE[lang])
        desc.set_absolute_size(SIZE_PX * Pango.SCALE)
        layout.set_font_description(desc)
        layout.set_text(text, -1)
        _cache[key] = layout.get_pixel_extents()[1].width
    return _cache[key]
