#!/usr/bin/env python3
# deps-cover.py - every program the tests and tools call is one that tools/deps.sh installs, or one that every Debian system has
# SPDX-License-Identifier: MIT
"""usage: deps-cover.py    (every program the tests call, against tools/deps.sh)

Reads every shell script of the tree (shfmt's syntax tree: the command
word of each simple command, through exec, env, timeout, xargs and
bash -c) and every CMake file (the word after COMMAND, execute_process's
too, and after COMMAND ${CMAKE_COMMAND} -E env's settings; the names
find_program looks for, one of which must do), and finds the Debian
package of each program this machine runs for it (dpkg).  The package
must be one of tools/deps.sh's lists, one they depend on, or one that
every Debian system has (Essential, or of priority required): on a fresh
machine, anything else is missing, and the test that calls it fails.

It does not see a program called any other way: from Python (subprocess),
a Makefile's recipe, find -exec, a here-document's text (a stand-in's
body, a script fed to a shell), a variable that holds a program's name,
flock's COMMAND, awk's system(), and the like; those are for the review.
"""

import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Words before the command that a wrapper runs: the options that take a
# value of their own, as separate words.
WRAPPERS = {
    "exec": {"-a"},
    "env": {"-u", "-C", "-S", "--unset", "--chdir", "--split-string"},
    "timeout": {"-k", "-s", "--kill-after", "--signal"},
    "xargs": {"-P", "-I", "-n", "-d", "-L", "-s", "-E", "-a", "--max-procs",
              "--max-args", "--delimiter", "--arg-file"},
    "nohup": set(),
    "setsid": set(),
    "nice": {"-n"},
}


def run(*cmd, check=True, stdin=None):
    p = subprocess.run(cmd, input=stdin, capture_output=True, text=True, cwd=ROOT)
    if check and p.returncode != 0:
        sys.exit(f"deps-cover.py: {' '.join(cmd)}: {p.stderr.strip()}")
    return p.stdout


def tracked(*patterns):
    """The tree's files matching the git path patterns (all but build/ without git)."""
    p = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", *patterns],
                       capture_output=True, text=True, cwd=ROOT)
    if p.returncode == 0:
        return [f for f in p.stdout.splitlines() if os.path.isfile(os.path.join(ROOT, f))]
    import fnmatch
    found = []
    for top, dirs, files in os.walk(ROOT):
        dirs[:] = [d for d in dirs if os.path.join(top, d) != os.path.join(ROOT, "build")]
        for f in files:
            rel = os.path.relpath(os.path.join(top, f), ROOT)
            if any(fnmatch.fnmatch(rel, p) for p in patterns):
                found.append(rel)
    return found


def literal(word):
    """A word's text where it is literal (quoted or not), else None."""
    text = ""
    for part in word.get("Parts", []):
        kind = part.get("Type")
        # (shfmt leaves an empty value out: '' has none.)
        if kind in ("Lit", "SglQuoted"):
            text += part.get("Value", "")
        elif kind == "DblQuoted" and all(p.get("Type") == "Lit" for p in part.get("Parts", [])):
            text += "".join(p.get("Value", "") for p in part.get("Parts", []))
        else:
            return None
    return text


def command_of(words):
    """The programs a command's words run: the wrappers (env, timeout, ...)
    and the program they run, where it is literal and not only asked for
    (command -v)."""
    run_by, i = [], 0
    while i < len(words):
        name = words[i]
        if name is None:
            break
        if name == "command":
            if i + 1 < len(words) and words[i + 1] in ("-v", "-V"):
                break
            i += 1
            while i < len(words) and words[i] == "-p":
                i += 1
            continue
        run_by.append(name)
        if name not in WRAPPERS:
            break
        takes_value = WRAPPERS[name]
        i += 1
        while i < len(words) and words[i] is not None and (
                words[i].startswith("-") or (name == "env" and "=" in words[i])):
            if words[i] in takes_value:
                i += 1
            i += 1
        if name == "timeout":
            i += 1  # the duration
    return run_by


