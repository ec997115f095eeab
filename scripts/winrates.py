#!/usr/bin/env python3
"""Measures how often each kind of player wins each level and writes the tables into docs/tuning.md.

Run from the repository root after a build: python3 scripts/winrates.py [--sim build/bin/dragrace-sim]
[--races 40] [--seed 1] [--jobs 3] [--data-dir DIR] [--check]. Each level is raced by the balancing
simulator against the opponent a player meets there on a first run through the game (one league step
per won level: the simulator starts from a save state with that league progress), with the stock first
car, by the autoplayer at several skills (skill:P shifts in the window with probability P, otherwise
early or late with even odds) and by one that always shifts early. Then a few levels race by race from a
fresh save with the plain autoplay styles, and perfect careers from a fresh save show the opponents of
the league walk. Everything after the marker line in docs/tuning.md is replaced with the tables;
--check only prints them."""
import argparse
import csv
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")  # --data-dir replaces it
DOC = os.path.join(ROOT, "docs", "tuning.md")
MARKER = "<!-- Measured by scripts/winrates.py: everything below this line is written by it. -->"
POLICIES = ["skill:1", "skill:0.9", "skill:0.75", "skill:0.5", "good"]


def load(path):
    with open(path) as f:
        return json.loads(re.sub(r"^\s*//.*$", "", f.read(), flags=re.M))


def levels():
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
    for o in load(os.path.join(DATA, "scenes", "Level_%d.json" % level))["objects"]:
        if o.get("template") == "Level/Strip":
            return o["overrides"]["."]["TrackDressing"]["length"]
    return "?"


