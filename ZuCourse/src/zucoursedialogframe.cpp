/*
 * Dresses a bare QDialog in one call: window helper and shadow, then flags, title and size, and
 * last a layout whose one child, the container, is returned for the caller to fill.
 */
#include "zucoursedialogframe.h"

#include "ncframelesshelper.h"
#include "zubordershadow.h"

#include "zuretranslate.h"

#include <QCoreApplication>

#include <QDialog>
#include <QHBoxLayout>

namespace ZuCourseDialogFrame {

Frame build(QDialog *dialog, const char *context, const char *title, const QSize &size)
{
    auto *helper = new NcFramelessHelper(dialog);
    helper->setWidgetMovable(true);
    helper->setWidgetResizable(false);
    helper->activateOn(dialog);
    auto *shadow = new ZuBorderShadow(dialog);
    shadow->setRoundRadius(6);
    shadow->bind(dialog);

    dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    // context and title are captured as bare pointers, so they must outlive the binding, as string
    // literals do.
    ZuRetranslate::bind(
        dialog, [dialog, context, title] { dialog->setWindowTitle(QCoreApplication::translate(context, title)); });
    dialog->setObjectName(QLatin1String(context));
    dialog->setFixedSize(size);

    auto *outer = new QHBoxLayout(dialog);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    auto *container = new QWidget(dialog);
    container->setObjectName(QStringLiteral("widgetContainer"));
    container->setAutoFillBackground(true);
    container->setAttribute(Qt::WA_StyledBackground);
    // The selector names the container, so widgets placed inside it do not inherit the background;
    // it must match the object name set above.
    container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background:#0D1E3B;border-radius: 6px;}"));
    outer->addWidget(container);
    return { helper, container };
}

} // namespace ZuCourseDialogFrame
