#pragma once
// Tool button of the room window, painted entirely from state images that share a path prefix P:
// P.svg (or .png), P_select, P_pressed, P_dis, and the pop-up panel look P_p, P_p_pressed, P_p_dis.
// Only the "_dis" names fall back to the plain image when missing. GUI thread only.
#include "zuuiframework_global.h"

#include <QToolButton>

class ZuToolActionPrivate;

class ZUUIFRAMEWORK_EXPORT ZuToolAction : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString stylePre READ stylePre WRITE setStylePre NOTIFY stylePreChanged)
    Q_PROPERTY(bool isSvg READ isSvg WRITE setIsSvg NOTIFY isSvgChanged)
public:
    explicit ZuToolAction(QWidget *parent = nullptr);
    ~ZuToolAction() override;

    void setStypePre(const QString &prefix, bool isSvg);
    QString stypePre();
    QString stylePre();
    void setStylePre(const QString &prefix);
    void setIsSvg(bool isSvg);
    bool isSvg() const;
    void updateStype();

    void setIsPopButton(bool popButton);
    bool isPopButton();
    void setIconSize(const QSize &size);
    QSize iconSize();
    void setIconOffsetY(int offsetY);
    int iconOffsetY() const;
    void setIsCanDrag(bool canDrag);
    bool isCanDrag();

    void setDefaultBackColor(const QColor &color);
    QColor getDefaultBackColor();
    void setHoverBackColor(const QColor &color);
    QColor getHoverBackColor();
    void setBorderRadius(double radius);
    void setTopLeftRadius(const double &radius);
    void setTopRightRadius(const double &radius);
    void setBottomLeftRadius(const double &radius);
    void setBottomRightRadius(const double &radius);
    double topLeftRadius() const;
    double topRightRadius() const;
    double bottomLeftRadius() const;
    double bottomRightRadius() const;
    void setBorder(int width, const QColor &color);

    void setSubjectText(const QString &text);
    QString getSubjectText();
    void setIsCustomise(bool customise);
    bool isCustomise();
    void setInBoardTool(bool inBoardTool);
    bool InBoardTool();
    void setBoardToolFull(bool full);
    bool boardToolFull();
    void setSelectedMove(bool selected);
    bool isSelectedMove();
    void setMoveBtnEnable(bool enable);
    void setIsShake(bool shake);
    bool isShake();
    void setRandAngel(int angle);
    int randAngel();

    // Names under the icon step down to this pixel size before their button has to grow.
    static constexpr int kSmallestLabelPixels = 11;
    // The font the name is drawn in under the icon, for a label of the given width.
    QFont labelFont(int width) const;

    ZuToolActionPrivate *d_func() const;

signals:
    void stylePreChanged();
    void isSvgChanged();
    void endDrag(int kind, QObject *target);
    void checkedPressed();
    void uncheckedPressed();
    void startDrag();
    void removeFormToolbar();
    void addBoardToolbar();
    void selectedMoveButton(bool selected);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initConnects();
    QString imagePath() const;
    void setNameTip(const QString &tip);

    ZuToolActionPrivate *const d;
};
