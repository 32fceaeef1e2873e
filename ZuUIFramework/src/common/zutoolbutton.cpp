/*
 * Maps the state of a push button to one of four stored image paths. setImagePath works the paths
 * out once; after that the toggled, pressed and released handlers, setButtonEnable and updateImage
 * only pick one and pass it to showImage. Colours and corner radii take another route: their
 * setters just store values, and updateStyle builds the style sheet from all of them together.
 */
#include "zutoolbutton.h"

#include "zubuttonstyle_p.h"
#include "zuimagelabel.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

ZuToolButton::ZuToolButton(QWidget *parent)
    : QPushButton(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 20, 0, 0);
    m_layout->setSpacing(8);
    m_image = new ZuImageLabel(this);
    m_layout->addWidget(m_image, 0, Qt::AlignHCenter);
    m_name = new QLabel(this);
    // A name that contains markup is shown as typed.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("font-size: 14px;color: #DC3431;"));
    m_name->hide();
    m_layout->addWidget(m_name, 0, Qt::AlignHCenter);
    m_layout->addStretch();
    setCursor(Qt::PointingHandCursor);

    connect(this, &QPushButton::toggled, this,
        [this](bool checked) { showImage(checked ? m_checkedImage : m_normalImage); });
    // Press and release change the image only on a button that cannot be checked. On a checkable
    // one, release would otherwise put the normal image over the checked one that toggled chose.
    connect(this, &QPushButton::pressed, this, [this] {
        if (!isCheckable())
            showImage(m_pressedImage);
    });
    connect(this, &QPushButton::released, this, [this] {
        if (!isCheckable())
            showImage(m_normalImage);
    });
}

ZuToolButton::~ZuToolButton() = default;

void ZuToolButton::setBorderRadius(int topLeft, int topRight, int bottomLeft, int bottomRight)
{
    m_topLeft = topLeft;
    m_topRight = topRight;
    m_bottomLeft = bottomLeft;
    m_bottomRight = bottomRight;
}

void ZuToolButton::updateStyle()
{
    setStyleSheet(
        zuButtonStyleSheet(m_backgroundColor, m_checkedColor, m_topLeft, m_topRight, m_bottomLeft, m_bottomRight));
}

void ZuToolButton::setImagePath(const QString &path)
{
    m_imagePath = path;
    const QString x = m_extension.isEmpty() ? QString() : QStringLiteral(".") + m_extension;
    showImage(QStringLiteral("%1.%2").arg(path, m_extension));
    // The order below matters, as each fallback must already be resolved. With only pen.svg and
    // pen_press.svg present, the checked look becomes pen_press.svg and the disabled look pen.svg.
    auto state = [&](const char *word, const QString &fallback) {
        const QString candidate = QStringLiteral("%1_%2").arg(path, QLatin1String(word)) + x;
        return QFileInfo::exists(candidate) ? candidate : fallback;
    };
    m_normalImage = path + x;
    m_pressedImage = state("press", m_normalImage);
    m_checkedImage = state("check", m_pressedImage);
    m_disabledImage = state("disable", m_normalImage);
}

void ZuToolButton::setButtonEnable(bool enable)
{
    setEnabled(enable);
    showImage(enable ? m_normalImage : m_disabledImage);
}

// Changes the picture only: the checked state stays as it is, and the next toggle picks the image
// again.
void ZuToolButton::updateImage(bool checkedLook) { showImage(checkedLook ? m_checkedImage : m_normalImage); }
void ZuToolButton::setButtonName(const QString &name) { m_name->setText(name); }
void ZuToolButton::setNameVisible(bool visible) { m_name->setVisible(visible); }

// Replaces the label's whole sheet, hence the repeated font size. HexArgb keeps the alpha of the
// colour.
void ZuToolButton::setTextColor(const QColor &color)
{
    m_name->setStyleSheet(QStringLiteral("font-size: 14px;color: %1;").arg(color.name(QColor::HexArgb)));
}

void ZuToolButton::setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
void ZuToolButton::setCheckedColor(const QColor &color) { m_checkedColor = color; }

void ZuToolButton::showImage(const QString &path) { m_image->setImagePath(path, true); }
