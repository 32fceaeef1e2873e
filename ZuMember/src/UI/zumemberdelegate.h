#pragma once
// Paints a member row (round head picture, name, up to six 40 x 40 icons) and turns clicks on the
// icons into requests: the teacher's on other members' rows, everybody's on the own microphone and
// camera. GUI thread.

#include "sdkuser.h"

#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QStyledItemDelegate>

class ZuMemberDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Area { AreaAuth = 0, AreaCamera = 1, AreaMic = 2, AreaStage = 3, AreaHand = 4, AreaKick = 5 };

    explicit ZuMemberDelegate(QObject *parent = nullptr);
    ~ZuMemberDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    void onDealClicked(int area, const Sdk::User &user);

    // The icon rectangle of an area in row rectangle r: s = 134 in a meeting room, 0 otherwise.
    static QRect areaRect(int area, const QRect &r, int shift);
    static int roomShift(); // from the room kind
    // The icon file of an area for a member as this client sees it.
    static QString iconFile(int area, const Sdk::User &user, bool master, bool selfRow);
    // The name as painted: whole where it fits its room (at most 200 px, and never under the row's first icon),
    // else elided.
    static constexpr int kNameWidth = 200;
    static QString shownName(const QString &name, const QFont &font, int width = kNameWidth);
    // The name's rectangle in row rectangle r: from beside the head picture to a gap before the first icon
    // the room shows (roomType as ZuMainController gives it).
    static QRect nameRect(const QRect &r, int roomType);

signals:
    void openVideo();
    void openAudio();
    void disableVideo(const Sdk::User &user);
    void disableAudio(const Sdk::User &user);
    void authorizeUser(const Sdk::User &user);
    void stageUser(const Sdk::User &user);
    void kickUser(const Sdk::User &user);

private:
    struct HeadFile
    {
        QString path; // the cached picture's file
        QString cacheKey; // its ringed head in the pixmap cache
        int side = 0;
        qreal deviceRatio = 1.0;
    };
    const HeadFile &headFile(const QString &address, int side, qreal deviceRatio) const;
    const QPixmap &icon(const QString &file) const;

    // Per paint a digest and two key texts a row would add up: worked out once per address.
    mutable QHash<QString, HeadFile> m_headFiles;
    mutable QHash<QString, QPixmap> m_icons; // SVG file -> rendered icon

};
