/*
 * Pairs an image button, which holds the checked state, with a label whose mouse events the owner
 * watches through an event filter. buildLabelled() creates both and the layout for either class; a
 * release on the label then toggles the image button in eventFilter(). The radio variant merges
 * the image button's own signals and the label's mouse events into one pair of signals, while the
 * check variant leaves its users to connect to imageButton().
 */
#include "zucheckbutton.h"

#include "zuimagebutton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The set-up both buttons share; only the label's colour differs.
void buildLabelled(
    QWidget *owner, const QString &labelColour, ZuImageButton *&image, QLabel *&label, QHBoxLayout *&layout)
{
    image = new ZuImageButton(QString());
    label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the owner's eventFilter() override has to recognise the
    // click from the mouse events.
    label->installEventFilter(owner);
    label->setStyleSheet(QStringLiteral("font-size: 16px;color: %1;").arg(labelColour));
    layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    // Created without a parent, both widgets become children of owner through its layout, and
    // owner then deletes them.
    layout->addWidget(image);
    layout->addWidget(label);
}

QString textStyle(int pixelSize, const QColor &color)
{
    return QStringLiteral("font-size: %1px;color: %2;").arg(pixelSize).arg(color.name(QColor::HexArgb));
}

} // namespace

ZuCheckButton::ZuCheckButton(QWidget *parent)
    : QWidget(parent)
{
    buildLabelled(this, QStringLiteral("#666666"), m_image, m_label, m_layout);
}

ZuCheckButton::~ZuCheckButton() = default;

void ZuCheckButton::setImagePath(const QString &path) { m_image->setImagePath(path, QStringLiteral("svg")); }
void ZuCheckButton::setButtonName(const QString &name) { m_label->setText(name); }
void ZuCheckButton::setSpacing(int spacing) { m_layout->setSpacing(spacing); }
void ZuCheckButton::setTextStyle(int pixelSize, const QColor &color)
{
    // Replaces the whole sheet set at construction, so size and colour are both given anew.
    m_label->setStyleSheet(textStyle(pixelSize, color));
}
ZuImageButton *ZuCheckButton::imageButton() { return m_image; }

bool ZuCheckButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease)
        m_image->toggle();
    return QWidget::eventFilter(watched, event);
}

ZuRadioButton::ZuRadioButton(QWidget *parent)
    : QWidget(parent)
{
    buildLabelled(this, QStringLiteral("#FFFFFF"), m_image, m_label, m_layout);
    connect(m_image, &QPushButton::clicked, this, &ZuRadioButton::sigButtonClicked);
    connect(m_image, &QPushButton::pressed, this, &ZuRadioButton::sigButtonPressed);
}

ZuRadioButton::~ZuRadioButton() = default;

void ZuRadioButton::setImagePath(const QString &path) { m_image->setImagePath(path, QStringLiteral("svg")); }
void ZuRadioButton::setButtonName(const QString &name) { m_label->setText(name); }
void ZuRadioButton::setSpacing(int spacing) { m_layout->setSpacing(spacing); }
void ZuRadioButton::setTextStyle(int pixelSize, const QColor &color)
{
    m_label->setStyleSheet(textStyle(pixelSize, color));
}
ZuImageButton *ZuRadioButton::imageButton() { return m_image; }

bool ZuRadioButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label) {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_image->toggle();
            // toggle() emits no clicked signal, so this does not double the connection made in the
            // constructor; sent after the toggle, it lets slots see the new state.
            emit sigButtonClicked();
        } else if (event->type() == QEvent::MouseButtonPress) {
            emit sigButtonPressed();
        }
    }
    return QWidget::eventFilter(watched, event);
}
