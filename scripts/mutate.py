#!/usr/bin/env python3
"""Plants one fault at a time in plugin/ and reports the faults the suite misses.

Each fault ("mutant") is a one-line change made by a rule:

  flip-comparison   a < b  ->  a <= b, == -> !=, and the like
  negate-condition  if (c) / while (c)  ->  if (!(c))
  drop-call         a statement that is a call  ->  if (false) call
  constant-by-one   an integer literal n  ->  n + 1 or n - 1
  swap-arguments    f(a, b, ...)  ->  f(b, a, ...)
  swap-generation   the Desktop and the classic record of a pair swapped
                    on one line (gDesktopFoo <-> gFoo)

The run works on a private copy of the tree (out/mutate/tree) with its own
native build, so the checkout and its build stay untouched. The copy is built
once; then, for each mutant, the mutated file is written, only the plug-in
is rebuilt (the tests load it at run time), and ctest runs with a time limit
and stops at the first failing test. A mutant the compiler rejects is
"stillborn" and not counted; one that passes every test is a "survivor" and
is reported with its diff.

Mutants are drawn from every site of every rule in a random order fixed by
the seed, up to --count mutants or --minutes of wall time, whichever comes
first. The same seed, tree and options draw the same mutants.

Usage (under a display; scripts/mutate.sh brings up a private X server):
  python3 scripts/mutate.py --seed 1 --count 40
  python3 scripts/mutate.py --rules swap-generation,drop-call --minutes 20
  python3 scripts/mutate.py --list            # every site, no build
"""

import argparse
import signal
import dataclasses
import difflib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RULES = ("flip-comparison", "negate-condition", "drop-call", "constant-by-one",
         "swap-arguments", "swap-generation")


@dataclasses.dataclass
class Mutant:
    path: str      # relative to the tree
    line: int      # 1-based
    rule: str
    before: str
    after: str

    def key(self):
        return f"{self.path}:{self.line}:{self.rule}:{self.after.strip()}"


# ---- Finding sites -----------------------------------------------------------

def code_part(line):
    """The line with string and character literals blanked and any // comment
    cut, so rules never touch text inside them. Offsets stay the same."""
    out = []
    i = 0
    quote = None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(quote if c == quote else " ")
            if c == quote:
                quote = None
            i += 1
            continue
        if c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out).ljust(len(line))[:len(line)]


def skipped(code):
    stripped = code.strip()
    return (not stripped or stripped.startswith("#") or stripped.startswith("*")
            or stripped.startswith("/*") or "static_assert" in stripped)


def matching_paren(code, open_at):
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return None


def top_level_commas(code, start, end):
    commas = []
    depth = 0
    for i in range(start, end):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            commas.append(i)
    return commas


FLIPS = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
COMPARISON = re.compile(r" (<=|>=|==|!=|<|>) ")


def flip_comparison(line, code):
    for m in COMPARISON.finditer(code):
        op = m.group(1)
        yield line[:m.start(1)] + FLIPS[op] + line[m.end(1):]


CONDITION = re.compile(r"\b(if|while) \(")


def negate_condition(line, code):
    for m in CONDITION.finditer(code):
        open_at = m.end() - 1
        close_at = matching_paren(code, open_at)
        if close_at is None:
            continue
        inner = line[open_at + 1:close_at]
        if ";" in inner or "=" in code[open_at + 1:close_at].replace("==", "").replace(
                "!=", "").replace("<=", "").replace(">=", ""):
            # An init-statement or a declaration in the condition.
            continue
        yield line[:open_at + 1] + "!(" + inner + ")" + line[close_at:]


CALL_STATEMENT = re.compile(r"^(\s*)([A-Za-z_][\w:.>-]*)\(.*\);\s*$")
NOT_CALLS = {"return", "if", "while", "for", "switch", "delete", "sizeof",
             "static_cast", "reinterpret_cast", "case"}


def drop_call(line, code):
    m = CALL_STATEMENT.match(code)
    if not m:
        return
    name = m.group(2)
    if name.split("::")[-1] in NOT_CALLS or name in NOT_CALLS:
        return
    open_at = code.index("(", m.start(2))
    close_at = matching_paren(code, open_at)
    if close_at is None or code[close_at + 1:].strip() != ";":
        return
    # "if (false)" drops the call but keeps its arguments used, so the
    # compiler's unused-variable errors do not reject the mutant.
    yield m.group(1) + "if (false) " + line.lstrip()


INTEGER = re.compile(r"(?<![\w.])(0x[0-9A-Fa-f]+|\d+)([uUlL]*)(?![\w.])")


