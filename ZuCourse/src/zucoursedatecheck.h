#pragma once
// The text check the course date fields share: while it is on, only texts that parse with the format as a
// date-time stay; anything else is put back to the last text that passed. GUI thread.
#include <QString>

class QLineEdit;

struct ZuCourseDateCheck
{
    bool on = false;
    QString lastGood; // every text while the check is off
    QString format;   // for example "yyyy-MM-dd"

    // Runs on every textChanged of edit; may set the edit's text back (which passes the check again).
    void apply(QLineEdit *edit, const QString &text);
};
