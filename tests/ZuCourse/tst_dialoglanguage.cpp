// Dialogs that are open while the language is switched show their own texts in the new language at once:
// the message box, the course dialogs, the course end dialog of the room and the two update dialogs. Texts
// a caller handed in as they are stay as they are.
#include "askdlg.h"
#include "dialoglanguage.h"
#include "noonzone.h"
#include "updatedialog.h"
#include "updateprogramdialog.h"
#include "zucourseadd.h"
#include "zucourseedit.h"
#include "zucourseenddialog.h"
#include "zucoursejoin.h"
#include "zucourselistdetail.h"
#include "zucoursepassword.h"
#include "zumessagedialog.h"

#include <QApplication>
#include <QStackedWidget>

using namespace dialoglanguage;

namespace {

// Sets no message, so only the two buttons are probed, against the entries the dialog has under
// its own context.
Opened messageBox()
{
    auto *dialog = new ZuMessageDialog;
    dialog->setIsCancel(true);
    // The unique_ptr owns the dialog while the probes work on the same raw pointer, so the probes
    // are only good as long as the returned Opened keeps the dialog.
    return { std::unique_ptr<QWidget>(dialog),
        { child<QAbstractButton>(dialog, "okButton", "ZuMessageDialog", "确定"),
            child<QAbstractButton>(dialog, "cancelButton", "ZuMessageDialog", "取消") } };
}

// Covers both ways a caller can set a text: the message and the OK button come as context and
// source, which can be looked up again after a switch, while the cancel button gets a finished
// string with nothing to look up.
Opened messageBoxOfCaller()
{
    auto *dialog = new ZuMessageDialog;
    dialog->setIsCancel(true);
    dialog->setMsgText("RoomSession", "Your account is already in, Switch account?");
    dialog->setOkButtonText("RoomSession", "Switch account");
    dialog->setCancelButtonText(QStringLiteral("Keep 42")); // handed in as it is: it stays
    Probe body = child<QLabel>(dialog, "label", "RoomSession", "Your account is already in, Switch account?");
    // Context and source stay empty because the expectation is replaced on the next line; child is
    // needed here only to find and read the button.
    Probe fixed = child<QAbstractButton>(dialog, "cancelButton", "", "");
    // The language argument is ignored: the same words are expected before and after a switch.
    fixed.expected = [](int) { return QStringLiteral("Keep 42"); };
    // Marks the text as one that must not differ between languages; a probe for a translated text
    // leaves this flag alone.
    fixed.followsLanguage = false;
    return { std::unique_ptr<QWidget>(dialog),
        { body, child<QAbstractButton>(dialog, "okButton", "RoomSession", "Switch account"), fixed } };
}

// The reverse of the mixed message box: the question is a finished string, and no button texts are
// handed in, so the buttons must show the dialog's own words from the AskDlg context.
Opened askOwnButtons()
{
    auto *dialog = new AskDlg;
    dialog->initUI(QStringLiteral("Keep 42"), QString(), QString()); // handed in as it is: it stays
    Probe fixed = child<QLabel>(dialog, "label", "", "");
    fixed.expected = [](int) { return QStringLiteral("Keep 42"); };
    fixed.followsLanguage = false;
    return { std::unique_ptr<QWidget>(dialog),
        { fixed, child<QAbstractButton>(dialog, "okBtn", "AskDlg", "确定"),
            child<QAbstractButton>(dialog, "cancelBtn", "AskDlg", "取消") } };
}

// Here the first argument is the context for the three sources after it. The button words are the
// same as AskDlg's own, but the probes look them up under NewLoginHandler, since an entry belongs
// to its context.
Opened askOfCaller()
{
    auto *dialog = new AskDlg;
    dialog->initUI("NewLoginHandler", "是否要使用新账号重新登录？", "确定", "取消");
    return { std::unique_ptr<QWidget>(dialog),
        { child<QLabel>(dialog, "label", "NewLoginHandler", "是否要使用新账号重新登录？"),
            child<QAbstractButton>(dialog, "okBtn", "NewLoginHandler", "确定"),
            child<QAbstractButton>(dialog, "cancelBtn", "NewLoginHandler", "取消") } };
}

// The window title and the top bar label are separate widgets that share one entry, so each has
// its own probe. SwitchClose is the wording for a password switch nobody has touched.
Opened createCourse()
{
    auto *dialog = new ZuCourseAdd;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuCourseAdd", "ZuCourseAdd"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuCourseAdd", "ZuCourseAdd"),
            child<QLabel>(dialog, "labCourseTitle", "ZuCourseAdd", "CourseTitle"),
            child<QLabel>(dialog, "labOpenTime", "ZuCourseAdd", "OpenDate"),
            child<QLabel>(dialog, "labSwitchCoursePasswd", "ZuCourseAdd", "SwitchClose"),
            child<QLineEdit>(dialog, "leCoursePasswd", "ZuCourseAdd",
                "Please enter the course password, which can be numbers or letters"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuCourseAdd", "Course Create") } };
}

// Covers a text that appears only after a user action. The signal is emitted by name, so no
// visible button or mouse press is needed, but the name is resolved at run time: after a rename
// this still compiles, the call fails and the prompt stays away.
Opened createCourseWithPrompt()
{
    auto *dialog = new ZuCourseAdd;
    // No topic: the form's first prompt shows.
    QMetaObject::invokeMethod(dialog->findChild<QAbstractButton *>(QStringLiteral("pbSubmit")), "signalClicked");
    return { std::unique_ptr<QWidget>(dialog),
        { child<QLabel>(dialog, "labPrompt1", "ZuCourseAdd", "The topic cannot be empty") } };
}

// No course is loaded, so the probes keep to texts that do not depend on course data.
Opened editCourse()
{
    auto *dialog = new ZuCourseEdit;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuCourseEdit", "ZuCourseEdit"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuCourseEdit", "ZuCourseEdit"),
            child<QLabel>(dialog, "labCourseTitle", "ZuCourseEdit", "CourseTitle"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuCourseEdit", "Edit") } };
}

// No search has run, so the text for an empty result is the one to expect.
Opened joinCourse()
{
    auto *dialog = new ZuCourseJoin;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuCourseJoin", "ZuCourseJoin"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuCourseJoin", "Course Join"),
            child<QAbstractButton>(dialog, "pbSearch", "ZuCourseJoin", "Search"),
            child<QLabel>(dialog, "labIconEmptyText", "ZuCourseJoin", "No meeting information"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuCourseJoin", "Course Submit") } };
}

// Object names and sources are lookup keys: labPasswrod and "Passwrod Error" have to match the
// dialog and the catalogue letter for letter.
Opened coursePassword()
{
    auto *dialog = new ZuCoursePassword;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuCoursePassword", "ZuCoursePassword"),
            child<QLabel>(dialog, "labCourseTitle", "ZuCoursePassword", "CoursePassword"),
            child<QLabel>(dialog, "labPasswrod", "ZuCoursePassword", "Passwrod Error"),
            child<QAbstractButton>(dialog, "pbCancel", "ZuCoursePassword", "Course Cancel"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuCoursePassword", "Course Submit") } };
}

// Opened without a session, so labCaption and the button are checked for their fixed words only.
Opened sessionDetails()
{
    auto *dialog = new ZuCourseListDetail;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuCourseListDetail", "ZuCourseListDetail"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuCourseListDetail", "ZuCourseListDetail"),
            child<QLabel>(dialog, "labCaption", "ZuCourseListDetail", "CourseID"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuCourseListDetail", "Course Begin") } };
}

// The question and the countdown button are found by their English texts, so English must be the
// language when this opener runs. A widget that is not found leaves a null QPointer, and its probe
// then reads an empty string instead of crashing.
Opened courseEnd()
{
    auto *dialog = new ZuCourseEndDialog;
    QPointer<QLabel> question;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text() == shown(English, "ZuCourseEndDialog", "End of the meeting time, whether to continue?"))
            question = label;
    }
    // The countdown runs on: its number is whatever the button shows now.
    QPointer<QAbstractButton> ended;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        // The number is unknown here, so only the part before the bracket is compared: if the
        // English text is "Ended(%1s)", section gives "Ended", which a button showing "Ended(58s)"
        // starts with.
        if (b->text().startsWith(shown(English, "ZuCourseEndDialog", "Ended(%1s)").section(QLatin1Char('('), 0, 0)))
            ended = b;
    }
    const Probe countdown { QStringLiteral("countdown"), [ended] { return ended ? ended->text() : QString(); },
        [ended](int language) {
            // Takes the first run of digits off the button at each call: "Ended(58s)" gives "58",
            // which goes into the pattern of the language asked for. The wording is thus checked,
            // not the number itself. Without a button the number is empty, but the pattern's words
            // remain and do not match the empty text read.
            const QString number
                = QRegularExpression(QStringLiteral("\\d+")).match(ended ? ended->text() : QString()).captured();
            return shown(language, "ZuCourseEndDialog", "Ended(%1s)").arg(number);
        } };
    return { std::unique_ptr<QWidget>(dialog),
        { { QStringLiteral("question"), [question] { return question ? question->text() : QString(); },
              [](int language) {
                  return shown(language, "ZuCourseEndDialog", "End of the meeting time, whether to continue?");
              } },
            button(dialog, "ZuCourseEndDialog", "Continue"), countdown } };
}

