#pragma once
// The object an office preview page reaches as "zu": the page reports its paging state through
// zuCounts; the window calls the page's functions through deliverArguments, which the bridge's constant
// script turns into a call with the arguments as data. Reports from a page the gate refuses count for
// nothing.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class ZuDocumentCallback : public QObject
{
    Q_OBJECT
public:
    explicit ZuDocumentCallback(QObject *parent = nullptr);

    // Asked before a report is passed on: true while the calling page may speak to the window.
    void setGate(std::function<bool()> gate) { m_gate = std::move(gate); }

public slots:
    void zuCounts(const QVariant &type, const QVariant &count, const QVariant &curryPage, const QVariant &clickCount,
        const QVariant &clickCurryCount, const QVariant &triggerCount, const QVariant &stnum, const QVariant &map);

signals:
    void sigZuCounts(const QString &type, const QString &count, const QString &curryPage, const QString &clickCount,
        const QString &clickCurryCount, const QString &triggerCount, const QString &stnum, const QString &map);
    // To the page: window[function](...arguments).
    void deliverArguments(const QString &function, const QVariantList &arguments);

private:
    std::function<bool()> m_gate;
};
