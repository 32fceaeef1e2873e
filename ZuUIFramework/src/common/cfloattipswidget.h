#pragma once
// Dark rounded bubble with one text line: fully visible for half the given time, then fades out over
// the other half and deletes itself. Showing it again while it fades restarts it.
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

class CFloatTipsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFloatTipsWidget(QWidget *parent = nullptr);
    ~CFloatTipsWidget() override;

    void showTips(const QString &text, int ms);

private:
    QPropertyAnimation *m_fade = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QTimer *m_holdTimer = nullptr;
    int m_durationMs = 0;
    QLabel *m_label = nullptr;
};