def constant_by_one(line, code):
    for m in INTEGER.finditer(code):
        text = m.group(1)
        value = int(text, 16) if text.startswith("0x") else int(text)
        for moved in (value + 1, value - 1):
            if moved < 0:
                continue
            new = hex(moved) if text.startswith("0x") else str(moved)
            yield line[:m.start(1)] + new + line[m.end(1):]


CALL = re.compile(r"\b[A-Za-z_]\w*\(")
# A parameter of a function's declaration ("const Foo& name"), not an argument.
DECLARATION = re.compile(r"^[\w:<>]+(\s+[\w:<>]+)*[\s*&]+\w+$")


def swap_arguments(line, code):
    for m in CALL.finditer(code):
        if m.group(0)[:-1] in NOT_CALLS:
            continue
        open_at = m.end() - 1
        close_at = matching_paren(code, open_at)
        if close_at is None:
            continue
        commas = top_level_commas(code, open_at + 1, close_at)
        if not commas:
            continue
        first = (open_at + 1, commas[0])
        second = (commas[0] + 1, commas[1] if len(commas) > 1 else close_at)
        a = line[first[0]:first[1]].strip()
        b = line[second[0]:second[1]].strip()
        if a == b or not a or not b or DECLARATION.match(a) or DECLARATION.match(b):
            continue
        lead = line[second[0]:second[1]]
        space = lead[:len(lead) - len(lead.lstrip())]
        yield line[:first[0]] + b + "," + space + a + line[second[1]:]


DESKTOP_NAME = re.compile(r"\b([gk])Desktop([A-Z]\w*)")


def swap_generation(line, code):
    for m in DESKTOP_NAME.finditer(code):
        desktop = m.group(0)
        classic = m.group(1) + m.group(2)
        if not re.search(r"\b" + re.escape(classic) + r"\b", code):
            continue
        marker = "\0"
        swapped = re.sub(r"\b" + re.escape(desktop) + r"\b", marker, line)
        swapped = re.sub(r"\b" + re.escape(classic) + r"\b", desktop, swapped)
        yield swapped.replace(marker, classic)


RULE_FUNCTIONS = {
    "flip-comparison": flip_comparison,
    "negate-condition": negate_condition,
    "drop-call": drop_call,
    "constant-by-one": constant_by_one,
    "swap-arguments": swap_arguments,
    "swap-generation": swap_generation,
}


def plugin_sources(tree):
    for path in sorted((tree / "plugin").rglob("*")):
        if path.suffix in (".cpp", ".h"):
            yield path


def find_mutants(tree, rules):
    mutants = []
    for path in plugin_sources(tree):
        relative = str(path.relative_to(tree))
        in_block_comment = False
        for number, line in enumerate(path.read_text().splitlines(keepends=True), 1):
            if in_block_comment:
                in_block_comment = "*/" not in line
                continue
            if line.lstrip().startswith("/*") and "*/" not in line:
                in_block_comment = True
                continue
            code = code_part(line)
            if skipped(code):
                continue
            for rule in rules:
                seen = set()
                for after in RULE_FUNCTIONS[rule](line, code):
                    if after != line and after not in seen:
                        seen.add(after)
                        mutants.append(Mutant(relative, number, rule, line, after))
    return mutants


# ---- Running -----------------------------------------------------------------

def run(command, cwd=None, timeout=None, env=None):
    try:
        done = subprocess.run(command, cwd=cwd, env=env, timeout=timeout,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              start_new_session=True)
        return done.returncode, done.stdout
    except subprocess.TimeoutExpired as expired:
        output = expired.stdout or ""
        if isinstance(output, bytes):
            output = output.decode(errors="replace")
        return None, output


def copy_tree(tree):
    files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, check=True,
                           stdout=subprocess.PIPE).stdout.decode().split("\0")
    for name in files:
        if not name:
            continue
        source = ROOT / name
        if not source.is_file():
            continue
        target = tree / name
        target.parent.mkdir(parents=True, exist_ok=True)
        if not target.exists() or target.read_bytes() != source.read_bytes():
            shutil.copy2(source, target)


def build(tree, jobs, target=None):
    command = ["cmake", "--build", str(tree / "build"), "-j", str(jobs)]
    if target:
        command += ["--target", target]
    return run(command)