// The sources are Chinese here. Qt shows a source without a catalogue entry as it is written, so a
// missing English entry would leave Chinese on the dialog.
Opened updatePrompt()
{
    auto *dialog = new UpdateDialog;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "UpdateDialog", "升级客户端"),
            child<QLabel>(dialog, "labelTip", "UpdateDialog", "请升级至最新版本"),
            child<QAbstractButton>(dialog, "btnIgnore", "UpdateDialog", "忽略"),
            child<QAbstractButton>(dialog, "btnUpdate", "UpdateDialog", "升级") } };
}

Opened updateProgress()
{
    auto *dialog = new UpdateProgramDialog;
    Probe noSizeBeforeAnOffer = child<QLabel>(dialog, "sizelabel", "", "");
    // No update has been offered, so the size label must be empty in either language; a switch
    // must not fill it in.
    noSizeBeforeAnOffer.expected = [](int) { return QString(); };
    noSizeBeforeAnOffer.followsLanguage = false;
    // The download page, as the accept button shows it, with its "updating" label in the screenshots.
    dialog->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->setCurrentIndex(1);
    return { std::unique_ptr<QWidget>(dialog),
        { child<QLabel>(dialog, "label_3", "UpdateProgramDialog", "发现新版本"),
            child<QLabel>(dialog, "label_2", "UpdateProgramDialog", "澄岭远程互动"),
            child<QAbstractButton>(dialog, "ignoreBtn", "UpdateProgramDialog", "忽略"),
            child<QAbstractButton>(dialog, "acceptBtn", "UpdateProgramDialog", "更新"),
            child<QLabel>(dialog, "updatelabel", "UpdateProgramDialog", "更新中"), noSizeBeforeAnOffer } };
}

} // namespace

