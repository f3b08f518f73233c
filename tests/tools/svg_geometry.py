"""Checks a picture of integrale-cli from the SVG's own geometry: every text lies inside the
picture at a legible size, no data point lies under the legend, the labels of the slope guides
do not overlap, the x axis labels both of its ends with labels apart, no marker of an exact zero
hides another, the document has its <title>, and the marker of a failing node stands on the axis
y = 0 at the abscissa the legend names.

Usage: svg_geometry.py FILE.svg
Prints one line per fault and exits with 1 when there is any.

Text widths are measured with the advance widths of DejaVu Sans, the widest font the pictures
name, taken per class of glyph at the widest glyph of the class, so that a text that fits here
fits on screen.
"""

import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
NARROW = set(".,:;'|!ilj ()[]{}\"`")
WIDE = set("mwMW=+^<>~_%&@#")


def glyph_width(ch):
    if ch.isdigit() and ch.isascii():
        return 0.64
    if ch in NARROW:
        return 0.40
    if ch in WIDE:
        return 1.0
    if "A" <= ch <= "Z":
        return 0.78
    return 0.64 if ord(ch) < 0x80 else 0.80


def text_width(text, size):
    return sum(glyph_width(ch) for ch in text) * size


def text_box(element, inherited_size):
    size = float(element.get("font-size", inherited_size))
    x = float(element.get("x"))
    y = float(element.get("y"))
    width = text_width(element.text or "", size)
    if element.get("font-weight") == "bold":
        width *= 1.1
    anchor = element.get("text-anchor", "start")
    left = {"start": x, "middle": x - width / 2, "end": x - width}[anchor]
    box = (left, y - size, left + width, y + 0.25 * size)
    rotation = re.match(r"rotate\(-90 ([-\d.]+) ([-\d.]+)\)", element.get("transform", ""))
    if rotation:
        # Turned a quarter left about (cx, cy): x' = cx + (y - cy), y' = cy - (x - cx).
        cx, cy = float(rotation.group(1)), float(rotation.group(2))
        corners = [(cx + (py - cy), cy - (px - cx)) for px in box[0::2] for py in box[1::2]]
        xs = [c[0] for c in corners]
        ys = [c[1] for c in corners]
        box = (min(xs), min(ys), max(xs), max(ys))
    return box


def points_of(element):
    tag = element.tag.replace(SVG, "")
    if tag == "circle":
        return [(float(element.get("cx")), float(element.get("cy")))]
    if tag in ("polyline", "polygon"):
        pairs = element.get("points").split()
        return [tuple(float(v) for v in pair.split(",")) for pair in pairs]
    if tag == "rect":
        x, y = float(element.get("x")), float(element.get("y"))
        w, h = float(element.get("width")), float(element.get("height"))
        return [(x, y), (x + w, y), (x, y + h), (x + w, y + h)]
    return []


def number(label):
    """A tick or legend number as the tool writes it, with either decimal mark."""
    try:
        return float(label.replace(",", "."))
    except ValueError:
        return None


def x_axis_map(root):
    """Data x to pixel, from two labelled ticks: a label centred on its grid line."""
    grid = {element.get("x1") for element in root.iter(SVG + "line")
            if element.get("stroke") == "#e4e4e4" and element.get("x1") == element.get("x2")}
    ticks = [(number(element.text or ""), float(element.get("x")))
             for element in root.iter(SVG + "text")
             if element.get("text-anchor") == "middle" and element.get("x") in grid]
    ticks = [tick for tick in ticks if tick[0] is not None]
    if len(ticks) < 2:
        return None
    (v0, p0), (v1, p1) = ticks[0], ticks[-1]
    return lambda v: p0 + (v - v0) * (p1 - p0) / (v1 - v0)


