#pragma once
#include <QList>
#include <QString>

// One running process as /proc shows it. name: the file name of its executable (the "exe" link; a
// replaced or removed file's " (deleted)" mark dropped), else the first word of its command line where
// the link is not readable (another user's process). "comm" is never used: the kernel cuts it at 15
// characters.
struct ProcessEntry
{
    qint64 pid = 0;
    QString name;
};

// Every process with a name; kernel threads (no executable, no command line) are left out.
QList<ProcessEntry> listProcesses();
