#!/usr/bin/env python3
"""Golden pixels for BadgeRasterTest, written from the effects' formulas alone (not from the
C++ code): every step is rounded to single precision, transcendental functions are taken in
double precision and rounded. Prints the C++ table rows the test pastes in."""
import math
import struct


def f(v):
    return struct.unpack('f', struct.pack('f', v))[0]


def C(v):
    return 0.0 if not v > 0 else (1.0 if v >= 1 else v)


def S(v):
    c = C(v)
    return f(f(c * c) * f(3 - f(2 * c)))


TABLE = []
state = 72381
for _ in range(64 * 64):
    state = (state * 1664525 + 1013904223) % 2**32
    TABLE.append(f((state >> 8) * 2.0**-24))


def noise(x, y):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = C(f(x - ix)), C(f(y - iy))
    sx = f(f(fx * fx) * f(3 - f(2 * fx)))
    sy = f(f(fy * fy) * f(3 - f(2 * fy)))
    t = lambda cy, cx: TABLE[(cy % 64) * 64 + (cx % 64)]
    a, b, c, d = t(iy, ix), t(iy, ix + 1), t(iy + 1, ix), t(iy + 1, ix + 1)
    lower = f(a + f(f(b - a) * sx))
    upper = f(c + f(f(d - c) * sx))
    return f(lower + f(f(upper - lower) * sy))


def byte(v):
    return 0 if not v > 0 else min(255, int(v))


def coords(i, j, w, h, hw, top, span):
    x = f(f(f(f(f(j + 0.5) * 2) / w) - 1) * hw)
    y = f(top - f(f(f(i + 0.5) * span) / h))
    return x, y


def fire(w, h, s, heat, time, gust):
    hw = f(2 + s)
    coreW = f(f(0.078 * heat) + f(0.018))
    flameH = f(f(1.94 * heat) + f(0.035))
    G = S(f(f(heat + f(0.06)) * f(2.6)))
    push = f(f(f(0.95) * gust) + f(0.13))
    edgeX = f(f(2 + s) - f(0.1))
    out = {}
    for i in range(h):
        for j in range(w):
            x, y = coords(i, j, w, h, hw, f(2.55), f(3.75))
            topFade = S(f(f(f(2.45) - y) / f(0.45)))
            if topFade == 0 or (f(y - 1) >= coreW and f(y - 1) >= flameH):
                out[i, j] = (0, 0, 0, 0); continue
            v = S(f(f(y + f(0.48)) / f(0.75)))
            r = S(f(f(y + f(0.15)) / f(0.85)))
            ny1 = f(f(f(2.4) * y) - f(3 * time))
            ny2 = f(f(f(1.7) * y) - f(f(3.1) * time))
            ny3 = f(f(f(4.4) * y) - f(6 * time))
            ax = max(f(abs(x) - s), 0.0)
            d = f(f(math.sqrt(f(f(ax * ax) + f(y * y)))) - 1)
            if d < f(-0.18) or (y <= f(-0.48) and abs(d) >= coreW):
                out[i, j] = (0, 0, 0, 0); continue
            w1 = f(noise(f(f(2.2) * x), ny1) - 0.5)
            xb = f(x - f(f(f(f(0.82) * w1) + push) * max(d, 0.0)))
            l = max(f(abs(xb) - s), 0.0)
            if abs(d) >= coreW and l >= f(1.1):
                out[i, j] = (0, 0, 0, 0); continue
            hh = max(f(y - f(math.sqrt(max(f(1 - f(l * l)), 0.0)))), 0.0)
            N = f(f(f(0.73) * noise(f(f(f(3.15) * xb) + f(f(0.8) * w1)), ny2)) +
                  f(f(0.27) * noise(f(f(7.5) * xb), ny3)))
            ln = f(f(f(f(f(1.85) * f(N * N)) + f(0.09)) * heat) + f(0.035))
            flame = f(f(f(f(f(f(0.52) * N) + f(0.66)) * C(f(1 - f(hh / ln)))) * S(f(f(f(1.1) - l) / f(0.18)))) * v)
            core = f(f(f(f(0.55) * N) + f(0.4)) * C(f(1 - f(abs(d) / coreW))))
            I = max(flame, core)
            a = f(S(f(f(I - f(0.11)) / f(0.28))) * G)
            if d < 0:
                k = f(S(f(f(N - f(0.37)) / f(0.42))) * r)
                a = f(f(a * f(f(f(0.48) * k) + f(0.45))) * S(f(f(d / f(f(f(f(0.15) * heat) * k) + f(0.016))) + 1)))
            A = f(f(a * S(f(f(edgeX - abs(x)) / f(0.28)))) * topFade)
            c = S(f(f(I - f(0.44)) / f(0.51)))
            out[i, j] = (byte(f(255 * A)), byte(f(f(f(204 * c) + 38) * A)),
                         byte(f(f(f(139 * f(f(c * c) * c)) + 5) * A)), byte(f(255 * A)))
    return out


