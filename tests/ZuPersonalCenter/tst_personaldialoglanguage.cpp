// The personal centre's change dialogs, open while the language is switched, show their own texts in the
// new language at once: titles, captions, tips, placeholders and buttons.
#include "dialoglanguage.h"
#include "zubindingemail.h"
#include "zuimageclip.h"
#include "zumodifiedname.h"
#include "zumodifiedpassword.h"
#include "zumodifiedphone.h"

#include <QApplication>

using namespace dialoglanguage;

namespace {

// Each opener returns the dialog with the texts to follow: the widget's object name, the
// translation context and the source text. The unique_ptr takes ownership first, and the raw
// pointer stays valid for the lookups after it because the dialog itself does not move.
Opened changeName()
{
    auto *dialog = new ZuModifiedName;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuModifiedName", "ZuModifiedName"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuModifiedName", "ZuModifiedName"),
            child<QLabel>(dialog, "labNameTitle", "ZuModifiedName", "Name"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuModifiedName", "Complete") } };
}

Opened changePassword()
{
    auto *dialog = new ZuModifiedPassword;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuModifiedPassword", "ZuModifiedPassword"),
            child<QLabel>(dialog, "labSrcPwdTitle", "ZuModifiedPassword", "Old Password:"),
            child<QAbstractButton>(dialog, "pbCancel", "ZuModifiedPassword", "Cancel"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuModifiedPassword", "Submit") } };
}

// labPrompt1 brings in a tip that belongs to wrong input, so a text outside the usual titles and
// buttons is followed too.
Opened bindEmail()
{
    auto *dialog = new ZuBindingEmail;
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuBindingEmail", "ZuBindingEmail"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuBindingEmail", "ZuBindingEmail"),
            child<QLabel>(dialog, "labCourseTitle", "ZuBindingEmail", "Email"),
            child<QLabel>(dialog, "labPrompt1", "ZuBindingEmail", "The mailbox format is incorrect"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuBindingEmail", "Submit") } };
}

Opened changePhone()
{
    auto *dialog = new ZuModifiedPhone;
    // The step has its own translation context, and its children are looked up below it, so a
    // widget of the same name on another page of the dialog cannot be picked.
    QWidget *step = dialog->findChild<QWidget *>(QStringLiteral("ZuModifiedPhone1")); // the first step's page
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuModifiedPhone", "ZuModifiedPhone"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuModifiedPhone", "ZuModifiedPhone"),
            child<QLabel>(step, "labSrcPwdTitle", "ZuModifiedPhone1", "Password:"),
            child<QAbstractButton>(step, "pbSubmit", "ZuModifiedPhone1", "Next") } };
}

Opened uploadPicture()
{
    auto *dialog = new ZuImageClip;
    // Called before the lookups, unlike in the other openers, which use the dialog as constructed.
    dialog->initUI();
    return { std::unique_ptr<QWidget>(dialog),
        { title(dialog, "ZuImageClip", "ZuHeaderUpload"),
            child<QLabel>(dialog, "labTopbarTitle", "ZuImageClip", "ZuHeaderUpload"),
            child<QAbstractButton>(dialog, "pbCancel", "ZuImageClip", "Cancel"),
            child<QAbstractButton>(dialog, "pbSubmit", "ZuImageClip", "Submit") } };
}

} // namespace

class tst_PersonalDialogLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void openDialogFollowsTheLanguage_data();
    void openDialogFollowsTheLanguage()
    {
        QFETCH(Opener, open);
        // The row's name goes along with the opener, so each dialog is run under its own label.
        run(QString::fromLatin1(QTest::currentDataTag()), open);
    }
};

void tst_PersonalDialogLanguage::openDialogFollowsTheLanguage_data()
{
    // The explicit Opener(...) in the rows is needed: a bare function name would be stored as a
    // function pointer, which does not match the column's type.
    QTest::addColumn<Opener>("open");
    QTest::newRow("change name") << Opener(changeName);
    QTest::newRow("change password") << Opener(changePassword);
    QTest::newRow("bind email") << Opener(bindEmail);
    QTest::newRow("change phone") << Opener(changePhone);
    QTest::newRow("upload head picture") << Opener(uploadPicture);
}

QTEST_MAIN(tst_PersonalDialogLanguage)
#include "tst_personaldialoglanguage.moc"
