#pragma once
// Fading notices at the top left of the room window: at most three at once, each fading out 3000 ms
// after it shows (250 ms fade); later texts wait in order. GUI thread.

#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class EnterRoomNotify : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxShown = 3;
    static constexpr int kShowMs = 3000;
    static constexpr int kFadeMs = 250;

    explicit EnterRoomNotify(QWidget *parent = nullptr);
    ~EnterRoomNotify() override;

    void addNotice(const QString &text);
    int shownCount() const;
    QStringList waiting() const { return m_queue; }

private:
    void noticeFaded(QLabel *label);

    QVBoxLayout *m_layout;
    QStringList m_queue;
};
