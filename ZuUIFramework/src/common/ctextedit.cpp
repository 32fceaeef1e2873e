/*
 * Enforces the length limit after the fact, on each textChanged. A text within the limit only
 * refreshes the counter; a longer one is cut before the cursor and set again, which re-enters the
 * same check. The counter is placed and shown by resizeEvent().
 */
#include "ctextedit.h"

#include <QLabel>
#include <QTextCursor>

CTextEdit::CTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    // A child of the edit itself, not of its viewport, so it does not scroll with the text.
    m_counter = new QLabel(this);
    m_counter->setFixedSize(100, 26);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setStyleSheet(QStringLiteral("font-family: 微软雅黑; font-size: 12px;color: #999999;"));
    m_counter->hide();
    connect(this, &QTextEdit::textChanged, this, &CTextEdit::onTextChanged);
    setMaxLength(500);
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::setMaxLength(int n)
{
    m_maxLength = n;
    m_counter->setText(QStringLiteral("0/") + QString::number(n));
}

int CTextEdit::getMaxLength() const { return m_maxLength; }
void CTextEdit::setBadgeVisible(bool visible) { m_badgeVisible = visible; }
bool CTextEdit::isBadgeVisible() const { return m_badgeVisible; }

void CTextEdit::onTextChanged() { isLimitMaxLen(); }

void CTextEdit::isLimitMaxLen()
{
    QString text = toPlainText();
    // Counts UTF-16 units, so most emoji count as two or more.
    const int n = text.length();
    const int m = m_maxLength;
    if (n <= m) {
        m_counter->setText(QString::number(n) + QStringLiteral("/") + QString::number(m));
        return;
    }
    const int surplus = n - m;
    const int p = textCursor().position();
    // With a maximum of 500, a length of 503 and the cursor at 203, the surplus is 3 and
    // characters 200 to 202 go.
    const int from = qMax(0, p - surplus);
    text.remove(from, p - from);
    setPlainText(text); // raises textChanged again, which updates the counter
    // setPlainText() moved the cursor to the start; it goes back to where the cut was made.
    QTextCursor cursor = textCursor();
    cursor.setPosition(qMin(from, text.length()));
    setTextCursor(cursor);
}

void CTextEdit::resizeEvent(QResizeEvent *event)
{
    if (m_badgeVisible) {
        m_counter->move(width() - m_counter->width() - 10, height() - m_counter->height() - 2);
        m_counter->show();
    }
    QTextEdit::resizeEvent(event);
}
