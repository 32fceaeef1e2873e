// Board items from outside: the SVG path text of the value converters, and the XML of a saved board page
// whose items (strokes groups, pictures, SVG items) import themselves onto a page. The first byte
// chooses: bit 0 clear, the rest is path text ("M 1 2 A ..."); set, the rest is an XML document whose
// root's child elements "strokesGroup", "pixItem" and "svgItem" are imported from an empty folder.
#include "boardfuzz.h"

#include "zugraphicspixmapitem.h"
#include "zugraphicssvgitem.h"

#include <zugraphicsscene.h>
#include <zugraphicsstrokesgroup.h>
#include <zuqtconvert.h>

#include <QDomDocument>
#include <QPainterPath>
#include <QTemporaryDir>

namespace {

void readPath(const std::string &text)
{
    const QPainterPath path = ZuQtConvert::stringToPainterPath(QString::fromUtf8(text.data(), int(text.size())));
    (void)path.controlPointRect();
    (void)ZuQtConvert::painterPathToString(path);
}

QGraphicsItem *importOne(QDomDocument *document, QDomElement *element, const QString &folder)
{
    const QString tag = element->tagName();
    if (tag == QLatin1String("strokesGroup")) {
        auto *group = new ZuGraphicsStrokesGroup(Qt::white, 0, nullptr);
        group->importItemXml(document, element, folder);
        return group;
    }
    if (tag == QLatin1String("pixItem")) {
        auto *picture = new ZuGraphicsPixmapItem(nullptr, 4096);
        picture->importItemXml(document, element, folder);
        return picture;
    }
    if (tag == QLatin1String("svgItem")) {
        auto *svg = new ZuGraphicsSvgItem(nullptr, ZuGraphicsSvgItem::kDefaultFlags);
        svg->importItemXml(document, element, folder);
        return svg;
    }
    return nullptr;
}

void importItems(const std::string &xml)
{
    static QTemporaryDir folder; // stays empty: a named file is never there
    QDomDocument document;
    if (!document.setContent(QByteArray::fromStdString(xml)))
        return;
    ZuGraphicsScene page;
    QDomElement root = document.documentElement();
    int count = 0;
    for (QDomNode node = root.firstChild(); !node.isNull() && count < 64; node = node.nextSibling(), ++count) {
        QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        if (QGraphicsItem *item = importOne(&document, &element, folder.path())) {
            page.addItem(item);
            (void)item->sceneBoundingRect();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return boardfuzz::runInput(data, size, [](uint8_t choice, const std::string &rest) {
        if (choice & 1)
            importItems(rest);
        else
            readPath(rest);
    });
}
