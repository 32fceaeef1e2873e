#pragma once
// A PDF window over a content area of its own, as the documents plug-in opens one for the teacher.

#include "zupdfreader.h"

#include <QFileInfo>
#include <QUuid>
#include <QWidget>

namespace pdftest {

struct PdfWindow
{
    explicit PdfWindow(const QString &pdf, const QSize &area = QSize(1500, 900),
        const QString &uuid = QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        content.resize(area);
        reader = new ZuPdfReader(&content);
        reader->setRole(1);
        reader->setAuthorize(true);
        reader->setUuid(uuid);
        if (!pdf.isEmpty())
            reader->setFileInfo(pdf, QFileInfo(pdf).fileName(), QString());
    }
    void show()
    {
        content.show();
        reader->show();
    }

    QWidget content;
    ZuPdfReader *reader = nullptr; // owned by content
};

} // namespace pdftest
