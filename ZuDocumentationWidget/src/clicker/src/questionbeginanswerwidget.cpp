/*
 * Shows the teacher how long a running quiz has lasted and how many students have and have not
 * submitted. start() runs a one-second timer whose ticks advance the clock, while the owner hands
 * in the class size first and then each new submitted count, from which the not-answered figure is
 * worked out. A close of the window passes through closeEvent, where m_ended decides which of the
 * two signals goes out and the clock is set back for the next round.
 */
#include "questionbeginanswerwidget.h"

#include "quizcalls.h"
#include "zuretranslate.h"
#include <QCoreApplication>
#include <ncframelesshelper.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The selectors match object names given in the constructor, so renaming a widget there without
// changing its rule here silently drops its look.
const char kSheet[] = "QLabel{background:transparent;}"
                      "QWidget#widget{background:#2E3249;border-radius:8px;}"
                      "QLabel#titleLabel{font-size:18px;color:#FFFFFF;}"
                      "QLabel#timelabel{font-size:48px;color:#FFFFFF;}"
                      "QLabel#label_10{background:#75777D;}"
                      "QLabel#submitlabel,QLabel#noanswerlabel{font-size:36px;font-weight:500;color:#FFFFFF;}"
                      "QLabel#label_6,QLabel#label_8{font-size:14px;color:#FFFFFF;}"
                      "QPushButton#endBtn{font-size:14px;color:#2C7DFB;border:1px solid #2C7DFB;"
                      "border-radius:4px;background:#2E3249;}"
                      "QPushButton#endBtn:pressed{background:#2C7DFB;color:#FFFFFF;border:none;}";

QLabel *named(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A count with its caption right under it, the pair in the middle of the height the column has.
QVBoxLayout *countColumn(QLabel *count, QLabel *caption)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    count->setMinimumHeight(40);
    count->setAlignment(Qt::AlignCenter);
    caption->setAlignment(Qt::AlignCenter);
    column->addStretch();
    column->addWidget(count);
    column->addWidget(caption);
    column->addStretch();
    return column;
}
} // namespace

QuestionBeginAnswerWidget::QuestionBeginAnswerWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionBeginAnswerWidget"));
    setProperty("type", QStringLiteral("questionWidget"));
    // The window's own area stays see-through and the panel alone carries the background, which
    // keeps its rounded corners clean. The outer margins leave the panel 424 x 388 (444 - 2 x 10
    // by 404 - 2 x 8).
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(444, 404);
    setStyleSheet(QLatin1String(kSheet));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget"));
    panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);

    auto *titleRow = new QHBoxLayout;
    titleRow->addSpacing(20);
    // QT_TRANSLATE_NOOP only marks the text for extraction and returns it untranslated. The
    // context string beside it must be the same as the one in the macro, because Qt looks a
    // translation up by context and source text together.
    auto *title = ZuRetranslate::text(named(QString(), QStringLiteral("titleLabel"), panel),
        "QuestionBeginAnswerWidget", QT_TRANSLATE_NOOP("QuestionBeginAnswerWidget", "答题中"));
    title->setFixedHeight(25);
    titleRow->addWidget(title);
    titleRow->addStretch();
    layout->addLayout(titleRow);

    auto *timeRow = new QHBoxLayout;
    m_timeLabel = named(QStringLiteral("00:00"), QStringLiteral("timelabel"), panel);
    m_timeLabel->setFixedHeight(67);
    timeRow->addStretch();
    timeRow->addWidget(m_timeLabel);
    timeRow->addStretch();
    layout->addLayout(timeRow);

    auto *divider = named(QString(), QStringLiteral("label_10"), panel);
    divider->setFixedSize(400, 1);
    layout->addWidget(divider, 0, Qt::AlignHCenter);

    auto *counts = new QHBoxLayout;
    m_submitLabel = named(QStringLiteral("0"), QStringLiteral("submitlabel"), panel);
    m_noAnswerLabel = named(QStringLiteral("0"), QStringLiteral("noanswerlabel"), panel);
    QLabel *submitted = ZuRetranslate::text(named(QString(), QStringLiteral("label_6"), panel),
        "QuestionBeginAnswerWidget", QT_TRANSLATE_NOOP("QuestionBeginAnswerWidget", "已提交"));
    QLabel *notAnswered = ZuRetranslate::text(named(QString(), QStringLiteral("label_8"), panel),
        "QuestionBeginAnswerWidget", QT_TRANSLATE_NOOP("QuestionBeginAnswerWidget", "未作答"));
    // Two halves of one width, so the pairs stand even about the middle whatever their captions' lengths.
    counts->addLayout(countColumn(m_submitLabel, submitted), 1);
    counts->addLayout(countColumn(m_noAnswerLabel, notAnswered), 1);
    layout->addLayout(counts);

    auto *endBtn = ZuRetranslate::text(new QPushButton(panel), "QuestionBeginAnswerWidget",
        QT_TRANSLATE_NOOP("QuestionBeginAnswerWidget", "结束答题"));
    endBtn->setObjectName(QStringLiteral("endBtn"));
    endBtn->setFixedSize(133, 41);
    layout->addWidget(endBtn, 0, Qt::AlignHCenter);
    layout->setContentsMargins(10, 10, 10, 10);
    connect(endBtn, &QPushButton::clicked, this, &QuestionBeginAnswerWidget::on_endBtn_clicked);

    m_helper = QuizCalls::movableInParent(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &QuestionBeginAnswerWidget::tick);
}

// The helper was obtained for this window from movableInParent, so it has to let go of the window
// before the window is gone.
QuestionBeginAnswerWidget::~QuestionBeginAnswerWidget()
{
    m_timer->stop();
    m_helper->removeFrom(this);
}

void QuestionBeginAnswerWidget::start()
{
    m_timer->start();
}

// Starts a new count: nobody has submitted and the whole class is unanswered. Call it before
// setSubmittedCount, which subtracts from the size stored here; a negative size is shown as 0.
void QuestionBeginAnswerWidget::setStudentCount(int n)
{
    m_classSize = n;
    m_submitLabel->setText(QStringLiteral("0"));
    m_noAnswerLabel->setText(QString::number(qMax(n, 0)));
}

// The not-answered figure is derived and never falls below zero: with a class of 30, 12 submitted
// leaves 18, and 32 submitted shows 0 instead of -2.
void QuestionBeginAnswerWidget::setSubmittedCount(int k)
{
    m_submitLabel->setText(QString::number(k));
    m_noAnswerLabel->setText(QString::number(qMax(m_classSize - k, 0)));
}

int QuestionBeginAnswerWidget::submittedCount() const
{
    return m_submitLabel->text().toInt();
}

// The count of ticks is the elapsed time, so it is only as exact as the timer's one-second
// interval.
void QuestionBeginAnswerWidget::tick()
{
    ++m_seconds;
    m_timeLabel->setText(QuizCalls::elapsedText(m_seconds));
}

void QuestionBeginAnswerWidget::on_endBtn_clicked()
{
    m_timer->stop();
    // The flag must be set before close(), because closeEvent runs inside that call and reads it
    // to choose endAnswer.
    m_ended = true;
    close();
}

// The signal is emitted while m_seconds still holds the elapsed time; the reset follows, so a
// reused window starts again at 00:00 and an earlier "结束答题" cannot colour the next close.
void QuestionBeginAnswerWidget::closeEvent(QCloseEvent *event)
{
    if (m_ended)
        emit endAnswer();
    else
        emit closeAnswer();
    m_seconds = 0;
    m_ended = false;
    m_timeLabel->setText(QStringLiteral("00:00"));
    event->accept();
}



