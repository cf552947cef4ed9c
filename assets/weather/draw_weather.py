"""Draws the weather pictures of this folder.

Flat shapes in colour; each shape in front cuts a transparent gap into the shapes behind it,
so a picture still reads when the app tints it in one colour. Needs shapely
(python3-shapely); run it from anywhere: it writes next to itself.
"""
import math, os
from shapely.geometry import Point, LineString, Polygon, MultiPolygon
from shapely.ops import unary_union
from shapely import affinity

OUT = os.path.dirname(os.path.abspath(__file__))
GAP = 2.6

SUN = "#FFB300"
MOON = "#FFCA28"
BOLT = "#FFC107"
RAIN = "#2196F3"
SNOW = "#4FC3F7"
DAY_CLOUD, DAY_CLOUD_BACK = "#90A4AE", "#B0BEC5"
NIGHT_CLOUD, NIGHT_CLOUD_BACK = "#78909C", "#546E7A"
NA = "#9E9E9E"

def circle(cx, cy, r):
    return Point(cx, cy).buffer(r, resolution=32)

def stroke(pts, w):
    return LineString(pts).buffer(w / 2, resolution=16)

def cloud(x0, x1, yb):
    w = x1 - x0
    rb = w * 0.17
    base = stroke([(x0 + rb, yb - rb), (x1 - rb, yb - rb)], 2 * rb)
    big = circle(x0 + 0.58 * w, yb - 1.75 * rb, w * 0.28)
    small = circle(x0 + 0.3 * w, yb - 1.45 * rb, w * 0.2)
    return unary_union([base, big, small])

def sun(cx, cy, r, rays=True, ray_len=None, ray_w=None):
    parts = [circle(cx, cy, r)]
    if rays:
        ray_len = ray_len or r * 0.6
        ray_w = ray_w or max(2.6, r * 0.3)
        r0 = r + r * 0.45
        for i in range(8):
            a = math.pi * i / 4
            parts.append(stroke([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)),
                                 (cx + (r0 + ray_len) * math.cos(a), cy + (r0 + ray_len) * math.sin(a))], ray_w))
    return unary_union(parts)

def moon(cx, cy, r, lit="lower-left"):
    dx, dy = (0.5, -0.38) if lit == "lower-left" else (-0.5, -0.38)
    return circle(cx, cy, r).difference(circle(cx + dx * r, cy + dy * r, 0.86 * r))

def star(cx, cy, r):
    # four-pointed sparkle
    pts = []
    for i in range(8):
        a = math.pi * i / 4 - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.3
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return Polygon(pts)

def drop(x, y, length=7.5, w=3.6, slant=0.35):
    return stroke([(x, y), (x - slant * length, y + length)], w)

def flake(cx, cy, r=4.2, w=2.2):
    return unary_union([stroke([(cx - r * math.cos(a), cy - r * math.sin(a)), (cx + r * math.cos(a), cy + r * math.sin(a))], w)
                        for a in (math.pi / 2, math.pi / 2 + math.pi / 3, math.pi / 2 - math.pi / 3)])

def bolt(x, y, s=1.0):
    pts = [(x + 3 * s, y), (x - 5 * s, y + 12 * s), (x + 0.5 * s, y + 12 * s), (x - 3 * s, y + 22 * s), (x + 8 * s, y + 8 * s), (x + 2 * s, y + 8 * s), (x + 6 * s, y)]
    return Polygon(pts).buffer(0.8, join_style=1)

def fog_lines(rows):
    return unary_union([stroke([(x0, y), (x1, y)], 3.6) for x0, x1, y in rows])

def question(cx, top, s=1.0):
    # the hook: an arc from the left over the top down to the right, then the stem and the dot
    r = 5.5 * s
    cy = top + r
    arc = [(cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a in range(165, -61, -5)]
    hook = arc + [(cx, cy + r + 1.2 * s), (cx, cy + r + 3 * s)]
    return unary_union([stroke(hook, 3.8 * s), circle(cx, cy + r + 9 * s, 2.3 * s)])

def drop_slivers(geom, min_area=4.0):
    polys = geom.geoms if isinstance(geom, MultiPolygon) else [geom]
    return unary_union([p for p in polys if p.area >= min_area])

def compose(layers):
    """Layers back to front; each cuts a transparent gap into those below it."""
    done = []
    for geom, colour in layers:
        cut = geom.buffer(GAP, resolution=16)
        done = [(drop_slivers(g.difference(cut)), c) for g, c in done]
        done.append((geom, colour))
    return done

def path_d(geom):
    geom = geom.simplify(0.02)
    polys = geom.geoms if isinstance(geom, MultiPolygon) else [geom]
    out = []
    for p in polys:
        if p.is_empty:
            continue
        for ring in [p.exterior] + list(p.interiors):
            pts = list(ring.coords)[:-1]
            out.append("M" + " ".join(f"{x:.1f} {y:.1f}".replace(".0 ", " ") for x, y in pts) + "Z")
    return "".join(out)

def write(name, layers, title):
    body = []
    merged = {}
    order = []
    for g, c in compose(layers):
        if c not in merged:
            merged[c] = []
            order.append(c)
        merged[c].append(g)
    for c in order:
        d = path_d(unary_union(merged[c]))
        if d:
            body.append(f'  <path fill="{c}" fill-rule="evenodd" d="{d}"/>')
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">\n'
           f'  <!-- {title} -->\n' + "\n".join(body) + "\n</svg>\n")
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)