def smoke(w, h, s, heat, time):
    hw = f(f(1.65) + s)
    out = {}
    for i in range(h):
        for j in range(w):
            x, y = coords(i, j, w, h, hw, f(2.48), f(2.12))
            rowA = f(S(f(f(y - f(0.44)) / f(0.48))) *
                     f(1 - S(f(f(f(y - f(1.18)) - f(f(0.3) * heat)) / f(f(f(0.28) * heat) + f(0.62))))))
            if rowA == 0:
                out[i, j] = (0, 0, 0, 0); continue
            u = C(f(f(y - f(0.68)) / f(1.66)))
            sway = f(f(f(f(0.43) * f(math.sin(f(f(f(0.85) * time) + f(f(2.8) * y))))) + f(0.29)) * u)
            spread = f(f(f(f(0.48) * u) + f(f(0.88) * s)) + f(0.65))
            ny1 = f(f(f(2.6) * y) - f(f(0.96) * time))
            ny2 = f(f(3 * y) - f(f(1.3) * time))
            ny3 = f(f(7 * y) - f(f(2.5) * time))
            w1 = noise(f(f(f(2.4) * x) + f(f(0.25) * time)), ny1)
            q = f(f(f(f(f(0.55) * f(w1 - f(0.5))) + x) - sway) / spread)
            w2 = noise(f(w1 + f(2 * q)), ny2)
            w3 = noise(f(f(7 * x) + f(f(1.7) * w2)), ny3)
            e0 = S(f(f(hw - abs(x)) / f(0.23)))
            e1 = S(f(f(f(f(0.85) * f(w2 - f(0.5))) + f(1.45)) - abs(q)))
            dens = S(f(f(f(f(f(0.74) * w2) + f(f(0.26) * w3)) - f(0.11)) / f(0.6)))
            A = C(f(f(f(f(f(f(f(0.7) * dens) + f(0.3)) * e1) * rowA) * e0) * f(f(f(0.37) * heat) + f(0.63))))
            L = f(f(f(f(f(0.32) + f(f(0.36) * w2)) + f(f(0.12) * w3))) - f(f(0.07) * q))
            a = f(255 * A)
            out[i, j] = (byte(f(C(L) * a)), byte(f(C(f(f(0.98) * L)) * a)), byte(f(C(f(f(1.04) * L)) * a)), byte(a))
    return out