def shell_calls(path, text, calls, functions, needs, wrapped):
    """The programs the script text calls, into calls (name: [where]); the
    functions it defines, into functions; the PACKAGE:TOOL needs it has
    need_packages install (as .ci/run and report.sh do, beside deps.sh's
    lists) for the script's own calls, into needs[path]; and each
    command's name and the words after it, into wrapped (for those that are
    functions which run their arguments: limited, step, holds, ...)."""
    tree = json.loads(run("shfmt", "--ln", "bash", "--to-json", stdin=text))

    def walk(node):
        if isinstance(node, list):
            for n in node:
                walk(n)
            return
        if not isinstance(node, dict):
            return
        kind = node.get("Type")
        if kind == "FuncDecl":
            functions.add(node["Name"]["Value"])
        elif kind == "CallExpr" and node.get("Args"):
            words = [literal(w) for w in node["Args"]]
            run_by = command_of(words)
            name = run_by[-1] if run_by else None
            line = node["Pos"]["Line"]
            if name == "need_packages":
                needs.setdefault(path.split(":")[0], set()).update(
                    w for w in words[1:] if w is not None and ":" in w)
            elif name is not None:
                for program in run_by:
                    calls.setdefault(program, []).append(f"{path}:{line}")
                wrapped.append((name, words[words.index(name) + 1:], f"{path}:{line}"))
            # bash -c 'SCRIPT': the script's own calls.
            if name in ("bash", "sh") and "-c" in words:
                script = words[words.index("-c") + 1] if words.index("-c") + 1 < len(words) else None
                if script is not None:
                    shell_calls(f"{path}:{line} (-c)", script, calls, functions, needs, wrapped)
        for value in node.values():
            if isinstance(value, (dict, list)):
                walk(value)

    walk(tree)


FIND_PROGRAM_KEYWORDS = {"NAMES", "NAMES_PER_DIR", "HINTS", "PATHS", "PATH_SUFFIXES", "DOC",
                         "REQUIRED", "NO_CACHE", "ENV", "REGISTRY_VIEW", "VALIDATOR"}


def cmake_calls(path, calls, groups, defined):
    text = open(os.path.join(ROOT, path), encoding="utf-8").read()
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b(?:add_executable|add_library|add_custom_target|function|macro)\(\s*([^\s)]+)", text):
        defined.add(m.group(1))
    # (Not if(COMMAND name), which asks whether a CMake command exists.)
    for m in re.finditer(r"(?:(?<=execute_process\()|(?<![(\w]))COMMAND\s+([^\s()\"$<;]+)(?=[\s)])", text):
        line = text.count("\n", 0, m.start()) + 1
        calls.setdefault(m.group(1), []).append(f"{path}:{line}")
    # COMMAND ${CMAKE_COMMAND} -E env [--unset=NAME | NAME=VALUE | --]... PROGRAM
    for m in re.finditer(r"\bCOMMAND\s+\$\{CMAKE_COMMAND\}\s+-E\s+env\s", text):
        for word in re.finditer(r'"(?:[^"\\]|\\.)*"|[^\s()"]+', text[m.end():]):
            w = word.group()
            if w.startswith("-") or "=" in w:
                continue
            w = w[1:-1] if w.startswith('"') else w
            if not re.search(r'[$<;"\\]', w):
                line = text.count("\n", 0, m.end() + word.start()) + 1
                calls.setdefault(w, []).append(f"{path}:{line}")
            break
    for m in re.finditer(r"\bfind_program\(\s*\w+\s+([^)]*)\)", text):
        names = []
        for word in m.group(1).split():
            if word in FIND_PROGRAM_KEYWORDS or word.startswith("NO_"):
                if word != "NAMES":
                    break
                continue
            if "$" not in word:
                names.append(word)
        if names:
            line = text.count("\n", 0, m.start()) + 1
            groups.append((names, f"{path}:{line}"))


def deps_needs():
    """The PACKAGE:TOOL needs of tools/deps.sh's lists."""
    out = run("bash", "-c", ". tools/deps.sh && printf '%s\\n' $BUILD_PACKAGES $TEST_PACKAGES $PORT_PACKAGES")
    return {n for n in out.split() if ":" in n}


def installed():
    """Every installed package: (essential or required, its dependencies' names, what it provides)."""
    out = run("dpkg-query", "-W", "-f", "${Package}\t${Essential}\t${Priority}\t${Depends}, ${Pre-Depends}\t${Provides}\n")
    packages = {}
    for row in out.splitlines():
        name, essential, priority, depends, provides = (row.split("\t") + [""] * 5)[:5]
        names = [re.split(r"[\s(:]", alt.strip())[0]
                 for group in depends.split(",") for alt in group.split("|") if alt.strip()]
        provided = [re.split(r"[\s(:]", p.strip())[0] for p in provides.split(",") if p.strip()]
        base = essential == "yes" or priority == "required"
        old = packages.get(name)
        packages[name] = (base or (old and old[0]), names + (old[1] if old else []), provided)
    return packages


def closure(start, packages):
    providers = {}
    for name, (_, _, provided) in packages.items():
        for p in provided:
            providers.setdefault(p, set()).add(name)
    seen, todo = set(), list(start)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for dep in packages.get(name, (False, [], []))[1]:
            todo.extend(({dep} if dep in packages else set()) | providers.get(dep, set()))
    return seen


