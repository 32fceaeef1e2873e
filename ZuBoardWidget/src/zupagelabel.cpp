/*
 * Shows a short text or a page number in a translucent box of fixed size. Both setters write to
 * the same label, so the last call decides what is seen. setPage() also remembers its number, from
 * which changeEvent() builds the text again when the language changes.
 */
#include "zupagelabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

ZuPageLabel::ZuPageLabel(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuPageLabel"));
    resize(126, 27);
    setFixedSize(126, 27);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(
        QStringLiteral("background: rgba(0, 0, 0, 0.6);\nborder-radius: 4px;\nfont-size: 12px;\ncolor: #FFFFFF;"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("TextLabel"));
    layout->addWidget(m_label);
}

ZuPageLabel::~ZuPageLabel() = default;

void ZuPageLabel::setText(const QString &text) { m_label->setText(text); }

QString ZuPageLabel::text() const { return m_label->text(); }

void ZuPageLabel::setPage(double page)
{
    // One decimal is always written: 3 gives "3.0/50" after the translated word.
    m_page = page;
    m_label->setText(QCoreApplication::translate("ZuBoardWidget", QT_TRANSLATE_NOOP("ZuBoardWidget", "page"))
        + QStringLiteral(": ") + QString::number(page, 'f', 1) + QStringLiteral("/50"));
}

void ZuPageLabel::changeEvent(QEvent *event)
{
    // The starting value of -1 keeps a language change from writing a page number before one was
    // set.
    if (event->type() == QEvent::LanguageChange && m_page >= 0)
        setPage(m_page);
    QWidget::changeEvent(event);
}