def wax(w, h, s, heat):
    hw = f(f(1.6) + s)
    R0 = f(f(1.19) + f(f(0.24) * heat))
    out = {}
    for i in range(h):
        for j in range(w):
            x, y = coords(i, j, w, h, hw, f(1.6), f(3.2))
            base = f(f(0.82) + f(f(0.105) * f(y + f(0.8))))
            xs = math.copysign(max(f(abs(x) - s), 0.0), x)
            r = f(math.sqrt(f(f(xs * xs) + f(y * y))))
            th = f(math.atan2(y, x))
            R = f(f(f(R0 + f(f(0.045) * f(math.sin(f(f(5 * th) + f(0.7)))))) +
                    f(f(0.038) * f(math.cos(f(f(8 * th) - f(0.3)))))) + f(f(0.019) * f(math.sin(f(11 * th)))))
            edge = S(f(f(R - r) / f(0.025)))
            if edge == 0:
                out[i, j] = (0, 0, 0, 0); continue
            if r < f(0.98):
                k = S(f(f(r - f(0.82)) / f(0.16)))
                L = f(f(base - f(f(f(0.04) * x) / f(1 + s))) - f(f(0.15) * k))
                out[i, j] = (byte(f(C(f(f(0.83) * L)) * 255)), byte(f(C(f(f(0.15) * L)) * 255)),
                             byte(f(C(f(f(0.19) * L)) * 255)), 255)
                continue

            def P(rho):
                t = C(f(f(rho - f(0.91)) / f(R - f(0.91))))
                return f(f(f(math.sin(f(f(math.pi) * t))) * f(f(f(0.12) * t) + f(0.15))) * S(f(f(R - rho) / f(0.08))))

            slope = f(f(P(f(r + f(0.012))) - P(f(r - f(0.012)))) / f(0.024))
            norm = f(math.sqrt(f(f(slope * slope) + 1)))
            nx = f(f(-f(xs / r) * slope) / norm)
            ny = f(f(-f(y / r) * slope) / norm)
            nz = f(1 / norm)
            D = max(0.0, f(f(f(f(-0.44) * nx) + f(f(0.6) * ny)) + f(f(0.67) * nz)))
            shine = f(max(0.0, f(f(f(f(-0.24) * nx) + f(f(0.33) * ny)) + f(f(0.913) * nz))) ** 35)
            g = noise(f(25 * x), f(25 * y))
            red = C(f(f(f(f(0.39) + f(f(0.42) * D)) + f(f(0.32) * shine)) + f(f(0.023) * g)))
            green = C(f(f(f(0.025) + f(f(0.07) * D)) + f(f(0.44) * shine)))
            blue = C(f(f(f(0.06) + f(f(0.075) * D)) + f(f(0.40) * shine)))
            a = f(255 * edge)
            out[i, j] = (byte(f(red * a)), byte(f(green * a)), byte(f(blue * a)), byte(a))
    return out


CASES = [
    ('fire', 40, 60, 0.0, 1.0, 0.0, 0.0),
    ('fire', 56, 42, 1.0, 0.5, 1.25, 0.2),
    ('fire', 40, 48, 0.0, 0.0, 3.0, -0.2),
    ('smoke', 40, 26, 0.0, 1.0, 0.0, 0),
    ('smoke', 64, 24, 1.0, 0.4, 2.5, 0),
    ('wax', 32, 32, 0.0, 1.0, 0, 0),
    ('wax', 52, 32, 1.0, 0.0, 0, 0),
]

for name, w, h, s, heat, time, gust in CASES:
    s, heat, time, gust = f(s), f(heat), f(time), f(gust)
    if name == 'fire':
        px = fire(w, h, s, heat, time, gust)
    elif name == 'smoke':
        px = smoke(w, h, s, heat, time)
    else:
        px = wax(w, h, s, heat)
    lit = sorted(k for k, v in px.items() if v[3] > 0)
    picks = [lit[int(n * (len(lit) - 1) / 5)] for n in range(6)] if lit else []
    picks.append((0, 0))
    for (i, j) in picks:
        print('    {%s, %d, %d, %.2ff, %.2ff, %.2ff, %.2ff, %d, %d, {%d, %d, %d, %d}},' %
              ((name.capitalize(),) + (w, h, s, heat, time, gust, j, i) + px[i, j]))
