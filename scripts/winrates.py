#!/usr/bin/env python3
"""Measures how often each kind of player wins each level, with headless races, and writes the table
into docs/tuning.md.

Run from the repository root after a build: python3 scripts/winrates.py [--game build/bin/dragrace]
[--seeds 20] [--jobs 3] [--check]. Each level is raced against the opponent a player meets there on a
first run through the game (one league step per win: the save's league progress is set for it), by the
autoplayer at several skills (skill:P shifts in the window with probability P, otherwise early or late)
and by one that always shifts early. Everything after the marker line in docs/tuning.md is replaced
with what it measured; --check only prints it."""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
DOC = os.path.join(ROOT, "docs", "tuning.md")
MARKER = "<!-- Measured by scripts/winrates.py: everything below this line is written by it. -->"
STYLES = ["skill:1", "skill:0.9", "skill:0.75", "skill:0.5", "good"]


def load(path):
    with open(path) as f:
        return json.loads(re.sub(r"^\s*//.*$", "", f.read(), flags=re.M))


def levels():
    """Level numbers of the build list, in order."""
    names = load(os.path.join(DATA, "build.json"))["scenes"]
    return [int(n[len("Level_"):]) for n in names if re.fullmatch(r"Level_\d+", n)]


def walk():
    """The opponents in the order a winning player meets them: (league index, car index, car name)."""
    services = load(os.path.join(DATA, "templates", "Level", "Services.json"))
    leagues = next(c["fields"]["all"] for c in services["components"] if c["type"] == "CarLeagues")
    order = []
    for li, league in enumerate(leagues):
        configs = load(os.path.join(DATA, "resources", league + ".json"))["fields"]["configs"]
        order += [(li, ci, name.split("/")[-1]) for ci, name in enumerate(configs)]
    return order


def strip_length(level):
    scene = load(os.path.join(DATA, "scenes", "Level_%d.json" % level))
    for o in scene["objects"]:
        if o.get("template") == "Level/Strip":
            return o["overrides"]["."]["TrackDressing"]["length"]
    return None


def race(game, level, league, sub, style, seed):
    save = tempfile.mkdtemp(prefix="winrates-")
    try:
        # One short run makes the save file; then the league progress is set as a winning run leaves it.
        subprocess.run([game, "--headless", "--frames", "2", "--save-dir", save], capture_output=True, check=True)
        db = sqlite3.connect(os.path.join(save, "save.db"))
        for key, value in (("League_Level", league), ("SubLeague_Level", sub)):
            db.execute("insert or replace into prefs values (?, 'int', ?)", (key, value))
        db.commit()
        db.close()
        out = subprocess.run([game, "--headless", "--level", str(level), "--autoplay", style, "--seed", str(seed),
                              "--report", "json", "--save-dir", save], capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit("dragrace --level %d --autoplay %s exited with %d:\n%s" % (level, style, out.returncode, out.stderr[-2000:]))
        return json.loads(next(line for line in out.stdout.splitlines() if line.startswith('{"scene"')))
    finally:
        shutil.rmtree(save, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "bin", "dragrace"))
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--check", action="store_true", help="print the tables, leave docs/tuning.md alone")
    args = parser.parse_args()

    order = walk()
    jobs = []
    for level in levels():
        league, sub, car = order[min(level - 1, len(order) - 1)]
        for style in STYLES:
            for seed in range(1, args.seeds + 1):
                jobs.append((level, car, league, sub, style, seed))
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(race, args.game, j[0], j[2], j[3], j[4], j[5]): j for j in jobs}
        for f in concurrent.futures.as_completed(futures):
            level, car, _, _, style, _ = futures[f]
            results.setdefault((level, car, style), []).append(f.result())

    lines = ["", "Win rate of %d seeds per cell (and the median margin, positive when won), the stock Hatch against" % args.seeds,
             "the opponent of each level on a first run through the game. `skill:P`: each shift in the window",
             "with probability P, otherwise early or late; `good`: every shift early. Every style fires a",
             "charged turbo at once.", "",
             "| level | strip | opponent | " + " | ".join("`%s`" % s for s in STYLES) + " | perfect race |",
             "|---|---|---|" + "---|" * len(STYLES) + "---|"]
    for level in levels():
        car = order[min(level - 1, len(order) - 1)][2]
        cells = []
        for style in STYLES:
            runs = results[(level, car, style)]
            wins = sum(r["result"] == "win" for r in runs)
            margins = sorted(r["margin"] for r in runs)
            cells.append("%d%% (%+.2f s)" % (round(100 * wins / len(runs)), margins[len(margins) // 2]))
        perfect = results[(level, car, "skill:1")]
        time = sorted(r["playerTime"] for r in perfect)[len(perfect) // 2]
        top = sorted(r["topSpeed"] for r in perfect)[len(perfect) // 2]
        lines.append("| %d | %s m | %s | %s | %.1f s, %.0f km/h |" % (level, strip_length(level), car, " | ".join(cells), time, top))
    table = "\n".join(lines) + "\n"
    if args.check:
        print(table)
        return
    with open(DOC) as f:
        doc = f.read()
    head = doc.split(MARKER)[0].rstrip("\n")
    with open(DOC, "w") as f:
        f.write(head + "\n\n" + MARKER + "\n" + table)
    print(table)


if __name__ == "__main__":
    main()
