/*
 * Builds the child widgets of a video tile and handles clicks on its buttons. The free functions
 * create the border, info bar and button row, fill them from a user record, and pass a converted
 * frame to the renderer. ZuVideoTileUser keeps the tile's own copy of the user. A click on the
 * camera or microphone goes through buttonClicked, which either signals a change of the own device
 * or flips the mute flag in that copy, redraws through updateUser and sends the new state through
 * the stage control.
 */
#include "zuvideotileparts.h"

#include "zuvideostagecontrol.h"

#include "usersession.h"
#include "zuborderbutton.h"
#include "zuframeconverter.h"
#include "zutilenamelabel.h"
#include "zuimagebutton.h"
#include "zuwidgetrenderer.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMutexLocker>

namespace ZuVideoTile {

// The new layout comes back through box, which must not be null. It has no parent yet, so the
// caller has to install it; the button itself already belongs to the tile.
ZuBorderButton *newBorderButton(QWidget *tile, QVBoxLayout **box)
{
    auto *button = new ZuBorderButton(tile);
    button->setCheckable(true);
    button->setBorder(QColor(QStringLiteral("#3A6476")), 1);
    button->updateStyle();
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    *box = new QVBoxLayout;
    (*box)->setContentsMargins(0, 0, 0, 0);
    (*box)->setSpacing(0);
    (*box)->addWidget(button);
    return button;
}

QWidget *newBorderFrame(QWidget *tile, const char *styleSheet)
{
    auto *frame = new QWidget(tile);
    frame->setObjectName(QStringLiteral("WidgetBorder"));
    frame->setAttribute(Qt::WA_StyledBackground);
    // The frame can lie over the tile's buttons, and without this attribute it would take the
    // clicks meant for them.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setStyleSheet(QLatin1String(styleSheet));
    return frame;
}

QWidget *newInfoBar(QWidget *tile, int height)
{
    auto *bar = new QWidget(tile);
    bar->setObjectName(QStringLiteral("widgetUserInfo"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(height);
    // The selector names the object, so the gradient does not spread to child widgets. Qt reads
    // #A8000000 as alpha first: black at 168 of 255, about two thirds opaque, fading to fully
    // transparent at the bottom.
    bar->setStyleSheet(QStringLiteral("QWidget#widgetUserInfo{background: qlineargradient(x1: 0, y1: 0, x2: 0, "
                                      "y2: 1, stop:0 #A8000000, stop:1.0 rgba(0, 0, 0, 0));}"));
    return bar;
}

QBoxLayout *newButtonBox(ZuImageButton *camera, ZuImageButton *microphone)
{
    auto *box = new QBoxLayout(QBoxLayout::LeftToRight);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(9);
    box->addWidget(camera);
    box->addWidget(microphone);
    return box;
}

// Returns the camera state it has drawn, so the caller need not work it out from the flags again.
Camera showUser(const Sdk::User &user, ZuTileNameLabel *name, QWidget *badge, ZuImageButton *camera, ZuImageButton *microphone)
{
    UserSession *session = UserSession::getInstance();
    name->setName(user.userName());
    // The master can operate everybody's buttons, any other user just their own.
    const bool mayUse = session->isMaster() || user == session->self();
    camera->setEnabled(mayUse);
    microphone->setEnabled(mayUse);
    badge->setVisible(user.role == 1);
    // Muted wins over open: a user with both videoMuted and videoOn set is shown as Muted. The
    // microphone icon below follows the same order.
    const Camera shown = user.videoMuted ? Camera::Muted : user.videoOn ? Camera::Open : Camera::Closed;
    const QString cameraIcon = shown == Camera::Muted ? QStringLiteral(":/images/videoMute")
        : shown == Camera::Open                       ? QStringLiteral(":/images/videoOpen")
                                                      : QStringLiteral(":/images/videoClose");
    camera->setImagePath(cameraIcon, QStringLiteral("svg"));
    const QString micIcon = user.audioMuted ? QStringLiteral(":/images/micMute")
        : user.audioOn                      ? QStringLiteral(":/images/micOpen")
                                            : QStringLiteral(":/images/micClose");
    microphone->setImagePath(micIcon, QStringLiteral("svg"));
    return shown;
}

// The flag comes in by reference so that it is read after the lock is taken, not when the call is
// made. A closing tile gets no image.
void showConverted(QMutex *lock, const bool &closing, const ZuFrameConverter *converter, ZuWidgetRenderer *renderer)
{
    {
        QMutexLocker locker(lock);
        if (closing)
            return;
    }
    renderer->setImage(converter->image());
    renderer->update();
}

} // namespace ZuVideoTile

ZuVideoTileUser::~ZuVideoTileUser() = default;

void ZuVideoTileUser::setUser(const Sdk::User &user)
{
    m_user = user;
    updateUser(m_user);
}

// The tile is the context object, so the connections end with it. The lambdas capture this object,
// which must therefore live as long as the tile can emit clicks. stageControl() is asked at each
// click, not once here.
void ZuVideoTileUser::connectButtons(
    QObject *tile, ZuBorderButton *border, ZuImageButton *camera, ZuImageButton *microphone)
{
    QObject::connect(border, &QPushButton::toggled, tile, [this](bool checked) { onToggled(checked); });
    QObject::connect(camera, &QPushButton::clicked, tile, [this] { buttonClicked(stageControl(), Button::Camera); });
    QObject::connect(
        microphone, &QPushButton::clicked, tile, [this] { buttonClicked(stageControl(), Button::Microphone); });
}

void ZuVideoTileUser::buttonClicked(ZuVideoStageControl *control, Button button)
{
    const bool camera = button == Button::Camera;
    // For the own user only a signal goes out and m_user stays as it is; the buttons change when a
    // new record arrives through setUser.
    if (m_user == UserSession::getInstance()->self()) {
        if (camera)
            emit control->openVideo();
        else
            emit control->openAudio();
        return;
    }
    // A reference, so that the flip lands in m_user and updateUser draws it at once. For example,
    // audioMuted false becomes true, the muted icon appears, and sendAudio gets true.
    bool &muted = camera ? m_user.videoMuted : m_user.audioMuted;
    muted = !muted;
    updateUser(m_user);
    if (camera)
        control->sendVideo(m_user.userId(), muted);
    else
        control->sendAudio(m_user.userId(), muted);
}
