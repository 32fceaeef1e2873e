#pragma once
// Frameless translucent dialog that most windows of the library and the plug-ins derive from: hover,
// press and click signals, Escape swallowed, a slide-in "appear" with a matching "disappear", and a
// style-sheet-painted background. GUI thread only.
#include "zuuiframework_global.h"

#include <QDialog>
#include <QVariant>

class QPropertyAnimation;

class ZUUIFRAMEWORK_EXPORT ZuBaseStyleWidget : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QSize widgetFixedSize READ widgetFixedSize WRITE setWidgetFixedSize)
    Q_PROPERTY(float scaleFactor READ scaleFactor WRITE setScaleFactor)
public:
    enum Appear_Direction {
        Appear_FromLeft = 0, // starts one width to the left of its place
        Appear_FromRight = 1, // no start position of its own
        Appear_FromTop = 2, // no start position of its own
        Appear_FromBottom = 3, // starts one height below its place
    };
    Q_ENUM(Appear_Direction)

    explicit ZuBaseStyleWidget(QWidget *parent = nullptr);
    ~ZuBaseStyleWidget() override;

    // Slides the dialog in over 300 ms and shows it.
    void appear(Appear_Direction direction);
    // Slides it back out and closes it; closes at once while the slide-in still runs.
    void disappear();

    bool isHovering() const;
    void setUserData(const QVariant &data);
    QVariant userData() const;
    void setWidgetFixedSize(const QSize &size);
    QSize widgetFixedSize() const;

    virtual float scaleFactor() const;
    virtual void setScaleFactor(float factor);

signals:
    void enterSignal();
    void leaveSignal();
    void pressSignal();
    void mouseDoubleClickSignal();
    // A left release inside the enabled dialog.
    void mouseClickSignal();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    float m_scaleFactor = 1.0f;
    bool m_hovered = false;
    QVariant m_userData;
    Appear_Direction m_appearDirection = Appear_FromBottom;
    QPropertyAnimation *m_appearAnimation = nullptr;
};
