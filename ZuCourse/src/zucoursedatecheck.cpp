/*
 * Remembers the last accepted text and writes it back when a new one does not parse.
 */
#include "zucoursedatecheck.h"

#include <QDateTime>
#include <QLineEdit>

void ZuCourseDateCheck::apply(QLineEdit *edit, const QString &text)
{
    if (!on || QDateTime::fromString(text, format).isValid()) {
        lastGood = text;
        return;
    }
    edit->setText(lastGood);
}
