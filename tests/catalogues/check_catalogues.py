#!/usr/bin/env python3
# The running program installs only its own catalogue (ZuRemoteMain/translations); the plug-ins hand theirs
# to the controller, which installs nothing. So every Chinese text a plug-in catalogue translates must be in
# the program's zh_CN catalogue too, with the same rendering, or the user sees the English source text.
# Usage: check_catalogues.py <source root>
import os
import sys
import xml.etree.ElementTree as ET

PROGRAM = 'ZuRemoteMain/translations/ZuRemoteClass_zh_CN.ts'

# Catalogues that their own code installs, so they need no copy in the program's catalogue.
SELF_INSTALLED = {
    'ZuGraphicsCore/trans/ZuGraphicsCore_CN.ts': 'the graphics view installs it when it is built',
    'ZuCloudBase/CloudDisk/trans/lfcloud_zh_CN.ts': 'the cloud facade installs it in every language',
    'ZuController/update/src/resource/update.ts': 'every updater installs it',
    'ZuUIFramework/resources/translations/zuuiframework_zh_CN.ts': 'the program installs it for Chinese',
}

# Entries that stay in a plug-in's own file only and show untranslated in the running program.
PLUGIN_ONLY = {
    # The recorder's two launch failures are in the deliverable's own Chinese file only.
    ('ZuScreencap', 'Please install the micro lesson software and use it'),
    ('ZuScreencap', 'Software startup failed'),
    # The controller's menu texts live in its own catalogue, which no operation installs.
    ('ZuMainControllerPrivate', 'Min'),
    ('ZuMainControllerPrivate', 'Quit'),
    ('ZuMainControllerPrivate', 'Confirm withdrawal from class?'),
    # No Chinese rendering is given for these; the plug-in files' entries are guesses of ours, so the
    # program's catalogue does not take them over.
    ('ZuCourseImpl', 'Course'),
    ('ZuLivePopWidget', 'No live broadcast'),
    ('ZuRecordPlayHttpSession', 'json format error'),
}


def entries(path):
    """(context, source) -> translation of the finished entries of a .ts file."""
    out = {}
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            translation = message.find('translation')
            if translation is None or translation.get('type') in ('unfinished', 'obsolete', 'vanished'):
                continue
            text = ''.join(translation.itertext())
            if text or translation.find('numerusform') is not None:
                out[(name, message.findtext('source'))] = text
    return out


def catalogues(root):
    for top, dirs, files in os.walk(root):
        # Build trees and hidden folders hold copies or generated files.
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and not d.startswith('build')
                         and not os.path.exists(os.path.join(top, d, 'CMakeCache.txt')))
        for name in sorted(files):
            if not name.endswith('.ts'):
                continue
            path = os.path.join(top, name)
            with open(path, 'rb') as f:
                head = f.read(512)
            if b'<TS' in head:  # not a TypeScript file
                yield os.path.relpath(path, root)


def main():
    root = os.path.abspath(sys.argv[1])
    program = entries(os.path.join(root, PROGRAM))
    faults = []
    seen = set()
    checked = 0
    for rel in catalogues(root):
        if rel.startswith('ZuRemoteMain/translations/') or rel in SELF_INSTALLED:
            continue
        checked += 1
        for key, text in entries(os.path.join(root, rel)).items():
            if key in PLUGIN_ONLY:
                seen.add(key)
                if key in program:
                    faults.append('%s: %r is listed as plug-in only but the program has it' % (rel, key))
            elif key not in program:
                faults.append('%s: %r -> %r is missing from the program catalogue' % (rel, key, text))
            elif program[key] != text:
                faults.append('%s: %r is %r there but %r in the program catalogue'
                              % (rel, key, text, program[key]))
    for key in sorted(PLUGIN_ONLY - seen):
        faults.append('plug-in only entry %r is in no plug-in catalogue any more' % (key,))
    for rel in sorted(SELF_INSTALLED):
        if not os.path.exists(os.path.join(root, rel)):
            faults.append('self-installed catalogue %s is gone' % rel)
    if checked < 10:  # the walk itself went wrong (moved folders, wrong root)
        faults.append('only %d plug-in catalogues found under %s' % (checked, root))
    for fault in faults:
        print(fault)
    print('%d plug-in catalogues checked, %d faults' % (checked, len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
