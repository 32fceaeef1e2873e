#pragma once

#include <QScopedPointer>
#include <QToolButton>
#include <QWidget>

class ZuScreenshotToolActionPrivate;

// A tool button drawn from an icon prefix: "_p" normally, "_p_pressed" while held, text under the icon.
class ZuScreenshotToolAction : public QToolButton
{
    Q_OBJECT
public:
    explicit ZuScreenshotToolAction(QWidget *parent = nullptr);
    ~ZuScreenshotToolAction() override;

    void setButtonSize(int w, int h);
    void setIconSize(int w, int h);
    void setTextSpace(int space);
    void setIconPrefix(const QString &prefix, bool svg);

    // The pixel size of the text under the icon: the largest step that fits the button, no larger than its
    // neighbours' (matchLabels).
    int labelPixels() const;
    // Buttons side by side draw their texts at one size, the smallest that any of them needs.
    static void matchLabels(const QList<ZuScreenshotToolAction *> &buttons);

signals:
    void checkedPressed();
    void uncheckedPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QScopedPointer<ZuScreenshotToolActionPrivate> d;
};

// The overlay's tool bar: Fullscreen, Cancel, Insert.
class ZuScreenShotTool : public QWidget
{
    Q_OBJECT
public:
    explicit ZuScreenShotTool(QWidget *parent = nullptr);
    void setInsertEnabled(bool enabled);

signals:
    void signalScreenShotClicked(bool isOk);
    void signalScreenShotFull();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    ZuScreenshotToolAction *m_full = nullptr;
    ZuScreenshotToolAction *m_cancel = nullptr;
    ZuScreenshotToolAction *m_ok = nullptr;
};