def prepare(tree, jobs):
    copy_tree(tree)
    code, output = run(["cmake", "-S", str(tree), "-B", str(tree / "build"),
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DVANTREL_BUILD_BENCH=OFF"])
    if code != 0:
        sys.exit("mutate: configuring the copy failed:\n" + output)
    code, output = build(tree, jobs)
    if code != 0:
        sys.exit("mutate: building the copy failed:\n" + output[-4000:])


def test_environment():
    env = dict(os.environ)
    env.update(NO_AT_BRIDGE="1", GTK_A11Y="none", GSETTINGS_BACKEND="memory",
               GTK_THEME="Adwaita")
    return env


def run_suite(tree, jobs, timeout, exclude):
    command = ["ctest", "--test-dir", str(tree / "build"), "-j", str(jobs),
               "--stop-on-failure", "--timeout", str(timeout), "-E", exclude]
    code, output = run(command, timeout=timeout * 3, env=test_environment())
    if code is None:
        return "killed (time limit)", output
    if code == 0:
        return "survived", output
    failed = re.findall(r"\d+ - (\S+) \(", output)
    return "killed by " + (", ".join(sorted(set(failed))) or "ctest"), output


def diff_of(mutant):
    return "".join(difflib.unified_diff([mutant.before], [mutant.after],
                                        f"a/{mutant.path}:{mutant.line}",
                                        f"b/{mutant.path}:{mutant.line}"))


def try_mutant(tree, mutant, args):
    path = tree / mutant.path
    original = path.read_text().splitlines(keepends=True)
    mutated = list(original)
    mutated[mutant.line - 1] = mutant.after
    path.write_text("".join(mutated))
    try:
        code, output = build(tree, args.jobs, "vantrel_plugin")
        if code != 0:
            return "stillborn", output
        return run_suite(tree, args.jobs, args.test_timeout, args.exclude)
    finally:
        path.write_text("".join(original))


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=50, help="mutants to run (not stillborn)")
    parser.add_argument("--minutes", type=float, default=60.0, help="wall-time budget")
    parser.add_argument("--rules", default=",".join(RULES))
    parser.add_argument("--files", default="", help="regex: only sites in matching paths")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--test-timeout", type=int, default=120, help="seconds per test")
    parser.add_argument("--exclude", default="^plugin_elf$",
                        help="ctest -E regex of tests not to run (the ELF check judges the "
                             "file's exports, which no one-line change in a function moves)")
    parser.add_argument("--out", default=str(ROOT / "out" / "mutate"))
    parser.add_argument("--list", action="store_true", help="list the sites and stop")
    args = parser.parse_args()

    rules = [r for r in args.rules.split(",") if r]
    unknown = [r for r in rules if r not in RULE_FUNCTIONS]
    if unknown:
        parser.error("unknown rule(s): " + ", ".join(unknown))
    out = Path(args.out)
    tree = out / "tree"

    mutants = find_mutants(ROOT, rules)
    if args.files:
        mutants = [m for m in mutants if re.search(args.files, m.path)]
    random.Random(args.seed).shuffle(mutants)
    if args.list:
        for m in mutants:
            print(f"{m.rule:17} {m.path}:{m.line}: {m.before.strip()}  ->  {m.after.strip()}")
        print(f"{len(mutants)} sites")
        return 0

    out.mkdir(parents=True, exist_ok=True)
    print(f"mutate: {len(mutants)} sites; preparing the copy in {tree}", flush=True)
    prepare(tree, args.jobs)
    started = time.monotonic()
    results = []
    for mutant in mutants:
        ran = [r for r in results if r["outcome"] != "stillborn"]
        if len(ran) >= args.count or time.monotonic() - started > args.minutes * 60:
            break
        t0 = time.monotonic()
        outcome, _ = try_mutant(tree, mutant, args)
        seconds = time.monotonic() - t0
        results.append(dict(dataclasses.asdict(mutant), outcome=outcome,
                            seconds=round(seconds, 1), diff=diff_of(mutant)))
        print(f"{outcome:40.40} {seconds:6.1f}s {mutant.rule:17} {mutant.path}:{mutant.line}",
              flush=True)
    build(tree, args.jobs, "vantrel_plugin")

    ran = [r for r in results if r["outcome"] != "stillborn"]
    survivors = [r for r in ran if r["outcome"] == "survived"]
    summary = dict(seed=args.seed, rules=rules, sites=len(mutants), ran=len(ran),
                   stillborn=len(results) - len(ran), killed=len(ran) - len(survivors),
                   survived=len(survivors),
                   minutes=round((time.monotonic() - started) / 60, 1))
    (out / "report.json").write_text(json.dumps(dict(summary=summary, results=results), indent=2))
    with open(out / "survivors.diff", "w") as f:
        for r in survivors:
            f.write(f"# {r['rule']}\n{r['diff']}\n")
    print(f"\nmutate: {summary['ran']} run, {summary['killed']} killed, "
          f"{summary['survived']} survived, {summary['stillborn']} stillborn "
          f"in {summary['minutes']} min (seed {args.seed})")
    for r in survivors:
        print(f"\nsurvivor ({r['rule']}):\n{r['diff']}", end="")
    print(f"\nreport: {out / 'report.json'}, survivors: {out / 'survivors.diff'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
