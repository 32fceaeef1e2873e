#pragma once

// The parts the classroom tile and the meeting tile build alike, and what they both do with a user's
// record and with the camera and microphone buttons. GUI thread.

#include "sdkuser.h"

class QBoxLayout;
class QLabel;
class QMutex;
class QObject;
class QVBoxLayout;
class QWidget;
class ZuBorderButton;
class ZuImageButton;
class ZuFrameConverter;
class ZuVideoStageControl;
class ZuTileNameLabel;
class ZuWidgetRenderer;

namespace ZuVideoTile {

// Style sheets of both tiles: the frame of a selected and of an unselected tile, and the name label.
constexpr char kBorderSelected[] = "QWidget#WidgetBorder{border: 1px solid #DE6F6F}";
constexpr char kBorderUnselected[] = "QWidget#WidgetBorder{border: 1px solid #3A6476}";
constexpr char kNameSmall[] = "font-size: 14px;color: #FFFFFF;font-weight: 500;padding:0px";
constexpr char kNameBig[] = "font-size: 20px;color: #FFFFFF;font-weight: 500;padding:0px";

// The checkable border button that fills the tile (its checked state is the selection), in a box of
// its own (margin 0, spacing 0).
ZuBorderButton *newBorderButton(QWidget *tile, QVBoxLayout **box);
// The 1 px frame over the picture, named "WidgetBorder", transparent for the mouse.
QWidget *newBorderFrame(QWidget *tile, const char *styleSheet);
// The dark band behind the name, named "widgetUserInfo", of a fixed height.
QWidget *newInfoBar(QWidget *tile, int height);
// Camera and microphone buttons left to right (margin 0, spacing 9).
QBoxLayout *newButtonBox(ZuImageButton *camera, ZuImageButton *microphone);

enum class Camera { Muted, Open, Closed };

// What a tile shows of a user record: the name, the host badge for role 1, the camera and microphone
// icons, and buttons enabled for the room's master or on the local user's own tile. The camera state
// shown is returned.
Camera showUser(const Sdk::User &user, ZuTileNameLabel *name, QWidget *badge, ZuImageButton *camera, ZuImageButton *microphone);

// Puts converter's newest image on renderer, unless closing (read under lock) says the tile is released.
void showConverted(QMutex *lock, const bool &closing, const ZuFrameConverter *converter, ZuWidgetRenderer *renderer);

} // namespace ZuVideoTile

// The user record a tile shows, and its camera and microphone buttons' clicks.
class ZuVideoTileUser
{
public:
    virtual ~ZuVideoTileUser();

    void setUser(const Sdk::User &user);
    Sdk::User user() const { return m_user; }
    // Shows a record; the stored one is not changed.
    virtual void updateUser(const Sdk::User &user) = 0;

protected:
    enum class Button { Camera, Microphone };
    // On the local user's own tile the model is asked to open the own camera (microphone); on another
    // user's the stored muted flag flips, the record is shown again and user call 1 (2) goes out.
    void buttonClicked(ZuVideoStageControl *control, Button button);
    // The tile's border button reaches onToggled; its camera and microphone buttons reach buttonClicked
    // with the control that stageControl returns at the click.
    void connectButtons(QObject *tile, ZuBorderButton *border, ZuImageButton *camera, ZuImageButton *microphone);
    // The border button's checked state, the tile's selection, changed.
    virtual void onToggled(bool checked) = 0;
    // The video model of the tile's plug-in.
    virtual ZuVideoStageControl *stageControl() const = 0;

    Sdk::User m_user;
};
