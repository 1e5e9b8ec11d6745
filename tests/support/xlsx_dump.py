#!/usr/bin/python3
"""Prints a workbook as JSON, read by openpyxl: the independent peer the
workbook tests check the program's files with.

    xlsx_dump.py book.xlsx

{"sheets": [{"name", "active", "cells": {"A1": {"v", "t", "fmt", "bold",
"italic", "font", "size", "fill", "border", "wrap", "halign", "valign"}},
"merged": ["A1:E1"], "widths": {"A": 22.7}, "print": {...}}]}

"border" lists the sides drawn thin or thicker: "t", "b", "l", "r".
"""
import json
import sys

import openpyxl


def side(s):
    return s is not None and s.style is not None


def cell_info(c):
    info = {"v": c.value, "t": c.data_type, "fmt": c.number_format}
    f = c.font
    info["bold"] = bool(f.b)
    info["italic"] = bool(f.i)
    info["font"] = f.name
    info["size"] = f.sz
    fill = c.fill
    info["fill"] = fill.fgColor.rgb if fill is not None and fill.fill_type == "solid" else None
    b = c.border
    info["border"] = "".join(k for k, s in (("t", b.top), ("b", b.bottom), ("l", b.left), ("r", b.right)) if side(s))
    info["wrap"] = bool(c.alignment.wrap_text)
    info["halign"] = c.alignment.horizontal
    info["valign"] = c.alignment.vertical
    return info


def main(path):
    wb = openpyxl.load_workbook(path)
    out = {"sheets": []}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                cells[c.coordinate] = cell_info(c)
        ps = ws.page_setup
        out["sheets"].append({
            "name": ws.title,
            "active": ws is wb.active,
            "cells": cells,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.width},
            "selection": ws.sheet_view.selection[0].sqref if ws.sheet_view.selection else None,
            "print": {
                "paper": int(ps.paperSize) if ps.paperSize is not None else None,
                "orientation": ps.orientation,
                "fitToPage": bool(ws.sheet_properties.pageSetUpPr.fitToPage)
                if ws.sheet_properties.pageSetUpPr is not None else False,
                # An absent fitToWidth means 1, the file format's default.
                "fitToWidth": int(ps.fitToWidth) if ps.fitToWidth is not None else 1,
                "fitToHeight": int(ps.fitToHeight) if ps.fitToHeight is not None else 1,
                "titleRows": ws.print_title_rows,
            },
        })
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