class tst_DialogLanguage : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first row, so what it prepares is shared by all rows.
    void initTestCase() { prepare(); }
    void openDialogFollowsTheLanguage_data();
    void openDialogFollowsTheLanguage()
    {
        QFETCH(Opener, open);
        // The row's tag goes along as the name, so renaming a row changes the name run receives.
        run(QString::fromLatin1(QTest::currentDataTag()), open);
    }
};

// Qt Test pairs this with the test function by the _data suffix. The rows hold functions, not
// dialogs, so filling the table creates no widget.
void tst_DialogLanguage::openDialogFollowsTheLanguage_data()
{
    QTest::addColumn<Opener>("open");
    // The explicit Opener is needed: the stream operator takes its type from the argument, and a
    // bare function would not match the column's type.
    QTest::newRow("message box's own buttons") << Opener(messageBox);
    QTest::newRow("message box with a caller's texts") << Opener(messageBoxOfCaller);
    QTest::newRow("ask with its own buttons") << Opener(askOwnButtons);
    QTest::newRow("ask of the new login") << Opener(askOfCaller);
    QTest::newRow("create course") << Opener(createCourse);
    QTest::newRow("create course with a prompt") << Opener(createCourseWithPrompt);
    QTest::newRow("edit course") << Opener(editCourse);
    QTest::newRow("join course") << Opener(joinCourse);
    QTest::newRow("course password") << Opener(coursePassword);
    QTest::newRow("session details") << Opener(sessionDetails);
    QTest::newRow("course end in the room") << Opener(courseEnd);
    QTest::newRow("update prompt") << Opener(updatePrompt);
    QTest::newRow("update with progress") << Opener(updateProgress);
}

int main(int argc, char **argv)
{
    // Called before the application and any dialog exist, so the forms with dates see its effect
    // from the start.
    zutest::liveAtNoon();
    QApplication app(argc, argv);
    tst_DialogLanguage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialoglanguage.moc"
