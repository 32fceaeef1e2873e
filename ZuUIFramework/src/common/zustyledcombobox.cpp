/*
 * The combo box replaces its item delegate and strips the shadow from its list window on
 * construction. AlignDelegate paints its own band under a selected row and leaves the rest to the
 * base delegate, with the alignment forced through initStyleOption. The proxy style changes only
 * how item text is aligned.
 */
#include "zustyledcombobox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

ZuStyledComboBox::ZuStyledComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The stock combo box delegate ignores style sheet rules for items; QStyledItemDelegate
    // honours them.
    setItemDelegate(new QStyledItemDelegate(this));
    // The shadow belongs to the top-level container around the view, so the flag goes there and
    // not on the view.
    QWidget *popup = view()->window();
    popup->setWindowFlags(popup->windowFlags() | Qt::NoDropShadowWindowHint);
}

ZuStyledComboBox::~ZuStyledComboBox() = default;

void ZuStyledComboBox::showPopup() { QComboBox::showPopup(); }
void ZuStyledComboBox::hidePopup() { QComboBox::hidePopup(); }

AlignDelegate::AlignDelegate(
    Qt::Alignment alignment, int radius, int maxVisibleRows, const QColor &colour, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_alignment(alignment)
    , m_radius(radius)
    , m_colour(colour)
    , m_maxVisibleRows(maxVisibleRows)
{
}

AlignDelegate::~AlignDelegate() = default;

void AlignDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which would otherwise overwrite it with the model's alignment.
    option->displayAlignment = m_alignment;
}

void AlignDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (option.state & QStyle::State_Selected) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const int rows = index.model() ? index.model()->rowCount(index.parent()) : 1;
        // The y of the last visible row in viewport coordinates: 5 rows of height 30 with at most
        // 4 visible give 30 * 3 = 90.
        const int last = r.height() * (qMin(rows, m_maxVisibleRows) - 1);
        QPainterPath band;
        // The rounded and plain rectangles below overlap; the default odd-even rule would leave
        // their overlap unfilled.
        band.setFillRule(Qt::WindingFill);
        if (r.y() == 0 && last == 0) {
            band.addRoundedRect(r, m_radius, m_radius);
        } else if (r.y() == 0) {
            band.addRoundedRect(r, m_radius, m_radius);
            band.addRect(QRect(r.x(), r.y() + m_radius, r.width(), r.height() - m_radius));
        } else if (r.y() == last) {
            band.addRoundedRect(r, m_radius, m_radius);
            band.addRect(QRect(r.x(), r.y(), r.width(), r.height() - m_radius));
        } else {
            band.addRect(r);
        }
        painter->fillPath(band, m_colour);
        painter->restore();
    }
    QStyledItemDelegate::paint(painter, option, index);
}

AlignComboBoxProxy::AlignComboBoxProxy() = default;

AlignComboBoxProxy::AlignComboBoxProxy(const QString &key)
    : QProxyStyle(key)
{
}

AlignComboBoxProxy::AlignComboBoxProxy(QStyle *base)
    : QProxyStyle(base)
{
}

AlignComboBoxProxy::~AlignComboBoxProxy() = default;

void AlignComboBoxProxy::drawItemText(QPainter *painter, const QRect &rect, int, const QPalette &palette, bool enabled,
    const QString &text, QPalette::ColorRole textRole) const
{
    // The caller's flags are dropped entirely, including any for mnemonics or wrapping.
    QProxyStyle::drawItemText(painter, rect, Qt::AlignCenter, palette, enabled, text, textRole);
}
