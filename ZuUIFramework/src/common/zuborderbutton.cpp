/*
 * Composes one style sheet from the stored border colours, widths and image path, with a rule for
 * each of seven button states.
 */
#include "zuborderbutton.h"

#include <QImage>

ZuBorderButton::ZuBorderButton(QWidget *parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

ZuBorderButton::~ZuBorderButton() = default;

void ZuBorderButton::setBorder(const QColor &color, int width)
{
    m_borderColor = color;
    m_borderWidth = width;
}

void ZuBorderButton::setHoverBorder(const QColor &color, int width)
{
    m_hoverBorderColor = color;
    m_hoverBorderWidth = width;
}

void ZuBorderButton::setImagePath(const QString &path) { m_imagePath = path; }

void ZuBorderButton::updateStyle()
{
    static const char *const kSelectors[] = { "QPushButton", "QPushButton:hover", "QPushButton:pressed",
        "QPushButton:!enabled", "QPushButton:checked", "QPushButton:checked:hover", "QPushButton:checked:!enabled" };
    // Normal, disabled and checked-disabled keep the plain border; the others show the hover border.
    static const bool kHoverBorder[] = { false, true, true, false, true, true, false };
    // HexArgb keeps the alpha, without which the transparent default border would turn black.
    const QString plainBorder
        = QStringLiteral("%1px solid %2").arg(m_borderWidth).arg(m_borderColor.name(QColor::HexArgb));
    const QString hoverBorder
        = QStringLiteral("%1px solid %2").arg(m_hoverBorderWidth).arg(m_hoverBorderColor.name(QColor::HexArgb));
    QString image;
    if (!m_imagePath.isEmpty()) {
        const QImage picture(m_imagePath);
        // The plain border counts on both sides: a 64 x 32 image with border 1 gives 66 x 34. An
        // image that fails to load measures 0 x 0, which leaves only the borders.
        setFixedSize(picture.width() + 2 * m_borderWidth, picture.height() + 2 * m_borderWidth);
        image = QStringLiteral("image: url(\"%1\");").arg(m_imagePath);
    }
    QString sheet;
    // The two arrays run in parallel, so a new state needs an entry in both and a higher bound
    // here.
    for (int i = 0; i < 7; ++i) {
        sheet += QLatin1String(kSelectors[i])
            + QStringLiteral("{background:transparent;border: %1;border-radius:0px;%2background-repeat: repeat;}")
                  .arg(kHoverBorder[i] ? hoverBorder : plainBorder, image);
    }
    setStyleSheet(sheet);
}
