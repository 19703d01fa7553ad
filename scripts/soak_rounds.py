#!/usr/bin/env python3
"""Reads the event log of a soak run (scripts/soak.sh), in which the autoplayer plays every stage in
turn and round again in one process, and checks every round against the first.

  soak_rounds.py EVENTS CLEARED_LIST

A round starts at a stage set up with a lower number than the one before it. For each stage it
prints the rounds played, the rounds in which it was cleared, the attempts, and the rounds whose
first attempt differs from the first round's: its moments, each frame counted from the set-up, up to
the goal. It fails (exit 1) when a stage of CLEARED_LIST is not cleared in a round that went past
it, or when any round's first attempt differs from the first round's.
"""
import json
import sys


def attempts_by_round(path):
    """[{stage: [attempt, ...]}] per round; an attempt is its list of (frame after set-up, moment)."""
    rounds, current, previous = [], None, None
    with open(path, encoding="utf-8") as events:
        for line in events:
            if not line.strip():
                continue
            event = json.loads(line)
            kind = event.get("event")
            if kind == "stage_set_up":
                stage = event["stage"]
                if previous is None or stage < previous:
                    rounds.append({})
                previous = stage
                current = {"setUp": event["frame"], "moments": [], "scored": False, "cleared": False}
                rounds[-1].setdefault(stage, []).append(current)
                continue
            if current is None:
                continue
            moment = dict(event)
            moment["frame"] = event["frame"] - current["setUp"]
            # Up to the goal: the clear screen that follows tells first clears and new bests apart.
            if not current["scored"]:
                current["moments"].append(json.dumps(moment, sort_keys=True))
            if kind == "goal":
                current["scored"] = True
            if kind == "stage_cleared":
                current["cleared"] = True
    return rounds


def main():
    events, cleared_list = sys.argv[1], sys.argv[2]
    must_clear = set()
    with open(cleared_list, encoding="utf-8") as listed:
        for line in listed:
            line = line.strip()
            if line and not line.startswith("#"):
                must_clear.add(int(line))
    rounds = attempts_by_round(events)
    if not rounds:
        print("soak: no stage was set up")
        return 1
    stages = sorted({stage for played in rounds for stage in played})
    last_round, last_stage = len(rounds) - 1, max(rounds[-1])
    failed = False
    print(f"{'stage':>5} {'rounds':>6} {'cleared':>7} {'attempts':>8} {'differing':>9}")
    for stage in stages:
        played = cleared = attempts = differing = 0
        first = None
        for number, round_ in enumerate(rounds):
            tries = round_.get(stage)
            # The run's last stage may be cut short by the frame limit: it does not count.
            if not tries or (number == last_round and stage == last_stage):
                continue
            played += 1
            attempts += len(tries)
            cleared += any(t["cleared"] for t in tries)
            if first is None:
                first = tries[0]["moments"]
            elif tries[0]["moments"] != first:
                differing += 1
        print(f"{stage:>5} {played:>6} {cleared:>7} {attempts:>8} {differing:>9}")
        if stage in must_clear and cleared < played:
            print(f"soak: stage {stage} was not cleared in {played - cleared} of {played} rounds (listed in {cleared_list})")
            failed = True
        if differing:
            print(f"soak: stage {stage}: {differing} rounds played it otherwise than the first")
            failed = True
    print(f"soak: {len(rounds)} rounds")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
