#pragma once
// This library's tool-bar button: its look comes from image files named by a prefix and a state
// suffix, with an optional caption under the icon. It lives in a namespace of its own because the
// UI framework exports a larger ZuToolAction and the board plug-in links both. GUI thread only.
#include "zupenbase_global.h"

#include <QColor>
#include <QToolButton>

#include <memory>

namespace penbase {

class ZuToolActionPrivate;

// Images: stylePre + ext idle, + "_pressed" while held down, + "_select" when checked, + "_dis" when
// disabled (the idle image when that file is missing); ext is ".svg" with isSvg, else ".png".
class ZUPENBASE_EXPORT ZuToolAction : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString stylePre READ stylePre WRITE setStylePre NOTIFY stylePreChanged)
    Q_PROPERTY(bool isSvg READ isSvg WRITE setIsSvg NOTIFY isSvgChanged)
public:
    explicit ZuToolAction(QWidget *parent = nullptr);
    ~ZuToolAction() override;

    QString stylePre() const;
    // Emits stylePreChanged also when the prefix is unchanged.
    void setStylePre(const QString &prefix);
    bool isSvg() const;
    // Emits isSvgChanged also when the flag is unchanged.
    void setIsSvg(bool svg);

signals:
    void stylePreChanged();
    void isSvgChanged();
    // Declared for the button's users; the button never emits it.
    void endDrag(int ret, QObject *target);
    // After a left release: checked or not; then released() once more.
    void checkedPressed();
    void uncheckedPressed();
    // Declared for the button's users; the button never emits these.
    void startDrag();
    void removeFormToolbar();
    void addBoardToolbar();
    void selectedMoveButton(bool isSelect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString imageFile() const;

    std::unique_ptr<ZuToolActionPrivate> const d;
};

} // namespace penbase

// A tool-bar button that also carries a pen colour (stored, not drawn).
class ZUPENBASE_EXPORT ZuToolPenButton : public penbase::ZuToolAction
{
    Q_OBJECT
public:
    explicit ZuToolPenButton(QWidget *parent = nullptr);
    ~ZuToolPenButton() override;

    QColor penColor() const;
    void setPenColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_penColor = Qt::white;
};
