#pragma once
// Lays widgets out left to right at their preferred sizes and wraps to a new row when the next one
// would cross the right edge. Its height depends on its width; sglHeightChange announces every change
// of the height it needs. Hidden widgets take no place. GUI thread only.
#include "zuuiframework_global.h"

#include <QLayout>
#include <QStyle>

class ZUUIFRAMEWORK_EXPORT ZuFlowLayout : public QLayout
{
    Q_OBJECT
public:
    // A negative spacing means: use the style's spacing.
    ZuFlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit ZuFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~ZuFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;

    int horizontalSpacing() const;
    int verticalSpacing() const;
    // Negative values are ignored.
    void setHorizontalSpacing(int spacing);
    void setVerticalSpacing(int spacing);

signals:
    void sglHeightChange(int height);

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    int m_lastHeight = -1;
};
