/*
 * Receives the paging reports of a preview page, drops those the gate refuses, and passes the rest
 * on as eight strings in unchanged order.
 */
#include "zudocumentcallback.h"

#include <QDebug>

ZuDocumentCallback::ZuDocumentCallback(QObject *parent)
    : QObject(parent)
{
}

void ZuDocumentCallback::zuCounts(const QVariant &type, const QVariant &count, const QVariant &curryPage,
    const QVariant &clickCount, const QVariant &clickCurryCount, const QVariant &triggerCount, const QVariant &stnum,
    const QVariant &map)
{
    // Without a gate set, reports pass unchecked.
    if (m_gate && !m_gate()) {
        qWarning() << "office page report from a page outside the preview origin ignored";
        return;
    }
    // A number from the page arrives as a double; toString gives its shortest text ("3", not "3.0").
    const auto text = [](const QVariant &value) { return value.toString(); };
    // An argument with no text form becomes an empty string, so the list keeps its eight entries
    // and receivers can index it without a size check.
    const QStringList values { text(type), text(count), text(curryPage), text(clickCount), text(clickCurryCount),
        text(triggerCount), text(stnum), text(map) };
    qDebug() << "============================";
    qDebug() << "zuCounts============================" << values;
    emit sigZuCounts(
        values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5), values.at(6), values.at(7));
}
