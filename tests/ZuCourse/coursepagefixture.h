#pragma once
// What the calendar page's tests share: answering a dialog that a page runs in its own event loop (the
// test's code below it is blocked then, so a timer acts from inside that loop), the hall tooltips shown
// so far, and screenshots under build/test-artefacts.
#include "coursefixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <functional>

namespace coursepage {

// Runs act(widget) once for each newly visible top-level or child widget of class T that ready() accepts,
// polling every 50 ms from whatever event loop runs, until stopped or destroyed.
template<typename T>
class Answerer : public QObject
{
public:
    Answerer(std::function<void(T *)> act, std::function<bool(T *)> ready = nullptr)
        : m_act(std::move(act))
        , m_ready(std::move(ready))
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            for (QWidget *top : QApplication::allWidgets()) {
                T *w = qobject_cast<T *>(top);
                if (!w || !w->isVisible() || m_seen.contains(w) || (m_ready && !m_ready(w)))
                    continue;
                m_seen.insert(w);
                ++m_count;
                // The next dialog may be built where this one was freed: it is a new one to answer.
                connect(w, &QObject::destroyed, this, [this, w] { m_seen.remove(w); });
                m_act(w);
            }
        });
        timer->start(50);
    }
    int count() const { return m_count; }

private:
    std::function<void(T *)> m_act;
    std::function<bool(T *)> m_ready;
    QSet<T *> m_seen;
    int m_count = 0;
};

// The texts of the hall tooltips alive now.
inline QStringList tooltips()
{
    QStringList texts;
    for (QWidget *w : QApplication::allWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "CFloatTipsWidget") == 0) {
            for (QLabel *label : w->findChildren<QLabel *>())
                texts << label->text();
        }
    }
    return texts;
}

// The start of every page test: the log watch, the Chinese texts, the platform stand-in. The running
// program installs only its own catalogue; the plug-in hands its own to the controller, which drops it.
inline bool startInChinese(coursefixture::CoursePeer &peer, QTranslator &chinese,
    const QString &catalogue = QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_zh_CN.qm"))
{
    coursefixture::LogWatch::install();
    if (!chinese.load(catalogue))
        return false;
    QCoreApplication::installTranslator(&chinese);
    return peer.start();
}

inline QString saveShot(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    const QString path = QStringLiteral(ZU_TEST_ARTEFACTS "/%1.png").arg(name);
    w->grab().save(path);
    return path;
}

} // namespace coursepage