def sky(day, where):
    """The sun or the moon, in one of three places: full, behind a cloud, small at the top."""
    if where == "full":
        if day:
            return [(sun(32, 32, 12, ray_len=7, ray_w=4), SUN)]
        return [(moon(30, 34, 20), MOON), (star(48, 14, 6), MOON), (star(54, 30, 3.8), MOON)]
    if where == "behind":
        if day:
            return [(sun(24, 24, 10, ray_len=5.5, ray_w=3.4), SUN)]
        return [(moon(24, 24, 14), MOON), (star(50, 12, 4.5), MOON)]
    if where == "peek":
        if day:
            return [(sun(19, 17, 8, ray_len=4, ray_w=3), SUN)]
        return [(moon(19, 18, 11), MOON)]
    if where == "corner":
        if day:
            return [(sun(50, 13, 6.5, ray_len=3.5, ray_w=2.8), SUN)]
        return [(moon(50, 14, 9, lit="lower-right"), MOON)]

def clouds(day):
    return (DAY_CLOUD, DAY_CLOUD_BACK) if day else (NIGHT_CLOUD, NIGHT_CLOUD_BACK)

def rain_cloud(day):
    front, _ = clouds(day)
    return [(cloud(8, 56, 40), front)]

CONDITIONS = {}

def condition(name, title):
    def reg(fn):
        CONDITIONS[name] = (fn, title)
        return fn
    return reg

@condition("clear", "Clear sky")
def clear(day):
    return sky(day, "full")

@condition("partly_cloudy", "A few clouds")
def partly_cloudy(day):
    return sky(day, "behind") + [(cloud(22, 58, 54), clouds(day)[0])]

@condition("cloudy", "Cloudy with sunny or clear spells")
def cloudy(day):
    return sky(day, "peek") + [(cloud(10, 60, 52), clouds(day)[0])]

@condition("overcast", "Overcast")
def overcast(day):
    front, back = clouds(day)
    return [(cloud(26, 60, 38), back), (cloud(4, 50, 54), front)]

@condition("fog", "Fog or mist")
def fog(day):
    body = [(sun(32, 24, 10, ray_len=5, ray_w=3.4), SUN)] if day else [(moon(30, 26, 15), MOON)]
    lines = fog_lines([(14, 50, 40), (7, 57, 48), (14, 50, 56)])
    return body + [(lines, clouds(day)[0])]

@condition("drizzle", "Drizzle")
def drizzle(day):
    dots = unary_union([circle(x, y, 2) for x, y in ((18, 48), (30, 48), (42, 48), (24, 56), (36, 56), (48, 56))])
    return [(cloud(8, 56, 40), clouds(day)[0]), (dots, RAIN)]

@condition("showers", "Rain showers with sunny or clear spells")
def showers(day):
    drops = unary_union([drop(24, 47), drop(36, 47), drop(48, 47)])
    return sky(day, "peek") + [(cloud(10, 58, 41), clouds(day)[0]), (drops, RAIN)]

@condition("rain", "Rain")
def rain(day):
    drops = unary_union([drop(18, 45), drop(30, 45), drop(42, 45), drop(24, 54.5, 6), drop(36, 54.5, 6), drop(48, 45)])
    return rain_cloud(day) + [(drops, RAIN)]

@condition("thunderstorm", "Thunderstorm")
def thunderstorm(day):
    drops = unary_union([drop(18, 46), drop(46, 46)])
    return rain_cloud(day) + [(drops, RAIN), (bolt(31, 38), BOLT)]

@condition("snow", "Snow")
def snow(day):
    flakes = unary_union([flake(18, 48), flake(32, 48), flake(46, 48), flake(25, 58), flake(39, 58)])
    return rain_cloud(day) + [(flakes, SNOW)]

@condition("snow_showers", "Snow showers with sunny or clear spells")
def snow_showers(day):
    flakes = unary_union([flake(22, 51), flake(35, 51), flake(48, 51)])
    return sky(day, "peek") + [(cloud(10, 58, 41), clouds(day)[0]), (flakes, SNOW)]

@condition("sleet", "Sleet, rain and snow")
def sleet(day):
    return rain_cloud(day) + [(unary_union([drop(20, 46), drop(44, 46)]), RAIN),
                              (unary_union([flake(31, 50), flake(21, 58.5), flake(43, 58.5)]), SNOW)]

@condition("windy", "Windy")
def windy(day):
    def gust(x0, x1, y, curl, up):
        r = curl
        pts = [(x0, y)]
        for i in range(0, 25):
            a = math.radians(90 - i * 11) if up else math.radians(-90 + i * 11)
            cx, cy = x1, y - r if up else y + r
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return stroke(pts, 3.6)
    g = unary_union([gust(6, 40, 34, 5.5, True), gust(6, 48, 42, 6, False), stroke([(12, 50), (30, 50)], 3.6)])
    body = sky(day, "corner")
    return body + [(g, clouds(day)[0])]

def main():
    names = []
    for name, (fn, title) in CONDITIONS.items():
        for day in (True, False):
            n = f"{name}_{'day' if day else 'night'}"
            write(n, fn(day), f"{title}, {'day' if day else 'night'}")
            names.append(n)
    c = cloud(6, 58, 48)
    q = question(34, 22.5, 0.85)
    write("weather_na", [(c.difference(q), NA)], "No weather data")
    names.append("weather_na")
    print(len(names))

if __name__ == "__main__":
    main()
