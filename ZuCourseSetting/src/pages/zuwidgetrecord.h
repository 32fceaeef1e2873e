#pragma once
// The recording page of both settings windows: resolution and the folder recordings go to, written to
// [Record] at the user's choice. And the small dark pop-up that shows one line and goes after 2000 ms.
// GUI thread only.
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QVBoxLayout;

class ZuWidgetRecord : public QWidget
{
    Q_OBJECT
public:
    explicit ZuWidgetRecord(QWidget *parent = nullptr);
    ~ZuWidgetRecord() override;

    // Loads the page from [Record]; the windows call it each time they show the page.
    void init();

    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QGridLayout *gridLayout = nullptr;
        QRadioButton *radioButtonHD = nullptr;
        QLabel *label = nullptr;
        QRadioButton *radioButtonUHD = nullptr;
        QSpacerItem *horizontalSpacer = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        QLineEdit *lineEditPath = nullptr;
        QPushButton *btnChange = nullptr;
        QLabel *label_2 = nullptr;
        QPushButton *btnOpen = nullptr;
        QSpacerItem *horizontalSpacer_2 = nullptr;
        QSpacerItem *verticalSpacer = nullptr;
        QButtonGroup *buttonGroup = nullptr;
    };

private:
    void setupUi();
    void onChange();
    void onOpen();
    void onResolution(int id);

    Form *ui;
};

class ZuMessagePopup : public QWidget
{
    Q_OBJECT
public:
    // Shows itself at once.
    ZuMessagePopup(QWidget *parent, const QString &message);
    ~ZuMessagePopup() override;

    // Hides and deletes the pop-up 2000 ms from now.
    void autoClose();

signals:
    void signalPopupMessage(QString message);

private:
    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QWidget *widgetContainer = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QSpacerItem *horizontalSpacer = nullptr;
        QLabel *labPopupText = nullptr;
        QSpacerItem *horizontalSpacer_2 = nullptr;
    };
    Form *ui;
    QString message;
};
