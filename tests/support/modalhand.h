#pragma once
// A hand for modal dialogs: a test that starts one is blocked inside its exec until something else
// answers it.
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace testsupport {

// Runs action on each modal dialog that opens from now on, until the hand is destroyed. It polls from the
// event loop, so it also runs inside the nested loop of a dialog's exec.
class ModalHand : public QObject
{
public:
    explicit ModalHand(std::function<void(QDialog *)> action)
        : m_action(std::move(action))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_seen.contains(dialog))
                return;
            m_seen.append(dialog);
            m_action(dialog);
        });
        m_poll.start(20);
    }
    int seen() const { return m_seen.size(); }

private:
    std::function<void(QDialog *)> m_action;
    QTimer m_poll;
    QList<QPointer<QDialog>> m_seen;
};

} // namespace testsupport
