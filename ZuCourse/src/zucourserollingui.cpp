/*
 * Lays out two number wheels over a Cancel and a Confirm button and turns every way of closing
 * into signals. The buttons call close themselves, and closeEvent emits signalCancel, so that
 * signal is sent before whatever the button adds. The wheels hold the chosen time; nothing is read
 * from them until Confirm.
 */
#include "zucourserollingui.h"

#include "rollingui.h"
#include "zubordershadow.h"
#include "zucoursebutton.h"
#include "zuretranslate.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Fills the wheel with 0 to count - 1: for 24 the values run from 0 to 23, and each equals its
// index.
RollingUI *makeColumn(int count, int width, QWidget *parent)
{
    auto *column = new RollingUI(5, QString(), Qt::Vertical, parent);
    column->setEnabelWheelEvent(true);
    column->setFixedSize(width, 154);
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << i;
    column->setValueRange(values); // the middle: 12 and 30
    return column;
}

} // namespace

ZuCourseRollingUI::ZuCourseRollingUI(QWidget *parent)
    : QWidget(parent)
{
    // Qt closes a popup window by itself on a click outside it, and that too passes through
    // closeEvent.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("ZuCourseRollingUI"));
    setFixedSize(121, 190);
    hide();
    auto *shadow = new ZuBorderShadow(this);
    shadow->setRoundRadius(4);
    shadow->bind(this);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("widgetContainer"));
    container->setFixedSize(width() - 10, height() - 10);
    container->setAttribute(Qt::WA_StyledBackground);
    container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background:#19325C;border-radius:6px;border:none;}"));
    outer->addWidget(container);

    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *wheels = new QHBoxLayout;
    wheels->setContentsMargins(0, 0, 0, 0);
    wheels->setSpacing(0);
    m_hour = makeColumn(24, width() / 2, container);
    m_minute = makeColumn(60, width() / 2, container);
    wheels->addWidget(m_hour);
    wheels->addWidget(m_minute);
    column->addLayout(wheels);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 5, 0, 5);
    buttons->setSpacing(0);
    m_cancel = new ZuCourseButton(container, ZuCourseButton::Small);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    m_cancel->setFixedSize(48, 23);
    // QT_TRANSLATE_NOOP only marks the text for translation; the binding gets the source text and
    // its context.
    ZuRetranslate::text(m_cancel, "ZuCourseRollingUI", QT_TRANSLATE_NOOP("ZuCourseRollingUI", "Cancel"));
    m_submit = new ZuCourseButton(container, ZuCourseButton::Small);
    m_submit->setObjectName(QStringLiteral("pbSubmit"));
    m_submit->setFixedSize(48, 23);
    ZuRetranslate::text(m_submit, "ZuCourseRollingUI", QT_TRANSLATE_NOOP("ZuCourseRollingUI", "Confirm"));
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addSpacing(6);
    buttons->addWidget(m_submit);
    buttons->addStretch();
    column->addLayout(buttons);

    // For 9:30 the receiver gets signalCancel from inside close, then signalSubmit(9, 30). It must
    // therefore not throw away on signalCancel what it needs to apply the time.
    connect(m_submit, &ZuCourseButton::signalClicked, this, [this] {
        close();
        emit signalSubmit(m_hour->getCurrentValue(), m_minute->getCurrentValue());
    });
    // Emits signalCancel a second time, after the one from closeEvent.
    connect(m_cancel, &ZuCourseButton::signalClicked, this, [this] {
        close();
        emit signalCancel();
    });
}

ZuCourseRollingUI::~ZuCourseRollingUI() = default;

void ZuCourseRollingUI::setHour(int index)
{
    if (m_hour)
        m_hour->setCurrentValue(index);
}

void ZuCourseRollingUI::setMinute(int index)
{
    if (m_minute)
        m_minute->setCurrentValue(index);
}

// Runs before Qt hides the window, so receivers of signalCancel still find the picker visible.
void ZuCourseRollingUI::closeEvent(QCloseEvent *event)
{
    emit signalCancel();
    QWidget::closeEvent(event);
}