def sweep(sim, level, league, sub, races, seed, jobs, work, data_dir):
    state = os.path.join(work, "state-%d.json" % level)
    with open(state, "w") as f:
        json.dump({"prefs": {"League_Level": league, "SubLeague_Level": sub}}, f)
    out = os.path.join(work, "level-%d" % level)
    run = subprocess.run([sim, "--levels", str(level), "--policies", ",".join(POLICIES), "--races", str(races),
                          "--seed", str(seed), "--jobs", str(jobs), "--state", state, "--out", out, "--quiet"] +
                         (["--data-dir", data_dir] if data_dir else []), capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("dragrace-sim for Level_%d exited with %d:\n%s" % (level, run.returncode, run.stderr[-2000:]))
    rows = {}
    with open(os.path.join(out, "summary.csv")) as f:
        for row in csv.DictReader(f):
            rows[row["policy"]] = row
    times = {}
    with open(os.path.join(out, "races.jsonl")) as f:
        for line in f:
            r = json.loads(line)
            if r["policy"] == POLICIES.index("skill:1"):
                times.setdefault("time", []).append(r["playerTime"])
                times.setdefault("top", []).append(r["topSpeed"])
    return rows, times


def run_sim(sim, args, data_dir):
    run = subprocess.run([sim, *args, "--quiet"] + (["--data-dir", data_dir] if data_dir else []),
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("dragrace-sim %s exited with %d:\n%s" % (" ".join(args), run.returncode, run.stderr[-2000:]))


def jsonl(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


RACE_LEVELS = [1, 3, 10]
RACE_STYLES = ["perfect", "good", "random", "none"]
RACE_COUNT = 6
WALK_SEEDS = [5, 6, 7]
WALK_RACES = 12


def race_by_race(sim, seed, jobs, work, data_dir):
    """A few levels from a fresh save (the first opponent), each plain style: w/l, race time, shifts."""
    out = os.path.join(work, "races")
    run_sim(sim, ["--levels", ",".join(map(str, RACE_LEVELS)), "--policies", ",".join(RACE_STYLES), "--races",
                  str(RACE_COUNT), "--seed", str(seed), "--jobs", str(jobs), "--out", out], data_dir)
    lines = ["", "## Measured: race by race", "",
             "`dragrace-sim --levels %s --policies %s --races %d --seed %d` from a fresh save (the first opponent, "
             "Hornet): each race's result, its time and the player's shifts. The time of a lost race is the "
             "opponent's." % (",".join(map(str, RACE_LEVELS)), ",".join(RACE_STYLES), RACE_COUNT, seed), "",
             "| level | autoplay | results |", "|---|---|---|"]
    races = jsonl(os.path.join(out, "races.jsonl"))
    for level in RACE_LEVELS:
        for p, style in enumerate(RACE_STYLES):
            cells = ["%s%.1f/%d" % (r["result"][0], r["raceTime"], r["shifts"]) if r["ok"] else "failed"
                     for r in races if r["level"] == level and r["policy"] == p]
            lines.append("| %d | %s | %s |" % (level, style, " ".join(cells)))
    return lines


def league_walk(sim, work, data_dir):
    """Perfect careers from a fresh save, no purchases: the opponent and the result of each race."""
    lines = ["", "## Measured: the walk through the leagues", "",
             "`dragrace-sim --levels 1 --policies perfect --races 1 --career %d --seed S`: a perfect career from a "
             "fresh save, no purchases (the game's `dragrace --headless --races %d --autoplay perfect` with the "
             "career's seed); the opponent and the result of each race." % (WALK_RACES, WALK_RACES), "",
             "| race | " + " | ".join(str(i) for i in range(1, WALK_RACES + 1)) + " |",
             "|---|" + "---|" * WALK_RACES]
    for seed in WALK_SEEDS:
        out = os.path.join(work, "walk-%d" % seed)
        run_sim(sim, ["--levels", "1", "--policies", "perfect", "--races", "1", "--career", str(WALK_RACES),
                      "--seed", str(seed), "--jobs", "1", "--out", out], data_dir)
        career = jsonl(os.path.join(out, "careers.jsonl"))[0]
        if not career["ok"]:
            sys.exit("the perfect career of seed %d failed: %s" % (seed, career.get("error")))
        lines.append("| seed %d | %s |" % (seed, " | ".join("%s %s" % (r["opponent"], r["result"][0])
                                                          for r in career["races"])))
    return lines


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "bin", "dragrace-sim"))
    parser.add_argument("--races", type=int, default=40, help="races per level and policy")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=3, help="simulator workers")
    parser.add_argument("--data-dir", help="another data directory (measures it; the table still goes to docs/tuning.md)")
    parser.add_argument("--check", action="store_true", help="print the table, leave docs/tuning.md alone")
    args = parser.parse_args()
    global DATA
    if args.data_dir:
        DATA = os.path.abspath(args.data_dir)

    order = walk()
    lines = ["", "## Measured: win rates by level", "", "Win rate over %d races per cell (and the mean margin, positive when won): the stock Hatch against"
             % args.races, "the opponent of each level on a first run through the game. `skill:P`: each shift in the",
             "window with probability P, otherwise early or late; `good`: every shift early. Every style fires",
             "a charged turbo at once. The last column is the median perfect race (`skill:1`).", "",
             "| level | strip | opponent | " + " | ".join("`%s`" % p for p in POLICIES) + " | perfect race |",
             "|---|---|---|" + "---|" * len(POLICIES) + "---|"]
    with tempfile.TemporaryDirectory(prefix="winrates-") as work:
        for level in levels():
            league, sub, car = order[min(level - 1, len(order) - 1)]
            rows, times = sweep(args.sim, level, league, sub, args.races, args.seed, args.jobs, work, args.data_dir and DATA)
            cells = ["%d%% (%+.2f s)" % (round(100 * float(rows[p]["win_rate"])), float(rows[p]["mean_margin_s"]))
                     for p in POLICIES]
            lines.append("| %d | %s m | %s | %s | %.1f s, %.0f km/h |" % (
                level, strip_length(level), car, " | ".join(cells), median(times.get("time", [])),
                median(times.get("top", []))))
        lines += race_by_race(args.sim, args.seed, args.jobs, work, args.data_dir and DATA)
        lines += league_walk(args.sim, work, args.data_dir and DATA)
    table = "\n".join(lines) + "\n"
    if args.check:
        print(table)
        return
    with open(DOC) as f:
        head = f.read().split(MARKER)[0].rstrip("\n")
    with open(DOC, "w") as f:
        f.write(head + "\n\n" + MARKER + "\n" + table)
    print(table)


if __name__ == "__main__":
    main()
