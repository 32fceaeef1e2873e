/*
 * Keeps the full name in m_name and shows it whole or elided. A new name, a resize and a font or
 * style change all end in fit(), which alone picks the text; sizeHint() measures m_name, so an
 * elided label still asks for its full width.
 */
#include "zutilenamelabel.h"
#include "zuuihelper.h"

#include <QEvent>
#include <QFontMetrics>

ZuTileNameLabel::ZuTileNameLabel(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("labelTileName"));
    setTextFormat(Qt::PlainText); // a member names itself
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ZuTileNameLabel::setName(const QString &name)
{
    m_name = name;
    updateGeometry();
    fit();
}

QSize ZuTileNameLabel::sizeHint() const
{
    // Applies the style sheet first, so the metrics are those of the final font.
    ensurePolished();
    const QMargins m = contentsMargins();
    // The last pixel is spare: an 80 px name without margins asks for 81, and fit() shows it
    // whole.
    return QSize(fontMetrics().horizontalAdvance(m_name) + m.left() + m.right() + 2 * margin() + 1,
        QLabel::sizeHint().height());
}

QSize ZuTileNameLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void ZuTileNameLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ZuTileNameLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A style sheet swap (the big tile's font) changes the name's width.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        fit();
    }
}

void ZuTileNameLabel::fit()
{
    const int room = contentsRect().width() - 2 * margin();
    const bool whole = fontMetrics().horizontalAdvance(m_name) <= room;
    const QString shown = whole ? m_name : fontMetrics().elidedText(m_name, Qt::ElideRight, qMax(0, room));
    if (text() != shown)
        setText(shown);
    setToolTip(whole ? QString() : ZuUIHelper::plainToolTip(m_name));
}
