/*
 * Builds the multipart form for uploading one picture, read from disk as it is sent; the caller
 * owns the result, which is nullptr if the file cannot be opened.
 */
#include "zupictureupload.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkRequest>

QHttpMultiPart *pictureUploadForm(const QString &path)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Owned by the form, because setBodyDevice takes no ownership and the file must outlive the
    // upload.
    auto *file = new QFile(path, form);
    if (!file->open(QIODevice::ReadOnly)) {
        delete form;
        return nullptr;
    }
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"files\"; filename=\"%1\"").arg(QFileInfo(path).fileName()));
    part.setBodyDevice(file);
    form->append(part);
    return form;
}
