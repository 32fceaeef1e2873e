/*
 * Hands an image path to the widget's style sheet, which draws it, and can fix the widget to the
 * image's size.
 */
#include "zuimagelabel.h"

#include <QImage>

ZuImageLabel::ZuImageLabel(const QString &path, bool adoptSize, QWidget *parent)
    : ZuBaseStyleWidget(parent)
    , m_imagePath(path)
{
    if (!path.isEmpty())
        setImagePath(path, adoptSize);
}

ZuImageLabel::ZuImageLabel(QWidget *parent)
    : ZuBaseStyleWidget(parent)
{
}

ZuImageLabel::~ZuImageLabel() = default;

void ZuImageLabel::setImagePath(const QString &path, bool adoptSize)
{
    m_imagePath = path;
    if (adoptSize)
        setFixedSize(QImage(path).size());
    // The leading dot limits the rule to this exact class; objects of a subclass do not match.
    setStyleSheet(QStringLiteral(".ZuImageLabel{background:transparent;image: url('%1')}").arg(path));
}

void ZuImageLabel::showEvent(QShowEvent *) { }
