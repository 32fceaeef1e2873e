/*
 * Asks whether a course whose time is up should go on, and for how long. Rejecting the dialog
 * means continue and accepting it means end, so the caller reads checkedMinutes only after a
 * rejection. A countdown starts in the constructor and accepts by itself when it runs out: with no
 * answer, the course ends.
 */
#include "zucourseenddialog.h"

#include "roomtimings.h"
#include "zubordershadow.h"
#include "zucheckbutton.h"
#include "zuimagebutton.h"
#include "zuretranslate.h"
#include "zutextbutton.h"
#include "zuuihelper.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ZuCourseEndDialog::ZuCourseEndDialog(QWidget *parent)
    : ZuBaseStyleWidget(parent)
    , m_countdown(RoomTimings::current().endCount)
{
    ZuUIHelper::keepCentredOn(this);
    setFixedSize(448, 282);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::WindowStaysOnTopHint);
    QWidget *inner = ZuBorderShadow::framedPanel(this, QStringLiteral("#2E3249"), 6);

    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    m_closeButton = new ZuImageButton(QStringLiteral(":/ZuUIFramework/btn_close"), inner);
    layout->addWidget(m_closeButton, 0, Qt::AlignRight);
    layout->addSpacing(30);
    m_message
        = ZuRetranslate::text(new QLabel(inner), "ZuCourseEndDialog", "End of the meeting time, whether to continue?");
    m_message->setStyleSheet(QStringLiteral("font-size: 18px;color: #FFFFFF;font-weight: 400;"));
    // Centred, and wrapped where a translation is wider than the dialog.
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    layout->addSpacing(22);

    auto *durationRow = new QHBoxLayout;
    durationRow->setContentsMargins(0, 0, 0, 0);
    durationRow->setSpacing(30);
    durationRow->addStretch();
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    const QList<QPair<int, const char *>> durations { { 5, QT_TR_NOOP("5min") }, { 10, QT_TR_NOOP("10min") },
        { 15, QT_TR_NOOP("15min") } };
    for (const auto &duration : durations) {
        auto *radio = new ZuRadioButton(inner);
        radio->setTextStyle(16, QColor(QStringLiteral("#FFFFFF")));
        radio->setImagePath(QStringLiteral(":/ZuUIFramework/btn_radio"));
        // The lambda copies the pointer to the literal, because the list that duration refers to
        // is gone once the constructor returns, while the callback may run later.
        ZuRetranslate::bind(radio, [radio, source = duration.second] { radio->setButtonName(tr(source)); });
        radio->imageButton()->setCheckable(true);
        // The button id is the number of minutes itself, which lets checkedMinutes return the
        // checked id without a lookup.
        m_group->addButton(radio->imageButton(), duration.first);
        durationRow->addWidget(radio);
    }
    // One choice must be checked from the start: checkedId would otherwise be -1. The exclusive
    // group then keeps exactly one checked, as a click on the checked button does not clear it.
    m_group->button(5)->setChecked(true);
    durationRow->addStretch();
    layout->addLayout(durationRow);
    layout->addSpacing(36);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(24);
    buttonRow->addStretch();
    m_continueButton = new ZuTextButton(inner);
    m_endedButton = new ZuTextButton(inner);
    for (ZuTextButton *button : { m_continueButton, m_endedButton }) {
        button->setFixedSize(138, 46);
        button->setBorderRadius(6);
        button->setBorderWidth(1);
        button->setFontSize(16);
        button->updateStyle();
        buttonRow->addWidget(button);
    }
    ZuRetranslate::text(m_continueButton, "ZuCourseEndDialog", "Continue");
    // Reads m_countdown when it runs, so a text set again halfway through the countdown shows the
    // seconds left at that moment, in the same format as countdownStep.
    ZuRetranslate::bind(m_endedButton, [this] { m_endedButton->setText(tr("Ended(%1s)").arg(m_countdown)); });
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    layout->addStretch();

    // Closing the dialog counts as Continue, so it also extends the course by the checked minutes.
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_continueButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_endedButton, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_group, &QButtonGroup::idToggled, this,
        &ZuCourseEndDialog::onButtonToggled);
    connect(&m_countdownTimer, &QTimer::timeout, this, &ZuCourseEndDialog::countdownStep);
    m_countdownTimer.start(RoomTimings::current().tickMs);
}

ZuCourseEndDialog::~ZuCourseEndDialog() = default;

// Gives 5, 10 or 15. The value lives in the button group, so it must be read before the dialog is
// deleted.
int ZuCourseEndDialog::checkedMinutes() const
{
    return m_group->checkedId();
}

void ZuCourseEndDialog::onButtonToggled(int id, bool checked)
{
    if (checked)
        m_group->button(id);
}

// Zero is shown for one full tick before the dialog accepts. From 120, the 120th tick shows 0 and
// the 121st accepts, about 121 seconds after construction at the default tick of 1000 ms.
void ZuCourseEndDialog::countdownStep()
{
    if (m_countdown > 0) {
        --m_countdown;
        m_endedButton->setText(tr("Ended(%1s)").arg(m_countdown));
    } else {
        // The timer repeats, so without this stop it could call accept again while the finished
        // dialog still exists.
        m_countdownTimer.stop();
        accept();
    }
}
