#!/usr/bin/python3
"""Fails when a deliverable links or includes a deliverable on its own floor or above.

Links are the targets named in target_link_libraries, in the LINKS lists of the helpers in cmake/ and in
$<TARGET_...:target> expressions of a deliverable's CMake files, and any path into another deliverable's
folder written there. Includes are the #include lines of a deliverable's sources that resolve to a file
of another deliverable's folder (or a header generated from its .proto or .ui files).

Usage: check_layers.py SOURCE_DIR [--graph]   (--graph prints every edge found)
"""
import os
import re
import sys

# Lowest first. A deliverable may import only from a lower floor; deliverables of one floor never import
# each other. Each sits above what it links and the steps it needs; the controller, on which every program
# and plug-in stands, is no base of the shared libraries beside it.
FLOORS = [
    # core messaging, signalling; the RTC engine and the plug-in framework stand outside
    ["ZuCore", "Sigport", "RtcEngine", "PluginFramework"],
    # the logs over core messaging (their uploads share its reply limits and JSON reader)
    ["ZuLog"],
    # the log manager over the logs, the media library over signalling and the engine, the UI framework
    # and the cloud library over core messaging
    ["ZuLogManager", "Confera", "ZuUIFramework", "ZuCloudBase"],
    # the session library over the media library; the graphics core
    ["ZuSdk", "ZuGraphicsCore"],
    # pens over the graphics core; the video parts both video views share
    ["ZuPenBase", "ZuVideoCommon"],
    # the board session over graphics, pens and the session library; the controller over the UI framework
    ["ZuBoardBase", "ZuController"],
    # programs and plug-ins over the controller
    ["ZuRemoteMain", "ZuAppLauncher", "ZuUpdateService", "ZuLogin", "ZuRoomManager", "ZuMember", "ZuChat",
     "ZuRandom", "ZuRecordPlayInteract", "ZuVideoLayout", "ZuVideoMeeting", "ZuScreenShot", "ZuScreencap",
     "ZuCloud", "ZuCourse", "ZuCourseSetting", "ZuPersonalCenter"],
    # room tools over the board session
    ["ZuBoardWidget", "ZuDesktopShare"],
    # documents over the board plug-in
    ["ZuDocumentationWidget"],
]

NOT_DELIVERABLES = {"tests", "bench", "cmake", "scripts", "build"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
TARGET_COMMANDS = ("add_library", "add_executable", "zu_add_library", "zu_add_plugin", "zu_add_program",
                   "zu_add_test", "zu_add_bench")


def deliverables(root):
    found = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name in NOT_DELIVERABLES or name.startswith(".") or not os.path.isdir(path):
            continue
        if os.path.isfile(os.path.join(path, "CMakeLists.txt")):
            found.append(name)
    return found


def walk_files(folder, suffixes):
    for base, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            if f.endswith(suffixes) or f in suffixes:
                yield os.path.join(base, f)


def cmake_commands(text):
    """(command, argument text) of every command call, comments removed, nested parentheses kept."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(", text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        yield m.group(1), text[m.end():i - 1]


def cmake_facts(folder):
    """Targets the folder defines, target names it links, and folders its paths name."""
    defined, linked, paths = set(), set(), set()
    for path in walk_files(folder, ("CMakeLists.txt", ".cmake")):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for command, args in cmake_commands(text):
            tokens = args.split()
            if command in TARGET_COMMANDS and tokens:
                defined.add(tokens[0])
            if command == "target_link_libraries":
                linked.update(tokens[1:])
            elif command.startswith("zu_add_"):
                in_links = False
                for token in tokens[1:]:
                    if re.fullmatch(r"[A-Z_]+", token):
                        in_links = token.endswith("LINKS")
                    elif in_links:
                        linked.add(token)
            linked.update(re.findall(r"\$<TARGET_[A-Z_]+:([A-Za-z0-9_]+)", args))
            paths.update(re.findall(r"(?:SOURCE_DIR\}|\.\.)/([A-Za-z0-9_]+)", args))
    return defined, linked, paths


def include_index(root, names):
    """Header path -> deliverables holding it, keyed by every trailing part of its path."""
    index = {}
    for name in names:
        folder = os.path.join(root, name)
        for path in walk_files(folder, (".h", ".hpp", ".proto", ".ui")):
            rel = os.path.relpath(path, folder)
            stem, ext = os.path.splitext(rel)
            if ext == ".proto":
                rel = stem + ".pb.h"
            elif ext == ".ui":
                head, tail = os.path.split(stem)
                rel = os.path.join(head, "ui_" + tail + ".h")
            parts = rel.split(os.sep)
            for i in range(len(parts)):
                index.setdefault("/".join(parts[i:]), set()).add(name)
    return index


def include_edges(root, name, index, links):
    """(other deliverable, file, included name) for each include that resolves into another folder."""
    folder = os.path.join(root, name)
    for path in walk_files(folder, SOURCE_SUFFIXES):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.match(r'\s*#\s*include\s*["<]([^">]+)[">]', line)
                if not m:
                    continue
                included = m.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
                if os.path.isfile(beside):
                    rel = os.path.relpath(beside, root).split(os.sep)
                    if rel[0] != name and rel[0] in index.get("/".join(rel[1:]), ()):
                        yield rel[0], path, included
                    continue
                holders = index.get(included.lstrip("./"), set())
                if name in holders or not holders:
                    continue
                linked = holders & links
                for other in sorted(linked or holders):
                    yield other, path, included


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    show_graph = "--graph" in sys.argv
    floor_of = {}
    for level, names in enumerate(FLOORS):
        for name in names:
            floor_of[name] = level
    names = deliverables(root)
    problems = [f"{name}: on no floor; add it to FLOORS in {os.path.basename(__file__)}"
                for name in names if name not in floor_of]
    problems += [f"{name}: listed in FLOORS but has no folder" for name in floor_of if name not in names]

    facts = {name: cmake_facts(os.path.join(root, name)) for name in names}
    owner = {target: name for name, (defined, _, _) in facts.items() for target in defined}
    edges = {}
    for name, (_, linked, paths) in facts.items():
        for target in linked:
            other = owner.get(target)
            if other and other != name:
                edges.setdefault((name, other), []).append(f"links {target}")
        for other in paths & set(names) - {name}:
            edges.setdefault((name, other), []).append(f"names the folder {other}/")
    index = include_index(root, names)
    for name in names:
        links = {other for (src, other) in edges if src == name}
        for other, path, included in include_edges(root, name, index, links):
            edges.setdefault((name, other), []).append(
                f'{os.path.relpath(path, root)} includes "{included}"')

    for (name, other), why in sorted(edges.items()):
        if show_graph:
            print(f"{name} -> {other}: {why[0]}" + (f" (+{len(why) - 1})" if len(why) > 1 else ""))
        if name in floor_of and other in floor_of and floor_of[other] >= floor_of[name]:
            where = "its own floor" if floor_of[other] == floor_of[name] else "a higher floor"
            problems += [f"{name} imports {other} from {where}: {w}" for w in why]

    for problem in problems:
        print(problem)
    print(f"{len(names)} deliverables, {len(edges)} imports between them, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
