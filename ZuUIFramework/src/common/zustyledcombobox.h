#pragma once
// A combo box whose list is painted by a styled item delegate and has no drop shadow, an item delegate
// that paints a rounded selection band behind the visible rows, and a proxy style that centres every
// item text. GUI thread only.
#include "zuuiframework_global.h"

#include <QColor>
#include <QComboBox>
#include <QProxyStyle>
#include <QStyledItemDelegate>

class ZUUIFRAMEWORK_EXPORT ZuStyledComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ZuStyledComboBox(QWidget *parent = nullptr);
    ~ZuStyledComboBox() override;

    void showPopup() override;
    void hidePopup() override;
};

// Rows are assumed to be of equal height.
class ZUUIFRAMEWORK_EXPORT AlignDelegate : public QStyledItemDelegate
{
public:
    AlignDelegate(
        Qt::Alignment alignment, int radius, int maxVisibleRows, const QColor &colour, QObject *parent = nullptr);
    ~AlignDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    Qt::Alignment m_alignment;
    int m_radius;
    QColor m_colour;
    int m_maxVisibleRows;
};

class ZUUIFRAMEWORK_EXPORT AlignComboBoxProxy : public QProxyStyle
{
    Q_OBJECT
public:
    AlignComboBoxProxy();
    explicit AlignComboBoxProxy(const QString &key);
    explicit AlignComboBoxProxy(QStyle *base);
    ~AlignComboBoxProxy() override;

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
        const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
};
