/*
 * Lays a dimming background over the whole dialog, centres a darker box in it and stacks a spinner
 * above a text label in that box. Everything is built in the constructor, and the spinner's timer
 * runs from then on, whether or not the dialog shows. The setters only choose between a fixed text
 * and one bound to a translation source.
 */
#include "zuloadingwithtextdialog.h"
#include "zuloadingwidget.h"

#include "zusourcetext.h"
#include "zuuihelper.h"


#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ZuLoadingWithTextDialog::ZuLoadingWithTextDialog(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widgetBg"));
    background->setStyleSheet(QStringLiteral("#widgetBg{background-color:#99000000;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto *content = new QWidget(background);
    content->setObjectName(QStringLiteral("widgetContent"));
    // 156 x 156, wider when the text needs it: a translation longer than the box must not be cut off.
    content->setMinimumSize(156, 156);
    content->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto *centre = new QHBoxLayout(background);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(content, 0, Qt::AlignCenter);
    setStyleSheet(QStringLiteral("#widgetContent{background: rgba(0, 0, 0, 0.6);border-radius: 8px;}"));

    // Made without a parent: the layout of content adopts it and the label below. start therefore
    // puts the spinner at (0, 0), and the layout gives it its real place later.
    m_spinner = new ZuLoadingWidget;
    m_spinner->setFixedSize(100, 100);
    m_spinner->setBackgroundOpacity(0);
    m_spinner->start();
    m_label = new QLabel;
    // Otherwise QLabel would guess the format and could read a text with tags as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("font-size: 16px;color: #FFFFFF;"));

    auto *column = new QVBoxLayout(content);
    // In height 15 + 100 + 3 + 16 = 134 of the 156 pixels are taken, which leaves 22 for the text
    // line. In width, a text over 156 - 12 - 12 = 132 pixels widens the box.
    column->setContentsMargins(12, 15, 12, 16);
    column->setSpacing(3);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
}

ZuLoadingWithTextDialog::~ZuLoadingWithTextDialog() = default;

void ZuLoadingWithTextDialog::setLabelText(const QString &text)
{
    ZuSourceText::fixed(m_label, text);
}

void ZuLoadingWithTextDialog::setLabelText(const char *context, const char *source)
{
    ZuSourceText::set(m_label, context, source);
}
QString ZuLoadingWithTextDialog::labelText() const { return m_label->text(); }
