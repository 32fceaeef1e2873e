/*
 * Shows the course number in a small movable panel and keeps the text whole. The constructor shows
 * a sample text; setCourseNumber stores the number and passes the finished text to showText, which
 * picks font size, panel width and position. A language change builds the text again from the
 * stored number.
 */
#include "zuroominfowidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidth = 142;
constexpr int kFontPixels = 14;
constexpr int kSmallestFontPixels = 11;
constexpr int kTextMargin = 6; // either side of a text that widened the panel

QString labelStyle(int pixels) { return QStringLiteral("font-size: %1px;color: #FFFFFF;").arg(pixels); }
} // namespace

ZuRoomInfoWidget::ZuRoomInfoWidget(QWidget *parent)
    : ZuMovableResizeWidget(parent)
{
    setFixedSize(kPanelWidth, 30);
    setStyleSheet(QStringLiteral(".ZuRoomInfoWidget{background: rgba(0, 0, 0, 0.6);border-radius: 4px;}"));
    m_label = new QLabel(tr("CourseID:123456"), this);
    m_label->setTextFormat(Qt::PlainText); // the course number comes from the platform
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(labelStyle(kFontPixels));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}

ZuRoomInfoWidget::~ZuRoomInfoWidget() = default;

void ZuRoomInfoWidget::setCourseNumber(const QString &number)
{
    m_number = number;
    showText(tr("CourseID:%1").arg(number));
}

void ZuRoomInfoWidget::showText(const QString &text)
{
    m_label->setText(text);
    // A smaller step of the font first, so the panel keeps its size; past the smallest step it widens.
    int pixels = kFontPixels;
    QFont font = m_label->font();
    // Tries 14, 13 and 12 px and stops at the first that fits 142 px. If none does, the loop ends
    // with 11, which has not been measured yet; that is why the font is set and measured again
    // below.
    for (; pixels > kSmallestFontPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= kPanelWidth)
            break;
    }
    font.setPixelSize(pixels);
    const QString style = labelStyle(pixels);
    // Setting a style sheet makes Qt restyle the label, so an unchanged one is not set again.
    if (m_label->styleSheet() != style)
        m_label->setStyleSheet(style);
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    // At the smallest step, a text of 150 px gives 150 + 12 = 162.
    const int width = needed <= kPanelWidth ? kPanelWidth : needed + 2 * kTextMargin;
    if (width == this->width())
        return;
    const int right = x() + this->width();
    setFixedSize(width, height());
    // With x 100 and width 142 the right edge is 242, so a width of 162 moves x to 80. Going back
    // to 142 returns it to 100.
    move(right - width, y());
}

void ZuRoomInfoWidget::changeEvent(QEvent *event)
{
    // Tests for null, not empty: an empty number that was set stays an empty number and does not
    // bring the sample text back.
    if (event->type() == QEvent::LanguageChange)
        showText(m_number.isNull() ? tr("CourseID:123456") : tr("CourseID:%1").arg(m_number));
    ZuMovableResizeWidget::changeEvent(event);
}

QString ZuRoomInfoWidget::text() const { return m_label->text(); }

ZuMovableResizeWidget::Operate_Action ZuRoomInfoWidget::operateActionAt(const QPoint &) { return Action_Move; }
