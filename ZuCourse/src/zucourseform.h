#pragma once
// The course form the create and edit dialogs share: title, date, start and end time, the on-stage, mute
// and password switches with their state texts, the password row, the hidden mode choice and the four red
// prompts, with the date pop-up and the two hour and minute pickers. The dialogs differ only in sizes and
// spacings (Look) and in their translation context, which the form's texts are looked up in. It checks
// the input and writes the keys both requests share. GUI thread.
#include <QButtonGroup>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QSize>

class LfPopupCalendar;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ZuCourseLEComboBox;
class ZuCourseLEIcon;
class ZuCourseLineEdit;
class ZuCourseRollingUI;
class ZuCourseSwitch;

class ZuCourseForm : public QObject
{
    Q_OBJECT
public:
    struct Look
    {
        const char *context; // translation context of the texts: the dialog's class
        int width; // the dialog's width: password row and line
        QSize switchSize;
        bool stateRight; // state texts right-aligned, the edit dialog's row spacers
        int pickerDx; // pickers and calendar this far left of their field
        QSize titleSize; // the top bar's title label
    };

    // Builds into container the top bar (the dialog's title and pbClose) and the rows from the title to the
    // hidden mode choice.
    ZuCourseForm(QDialog *dialog, QWidget *container, const Look &look);
    ~ZuCourseForm() override;

    // Closes the form: a stretch, the line and the centred submit button (110 x 35, named "pbSubmit").
    void addSubmit(QPushButton *submit);

    // Hides every prompt, then shows the first failed check's prompt; true when all pass.
    bool check();
    // The keys the create and edit bodies share; each submission writes them all again.
    void fillBody(QJsonObject &body, int courseModeType) const;
    // "hh:mm" from an hour and a minute (9, 5 give "09:05").
    static QString hhmm(int hour, int minute);
    // Shows the loaded start and end: date, times and the pickers' hours and minutes.
    void setTimes(const QDateTime &start, const QDateTime &end);
    // Opens or closes a switch as a user click would, so its state text (and the password row) follow.
    void setSwitch(ZuCourseSwitch *sw, bool open);
    QString text(const char *source) const; // source translated in the dialog's context

    QPushButton *pbClose = nullptr;
    ZuCourseLineEdit *leTitle = nullptr;
    ZuCourseLEIcon *leOpenDate = nullptr;
    ZuCourseLEComboBox *cbBegin = nullptr;
    ZuCourseLEComboBox *cbEnd = nullptr;
    ZuCourseSwitch *stageSwitch = nullptr;
    ZuCourseSwitch *muteSwitch = nullptr;
    ZuCourseSwitch *passwordSwitch = nullptr;
    QWidget *widgetCoursePasswd = nullptr;
    QLineEdit *leCoursePasswd = nullptr;
    QButtonGroup modeGroup;
    ZuCourseRollingUI *beginPicker = nullptr;
    ZuCourseRollingUI *endPicker = nullptr;
    LfPopupCalendar *datePopup = nullptr;

signals:
    // The checked mode button's text was tr("Course Mode"): 1, else 2.
    void modeChosen(int courseModeType);

private:
    void build(QWidget *c);
    void connectAll();
    void prompt(int row, const char *source); // source in the dialog's context, following the language
    void showState(ZuCourseSwitch *sw, QLabel *state) const; // "on" or "off" as the switch stands
    void showPopup(QWidget *popup, QWidget *field);

    QDialog *m_dialog;
    QWidget *m_container;
    QVBoxLayout *m_column = nullptr;
    Look m_look;
    QLabel *m_stageState = nullptr;
    QLabel *m_muteState = nullptr;
    QLabel *m_passwordState = nullptr;
    QWidget *m_promptRow[4] = {};
    QLabel *m_prompt[4] = {};
    const char *m_promptSource[4] = {};
    QDateTime m_start, m_end;
};
