#pragma once
// What the settings pages' tests share: choosing a combo box row with the mouse in its popup, the hall
// tips shown so far, the raw lines of setting.ini, and the screenshot folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace settingpages {

// Opens the box's popup and presses the row's item, as a user picks a device (a ZuCourseComboBoxListItem;
// a template so that tests without the plug-in's objects can include this header).
template <class Box>
bool pickRow(Box *box, int row)
{
    box->showPopup();
    QListWidget *list = box->popupList();
    QListWidgetItem *item = list->item(row);
    if (!item)
        return false;
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    box->hidePopup();
    return true;
}

// The hall's tips, floating or a child of the widget they were shown over.
inline QList<QWidget *> tips()
{
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("CFloatTipsWidget"))
            found << widget;
    }
    return found;
}

inline QString tipText(QWidget *tip)
{
    const auto labels = tip->findChildren<QLabel *>();
    return labels.isEmpty() ? QString() : labels.first()->text();
}

inline QStringList tipTexts()
{
    QStringList texts;
    for (QWidget *tip : tips())
        texts << tipText(tip);
    return texts;
}

// How long a tip stays: it holds for half the time, then fades out over the other half.
inline int tipDurationMs(QWidget *tip)
{
    const auto timers = tip->findChildren<QTimer *>();
    return timers.isEmpty() ? -1 : 2 * timers.first()->interval();
}

// The file's lines as they are stored, e.g. "microphone=@ByteArray(...)".
inline QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QString artefact(const QString &name)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    return QStringLiteral(ZU_TEST_ARTEFACTS "/") + name;
}

// The first shown label whose text does not fit its width ("name: text"), empty when all fit.
inline QString cutLabel(QWidget *page)
{
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty()
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            return label->objectName() + QStringLiteral(": ") + label->text();
    }
    return QString();
}

// The page as its settings window shows it: over the window's panel colour (the pages are transparent).
inline QImage shot(QWidget *page)
{
    QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(QStringLiteral("#0D1E3B")));
    page->render(&image);
    return image;
}

} // namespace settingpages
