/*
 * Builds the pop-up's one check box and relays its changes: each toggle emits sigShareSound and
 * then recolours the pill. A change made through setChecked is announced like a user's click,
 * while setting the state the box already has emits nothing.
 */
#include "zumenupopwidget.h"

#include "zucheckbutton.h"
#include "zuimagebutton.h"

#include <QVBoxLayout>

namespace {
// The leading dot limits the rule to this exact class, so child widgets do not take on the pill's
// look. The radius of 23 is half the fixed height of 46, which makes the ends round.
const QString kDark = QStringLiteral(".ZuMenuPopWidget{background-color:#2E3249;border-radius:23px;border:1px solid #2E3249}");
const QString kBlue = QStringLiteral(".ZuMenuPopWidget{background-color:#2C7DFB;border-radius:23px;border:1px solid #2C7DFB}");
} // namespace

ZuMenuPopWidget::ZuMenuPopWidget(QWidget *parent)
    : ZuPopupWidget(parent)
{
    setFixedSize(260, 46);
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Without it the corners outside the rounded border would be painted.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(kDark);
    m_checkButton = new ZuCheckButton(this);
    m_checkButton->setImagePath(QStringLiteral(":/images/select"));
    m_checkButton->setButtonName(tr("Share computer sound at the same time"));
    m_checkButton->setSpacing(5);
    m_checkButton->setTextStyle(16, QColor(QStringLiteral("#FFFFFF")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(m_checkButton);
    // Checked before the connection: nothing is announced at construction.
    m_checkButton->imageButton()->setCheckable(true);
    m_checkButton->imageButton()->setChecked(true);
    connect(m_checkButton->imageButton(), &QAbstractButton::toggled, this, [this](bool on) {
        emit sigShareSound(on);
        setStyleSheet(on ? kBlue : kDark);
    });
}

ZuMenuPopWidget::~ZuMenuPopWidget() = default;

void ZuMenuPopWidget::setChecked(bool checked) { m_checkButton->imageButton()->setChecked(checked); }
