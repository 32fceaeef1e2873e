/*
 * Sizes a popup to its text and hides it by timer. Both showMessage overloads end in present,
 * which stores the anchor before fit places the window by it. A message given as context and
 * source can be translated again on a language change, whereas a ready text clears both pointers
 * and stays as given.
 */
#include "toast.h"
#include "ui_toast.h"

#include "zuretranslate.h"
#include "zuuihelper.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTimerEvent>

Toast::Toast(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , ui(new Ui::Toast)
{
    ui->setupUi(this);
    setWindowOpacity(0.7);
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(0, 0, 0, 0);
    ZuRetranslate::bind(this, [this] {
        if (m_source)
            fit(QCoreApplication::translate(m_context, m_source));
    });
}

Toast::~Toast() { delete ui; }

QString Toast::text() const { return ui->tlToast->text(); }

void Toast::showMessage(const QString &text, int kind, QWidget *anchor)
{
    m_context = m_source = nullptr;
    present(text, kind, anchor);
}

void Toast::showMessage(const char *context, const char *source, int kind, QWidget *anchor)
{
    // Only the pointers are kept, so both strings must stay valid while they may be translated
    // again.
    m_context = context;
    m_source = source;
    present(QCoreApplication::translate(context, source), kind, anchor);
}

void Toast::present(const QString &text, int kind, QWidget *anchor)
{
    m_anchor = anchor;
    if (anchor)
        ZuUIHelper::keepCentredOn(this, anchor);
    fit(text);
    show();
    // Without this, the deadline of an earlier message would hide the new one too soon.
    if (m_timerId)
        killTimer(m_timerId);
    m_intervalMs = kind == 1 ? 3500 : 2000;
    m_timerId = startTimer(m_intervalMs, Qt::CoarseTimer);
}

void Toast::fit(const QString &text)
{
    ui->tlToast->setText(text);
    // Measured in the font the label draws with (its style sheet's), not another family of that size.
    ui->tlToast->ensurePolished();
    // A text of 250 pixels gives 252, raised to 300, in a window of 330; one of 310 gives 312 and
    // 342.
    int w = ui->tlToast->fontMetrics().horizontalAdvance(text) + 2;
    // Texts between 300 and 329 px keep their measured width so they are not cut.
    if (w < 300)
        w = 300;
    ui->tlToast->setFixedWidth(w);
    ui->frameToast->setFixedWidth(w + 30);
    setFixedWidth(w + 30);
    // Over the middle of the window the anchor belongs to.
    if (m_anchor)
        ZuUIHelper::centreOn(this, m_anchor);
    else
        move(0, 0);
}

void Toast::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return QDialog::timerEvent(event);
    killTimer(m_timerId);
    m_timerId = 0;
    hide();
}

void Toast::mousePressEvent(QMouseEvent *event)
{
    // Keeps the click that closes the popup from being replayed to the widget beneath. QWidget's
    // handler then closes the popup if the press lies outside it.
    setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}