def owners(paths):
    """The package that owns each path (dpkg's database), where one does."""
    found = {}
    if not paths:
        return found
    out = run("dpkg-query", "-S", *paths, check=False)
    for row in out.splitlines():
        if ": " in row and not row.startswith("diversion"):
            packages, path = row.split(": ", 1)
            found.setdefault(path, packages.split(",")[0].strip().split(":")[0])
    return found


def candidates(path):
    """The names dpkg may know a program's path by: as found, resolved, and
    under /bin or /usr/bin alike (merged /usr)."""
    names = []
    for p in (path, os.path.realpath(path)):
        names.append(p)
        for a, b in (("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/")):
            if p.startswith(a):
                names.append(b + p[len(a):])
            elif p.startswith(b):
                names.append(a + p[len(b):])
    return list(dict.fromkeys(names))


def main(argv):
    if argv[1:] and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if argv[1:]:
        print(f"deps-cover.py: unknown option {argv[1]}" if argv[1].startswith("-")
              else "deps-cover.py: no operands", file=sys.stderr)
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    if shutil.which("shfmt") is None or shutil.which("dpkg-query") is None:
        print("FAIL  deps-cover.py needs shfmt and dpkg-query (Debian: shfmt, dpkg)")
        return 1

    calls, groups, functions, defined, needs, wrapped = {}, [], set(), set(), {}, []
    for path in tracked("*.sh", ".ci/run"):
        text = open(os.path.join(ROOT, path), encoding="utf-8").read()
        shell_calls(path, text, calls, functions, needs, wrapped)
    for path in tracked("*CMakeLists.txt", "*.cmake"):
        cmake_calls(path, calls, groups, defined)
    builtins = set(run("bash", "-c", "compgen -b; compgen -k").split())
    # A function that runs its arguments: the first of them that is a
    # program (or a wrapper of one) is the command it runs.
    for function, words, where in wrapped:
        if function not in functions:
            continue
        for k, word in enumerate(words):
            if word is not None and word not in builtins and word not in functions and (
                    word in WRAPPERS or shutil.which(word)):
                for program in command_of(words[k:]):
                    calls.setdefault(program, []).append(f"{where} (through a function)")
                break
    # (The tree's own programs, built, are its targets, all named zenkns_*.)
    calls = {name: where for name, where in calls.items()
             if name not in builtins and name not in functions and name not in defined
             and not name.startswith("zenkns_") and ("/" not in name or name.startswith("/"))}
    groups = [(names, where) for names, where in groups if not set(names) & (functions | defined)]

    packages = installed()
    names = set(calls) | {n for names, _ in groups for n in names}
    found = {n: shutil.which(n) for n in names}
    owner_of = owners(sorted({c for p in found.values() if p for c in candidates(p)}))
    listed = deps_needs()

    def covering(extra):
        """What the needs of deps.sh and extra install: the packages (with
        those they depend on) and the tools named."""
        needs = listed | extra
        return (closure({n.split(":", 1)[0] for n in needs}, packages),
                {os.path.basename(n.split(":", 1)[1]) for n in needs})

    everywhere = covering(set())
    per_file = {path: covering(extra) for path, extra in needs.items()}

    def verdict(name, where):
        """None where the program is installed for the call at where, else why not."""
        covered, tools = per_file.get(where.split(":")[0], everywhere)
        path = found[name]
        if name in tools:
            return None
        if path is None:
            return "is not on this machine's PATH"
        package = next((owner_of[c] for c in candidates(path) if c in owner_of), None)
        if package is None:
            return f"({path}) belongs to no Debian package"
        if package in covered or packages.get(package, (False,))[0]:
            return None
        return f"({path}) comes with the Debian package {package}, which tools/deps.sh does not install"

    failed = 0
    for name in sorted(calls):
        whys = {}
        for where in calls[name]:
            why = verdict(name, where)
            if why is not None:
                whys.setdefault(why, []).append(where)
        for why, where in whys.items():
            print(f"FAIL  {name} {why}; called at {', '.join(where[:3])}"
                  f"{f' and {len(where) - 3} more places' if len(where) > 3 else ''}")
            failed = 1
    for names, where in groups:
        whys = [verdict(n, where) for n in names]
        if all(whys):
            print(f"FAIL  none of {', '.join(names)} (find_program at {where}) is installed by tools/deps.sh: "
                  + "; ".join(f"{n} {w}" for n, w in zip(names, whys)))
            failed = 1
    if not failed:
        print(f"ok    the {len(calls)} programs the scripts and the CMake files call, and one of each"
              f" find_program's {len(groups)}, come with tools/deps.sh's packages or with every Debian system")
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv))
