#!/usr/bin/env python3
"""Measures the game's economy with headless races and writes the measured part of docs/economy.md.

Run from the repository root after a build: python3 scripts/economy.py [--sim build/bin/dragrace-sim]
[--races 40] [--jobs 3] [--check]. It reads the car, upgrade and reward data from data/ and races
with the balancing simulator (dragrace-sim, the game's own engine and data, its races spread over
--jobs workers): the cars of the garage against chosen opponents (set in a save state), each
upgrade's effect on the player's own race time (against a slow opponent in a scratch copy of the
data), and a career from a fresh save with each autoplay garage policy. It replaces everything after
the marker line in docs/economy.md with tables of what it measured. --check only prints the tables."""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
DOC = os.path.join(ROOT, "docs", "economy.md")
MARKER = "<!-- Measured by scripts/economy.py: everything below this line is written by it. -->"
POLICIES = ["none", "cheapest-upgrade", "best-car"]


def load(path):
    with open(path) as f:
        text = re.sub(r"^\s*//.*$", "", f.read(), flags=re.M)
    return json.loads(text)


def record(path):
    return load(os.path.join(DATA, "resources", path + ".json"))["fields"]


class Sim:
    """Races through the balancing simulator, each sweep from a save state of its own."""

    def __init__(self, binary, jobs):
        self.binary = binary
        self.jobs = jobs

    def sweep(self, state, *args, data_dir=None):
        """Runs one sweep from `state` (preferences by key; floats stay floats) and returns its races.jsonl
        and careers.jsonl lines."""
        work = tempfile.mkdtemp(prefix="economy-sim-")
        try:
            with open(os.path.join(work, "state.json"), "w") as f:
                json.dump({"prefs": state}, f)
            out = os.path.join(work, "out")
            run = subprocess.run([self.binary, *args, "--jobs", str(self.jobs), "--state", os.path.join(work, "state.json"),
                                  "--out", out, "--quiet"] + (["--data-dir", data_dir] if data_dir else []),
                                 capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit("dragrace-sim %s exited with %d:\n%s" % (" ".join(args), run.returncode, run.stderr[-3000:]))

            def lines(name):
                with open(os.path.join(out, name)) as f:
                    return [json.loads(line) for line in f if line.strip()]
            races, careers = lines("races.jsonl"), lines("careers.jsonl")
            for r in races:
                if not r["ok"]:
                    sys.exit("dragrace-sim %s: Level_%d race %d (seed %d) failed: %s" % (
                        " ".join(args), r["level"], r["race"], r["seed"], r.get("error")))
            return races, careers
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def races(self, levels, policies, count, state, data_dir=None):
        """`count` races of each level by each policy: {(level, policy): [race, ...]}."""
        races, _ = self.sweep(state, "--levels", ",".join(map(str, levels)), "--policies", ",".join(policies),
                              "--races", str(count), "--seed", "1", data_dir=data_dir)
        out = {}
        for r in races:
            out.setdefault((r["level"], policies[r["policy"]]), []).append(r)
        return out


def opponent_prefs(league, sub):
    return {"League_Level": league, "SubLeague_Level": sub}


def car_prefs(name):
    return {"LastPlayerCarTag": name, name + "_IsUnlocked": 1}


EARLY_RACES = 20


def ladder(sim, cars, leagues):
    """Each garage car: perfect race times against the first and the last opponent, and how often
    early shifting beats the last one."""
    last_league = len(leagues) - 1
    last_sub = len(record(leagues[-1])["configs"]) - 1
    final = record(record(leagues[-1])["configs"][-1])["carName"]
    rows = []
    for car in cars:
        f = record(car)
        name = f["carName"]
        first = sim.races([1], ["perfect"], 1, car_prefs(name))[(1, "perfect")][0]
        against_last = {**car_prefs(name), **opponent_prefs(last_league, last_sub)}
        tenth = sim.races([10], ["perfect"], 1, against_last)[(10, "perfect")][0]
        early = sim.races([5], ["good"], EARLY_RACES, against_last)[(5, "good")]
        rows.append((name, f["carCost"], f["maxSpeed"], f["acceleration"], f["accelerationLimit"], f["slowDownTime"],
                     first, tenth, sum(r["result"] == "win" for r in early)))
    return final, rows


def slow_opponent_data():
    """A scratch copy of the data whose first league is one slow car, so the player always finishes first
    and the race time is the player's own (a lost race reports the opponent's)."""
    scratch = tempfile.mkdtemp(prefix="economy-data-")
    data = os.path.join(scratch, "data")
    shutil.copytree(DATA, data)
    slow = dict(record("Cars/Hornet"), carName="EconomySnail", maxSpeed=40, acceleration=500)
    with open(os.path.join(data, "resources", "Cars", "EconomySnail.json"), "w") as f:
        json.dump({"type": "CarConfig", "fields": slow}, f)
    with open(os.path.join(data, "resources", "Leagues", "Rookie.json"), "w") as f:
        json.dump({"type": "CarLeague", "fields": {"configs": ["Cars/EconomySnail"]}}, f)
    return scratch, data


def upgrade_rows(sim, container):
    """Each upgrade bought to its last level on the first car: its own race times with perfect and with
    early shifting (every shift good), against a slow opponent."""
    first = record(container["defaultPlayerCar"])
    name = first["carName"]
    scratch, data = slow_opponent_data()

    def own_time(values):
        """The car's own race time on Level_1 with each style, with `values` {parameter: (level, value)}."""
        state = dict(car_prefs(name))
        for key, (level, value) in values.items():
            state["%s_%s_Level" % (name, key)] = level
            state["%s_%s" % (name, key)] = float(value)
        races = sim.races([1], ["perfect", "good"], 1, state, data_dir=data)
        return {style: races[(1, style)][0]["raceTime"] for style in ("perfect", "good")}

    rows = []
    try:
        base = own_time({})
        everything = {}
        for preset_file in sorted(os.listdir(os.path.join(DATA, "resources", "Upgrades"))):
            p = load(os.path.join(DATA, "resources", "Upgrades", preset_file))["fields"]
            key = p["parameter"]
            levels = p["maxLevel"] - 1
            step = {"Add": p["upgradeCostStep"], "Minus": -p["upgradeCostStep"]}.get(p["costEffect"], 0)
            prices = [p["defaultUpgradeCost"] + step * lvl for lvl in range(levels)]
            value = first[key[0].lower() + key[1:]]
            for _ in range(levels):
                value = {"Add": value + p["upgradeStep"], "Minus": value - p["upgradeStep"],
                         "Multiply": value * p["upgradeStep"], "Divide": value / p["upgradeStep"]}[p["upgradeEffect"]]
            everything[key] = (levels, value)
            after = own_time({key: (levels, value)})
            rows.append((key, p["upgradeEffect"], p["upgradeStep"], levels, prices, sum(prices), base, after))
        full = own_time(everything)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return name, rows, base, full


SERIES_SEED = 5


def series(sim, races):
    """One career per garage policy from a fresh save, side by side in the simulator's workers: each the
    game's own `--races N --autoplay perfect --garage POLICY` run of the career's seed. Its races as the
    game's report lines have them (per race: the level, the result, the reward, the money after it, what
    its start screen spent, the car and its upgrades)."""
    _, careers = sim.sweep({}, "--levels", "1", "--policies", ",".join("perfect/" + p for p in POLICIES), "--races", "1",
                           "--career", str(races), "--seed", str(SERIES_SEED))
    runs = {}
    for career in careers:
        if not career["ok"]:
            sys.exit("the career with %s failed: %s" % (POLICIES[career["policy"]], career.get("error")))
        runs[POLICIES[career["policy"]]] = [
            {"level": int(r["scene"][len("Level_"):]), "result": r["result"], "reward": r["reward"], "money": r["money"],
             "spent": r["raceSpent"], "car": r["car"], "upgrades": r["upgrades"]} for r in career["races"]]
    return runs


def money_table(runs, races):
    out = ["| race | level (%s) | " % POLICIES[0] + " | ".join("%s: result, money, car +levels" % p for p in POLICIES) + " |",
           "|---|---|" + "---|" * len(POLICIES)]
    for i in range(races):
        cells = []
        level = ""
        for p in POLICIES:
            r = runs[p][i]
            level = level or str(r["level"])
            ups = sum(r["upgrades"].values())
            cells.append("%s %d$ %s%s" % (r["result"][0], round(r["money"]), r["car"], (" +%d" % ups) if ups else ""))
        if i < 12 or (i + 1) % 4 == 0:
            out.append("| %d | %s | %s |" % (i + 1, runs[POLICIES[0]][i]["level"], " | ".join(cells)))
    return out


def milestones(runs):
    out = []
    for p in POLICIES:
        lines = runs[p]
        earned = sum(r["reward"] for r in lines)
        spent = sum(r["spent"] for r in lines)
        wins = sum(r["result"] == "win" for r in lines)
        first_upgrade = next((i + 1 for i, r in enumerate(lines) if r["upgrades"]), None)
        cars = []
        for i, r in enumerate(lines):
            if i == 0 or r["car"] != lines[i - 1]["car"]:
                if i > 0 or r["spent"] > 0:
                    cars.append("%s before race %d" % (r["car"], i + 1))
        last = lines[-1]
        out.append("- `--garage %s`: %d wins of %d; earned %d$, spent %d$, %d$ left; %s; %s; ends in the %s with %s." % (
            p, wins, len(lines), round(earned), round(spent), round(last["money"]),
            ("first upgrade before race %d" % first_upgrade) if first_upgrade else "no upgrade bought",
            ", ".join(cars) if cars else "no car bought", last["car"],
            ", ".join("%s %d" % kv for kv in last["upgrades"].items()) or "no upgrades"))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "bin", "dragrace-sim"))
    parser.add_argument("--races", type=int, default=40)
    parser.add_argument("--jobs", type=int, default=3, help="simulator workers")
    parser.add_argument("--check", action="store_true", help="print the tables instead of writing the doc")
    args = parser.parse_args()
    sim = Sim(args.sim, args.jobs)

    container = record("CarsContainer")
    cars = [c for c in container["allCars"]]
    leagues = [l for l in record_list_leagues()]
    final, rows = ladder(sim, cars, leagues)
    first_car, ups, base, full = upgrade_rows(sim, container)
    runs = series(sim, args.races)

    lines = [MARKER, "", "## The cars of the garage, measured", "",
             "Perfect shifting on Level_1 against the first opponent and on Level_10 against %s, the last "
             "opponent of the league walk (met from the sixth win on for good); early shifting (every shift "
             "good) against %s on Level_5, wins out of %d races. `dragrace-sim --seed 1` from save states "
             "that set the car (and the opponent's league progress)." % (final, final, EARLY_RACES), "",
             "| car | price | top speed | acceleration | limit | recovery | Level_1 | Level_10 vs %s | early shifting vs %s |"
             % (final, final), "|---|---|---|---|---|---|---|---|---|"]
    for name, cost, ms, acc, lim, sd, first, tenth, early in rows:
        lines.append("| %s | %d$ | %g | %g | %g | %g | %.2f s | %s %.2f s | %d of %d |" % (
            name, cost, ms, acc, lim, sd, first["raceTime"], tenth["result"], tenth["raceTime"], early, EARLY_RACES))
    lines += ["", "## Upgrades, measured on the %s" % first_car, "",
              "Every level of one parameter bought, then of all four: the car's own time on Level_1 with "
              "perfect shifting and with early shifting (every shift good), against a slow opponent so the "
              "time is the player's.", "",
              "| parameter | one level | levels | prices by level | all levels | perfect | early |",
              "|---|---|---|---|---|---|---|"]
    for key, effect, step, levels, prices, total, before, after in ups:
        lines.append("| %s | %s %g | %d | %s | %d$ | %.2f s to %.2f s | %.2f s to %.2f s |" % (
            key, effect, step, levels, ", ".join("%d" % p for p in prices), total, before["perfect"],
            after["perfect"], before["good"], after["good"]))
    lines.append("| all four | | | | %d$ | %.2f s to %.2f s | %.2f s to %.2f s |" % (
        sum(r[5] for r in ups), base["perfect"], full["perfect"], base["good"], full["good"]))
    lines += ["", "## Money against the prices: %d races from a fresh save" % args.races, "",
              "`dragrace-sim --levels 1 --policies %s --races 1 --career %d --seed %d`: one career per garage "
              "policy, each the game's own `dragrace --headless --races %d --autoplay perfect --garage POLICY` "
              "run of the career's seed; the money after each race (reward paid, purchases of the start screen "
              "before it made), the car driven and the upgrade levels bought for it. A loss replays its level, "
              "so the levels of the policies part after one." % (
                  ",".join("perfect/" + p for p in POLICIES), args.races, SERIES_SEED, args.races), ""]
    lines += milestones(runs)
    lines += [""] + money_table(runs, args.races) + [""]
    text = "\n".join(lines)
    if args.check:
        print(text)
        return
    with open(DOC) as f:
        doc = f.read()
    head = doc.split(MARKER)[0].rstrip() + "\n\n"
    with open(DOC, "w") as f:
        f.write(head + text)
    print("wrote", DOC)


def record_list_leagues():
    # The leagues in the order the level's CarLeagues lists them.
    services = load(os.path.join(DATA, "templates", "Level", "Services.json"))
    for component in services["components"]:
        if component["type"] == "CarLeagues":
            return component["fields"]["all"]
    sys.exit("no CarLeagues in data/templates/Level/Services.json")


if __name__ == "__main__":
    main()