def failing_node_faults(root):
    """The marker of the failing node: at (x, 0) of the data, x as the legend names it."""
    markers = [element for element in root.iter(SVG + "circle")
               if "dati" in element.get("class", "").split() and element.get("fill") == "#d00000"]
    named = [number(element.text.split("x = ", 1)[1]) for element in root.iter(SVG + "text")
             if (element.text or "").startswith("nodo che fallisce: x = ")]
    if not markers and not named:
        return []
    if len(markers) != 1 or len(named) != 1:
        return ["%d failing node markers, %d in the legend" % (len(markers), len(named))]
    axis = [float(element.get("y1")) for element in root.iter(SVG + "line")
            if element.get("stroke") == "#606060"]
    to_pixel = x_axis_map(root)
    if len(axis) != 1 or to_pixel is None:
        return ["no axis y = 0 or no x ticks to place the failing node by"]
    cx, cy = float(markers[0].get("cx")), float(markers[0].get("cy"))
    want = to_pixel(named[0])
    if abs(cx - want) > 0.05 or abs(cy - axis[0]) > 0.01:
        return ["failing node x = %g marked at (%g, %g), not at (%g, %g) on the axis"
                % (named[0], cx, cy, want, axis[0])]
    return []


LEAST_FONT_SIZE = 10
X_LABEL_ROW = "520.00"


def x_axis_faults(root, size):
    """Both ends of the x axis are labelled, and no two of its labels overlap."""
    bottom_ticks = sorted(float(element.get("x1")) for element in root.iter(SVG + "line")
                          if element.get("stroke") == "#000000"
                          and element.get("x1") == element.get("x2")
                          and float(element.get("y2")) - float(element.get("y1")) == 5)
    labels = [text_box(element, size) for element in root.iter(SVG + "text")
              if element.get("y") == X_LABEL_ROW]
    if not bottom_ticks:
        return []
    faults = []
    for end in (bottom_ticks[0], bottom_ticks[-1]):
        # A label at the picture's edge is moved inwards, but still covers or touches its tick.
        if not any(box[0] - size <= end <= box[2] + size for box in labels):
            faults.append("the x axis end at %g has no label" % end)
    for i, box in enumerate(labels):
        for other in labels[i + 1:]:
            if overlaps(box, other):
                faults.append("x labels overlap at %g and %g" % (box[0], other[0]))
    return faults


def zero_mark_faults(root):
    """Markers of exact zeros: none lies within another."""
    boxes = []
    for element in root.iter(SVG + "polygon"):
        if "zero" in element.get("class", "").split():
            points = points_of(element)
            xs = [p[0] for p in points]
            ys = [p[1] for p in points]
            boxes.append((min(xs), min(ys), max(xs), max(ys)))
    faults = []
    for i, box in enumerate(boxes):
        for j, other in enumerate(boxes):
            if i != j and other[0] <= box[0] and box[2] <= other[2] and other[1] <= box[1] \
                    and box[3] <= other[3]:
                faults.append("a zero marker at %g is hidden by one at %g" % (box[0], other[0]))
    return faults


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def main(path):
    root = ET.parse(path).getroot()
    width = float(root.get("width"))
    height = float(root.get("height"))
    size = float(root.get("font-size", "13"))
    faults = []
    legend = None
    data = []
    guides = []
    for element in root.iter():
        classes = element.get("class", "").split()
        if element.tag == SVG + "text":
            if float(element.get("font-size", size)) < LEAST_FONT_SIZE:
                faults.append("text below %d px: %r" % (LEAST_FONT_SIZE, element.text))
            box = text_box(element, size)
            if box[0] < 0 or box[1] < 0 or box[2] > width or box[3] > height:
                faults.append("text leaves the picture: %r at %s" % (element.text, box))
            if "guida" in classes:
                guides.append((element.text, box))
        if "legenda" in classes:
            xs = [p[0] for p in points_of(element)]
            ys = [p[1] for p in points_of(element)]
            legend = (min(xs), min(ys), max(xs), max(ys))
        if "dati" in classes:
            data.extend(points_of(element))
    if legend is None:
        faults.append("no legend")
    else:
        for x, y in data:
            if legend[0] <= x <= legend[2] and legend[1] <= y <= legend[3]:
                faults.append("data point under the legend: (%g, %g)" % (x, y))
    for i, (text, box) in enumerate(guides):
        for other, other_box in guides[i + 1:]:
            if overlaps(box, other_box):
                faults.append("guide labels overlap: %r and %r" % (text, other))
    if root.find(SVG + "title") is None or not root.find(SVG + "title").text:
        faults.append("no <title>")
    faults += x_axis_faults(root, size)
    faults += zero_mark_faults(root)
    faults += failing_node_faults(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
