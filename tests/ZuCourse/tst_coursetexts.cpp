// The course dialogs in Chinese, English and Japanese, with the program's catalogue and Qt's own installed as the
// program installs them: every text in the chosen language, none cut without an ellipsis, each dialog
// centred on the hall window; so are the pop-ups the course form opens (a time picker, the date picker).
// Screenshots per language go to build/test-artefacts.
#include "coursefixture.h"
#include "lfpopupcalendar.h"
#include "textsweep.h"
#include "zucourseadd.h"
#include "zucourseedit.h"
#include "zucoursejoin.h"
#include "zucourselecombobox.h"
#include "zucourseleicon.h"
#include "zucourselistdetail.h"
#include "zucoursepassword.h"
#include "zucourserollingui.h"
#include "zuhallmaincontrol.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

using namespace coursefixture;

namespace {

// A course whose names are plain ASCII, so no user data shows in Chinese letters under English; one member's
// name is wider than the narrowest cell, and the detail dialog has room for it whole.
const char kCourse[] = R"({"deliverId": "d188", "courseNumber": "100188", "courseName": "Fractions",
    "classPeriod": 2, "courseType": 1, "teacherId": "u1001", "lecturerName": "Ms Wang", "creator": "u1001",
    "passwordFlag": 1, "coursePassword": "Qw12", "autoOnstageFlag": 1, "autoSilentFlag": 0,
    "members": [{"name": "Class 1", "userList": [{"userId": "u4001", "userName": "Lei Li"},
        {"userId": "u4002", "userName": "Meimei Han"},
        {"userId": "u4003", "userName": "Alexandra Richardson"}]}],
    "sections": [{"courseSectionId": "s1881", "courseSectionName": "Adding fractions", "minutesFromNow": 30,
        "length": 60}]})";

} // namespace

class tst_CourseTexts : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;

    // Sweeps a shown dialog, checks it sits over the hall window and keeps its picture.
    void check(QDialog *dialog, const QString &name, textsweep::Language language)
    {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(100);
        QVERIFY(!textsweep::shoot(dialog, name, language).isEmpty());
        // The platform writes the section's length text ("60分钟") itself: it shows as it was sent.
        textsweep::Options options;
        options.allowed = QStringList { QStringLiteral("60分钟") };
        // The join dialog's hint, where its source showed as it is written.
        options.keys = QStringList { QStringLiteral("CourseID") };
        const QStringList faults = textsweep::Sweeper(language, options).sweep(dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QString centre = textsweep::offCentre(dialog, ZuHallMainControl::getInstance()->hallMainWidget());
        QVERIFY2(centre.isEmpty(), qPrintable(centre));
    }

    // Opens a pop-up of the form by a click on its field as a user does, sweeps it and closes it again.
    template<class Popup, class Field>
    void checkPopup(QDialog *dialog, const char *field, const QString &name, textsweep::Language language)
    {
        auto *box = dialog->findChild<Field *>(QLatin1String(field));
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
        Popup *popup = nullptr;
        for (Popup *candidate : dialog->findChildren<Popup *>()) {
            if (candidate->isVisible())
                popup = candidate;
        }
        QVERIFY2(popup, field);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QTest::qWait(100);
        QVERIFY(!textsweep::shoot(popup, name, language).isEmpty());
        const QStringList faults = textsweep::Sweeper(language, textsweep::Options()).sweepPopup(popup);
        popup->hide();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void checkFormPopups(QDialog *dialog, const QString &name, textsweep::Language language)
    {
        checkPopup<ZuCourseRollingUI, ZuCourseLEComboBox>(dialog, "cbBegin", name + QStringLiteral("-time"), language);
        if (QTest::currentTestFailed())
            return;
        checkPopup<LfPopupCalendar, ZuCourseLEIcon>(dialog, "leOpenDate", name + QStringLiteral("-date"), language);
    }

private slots:
    void initTestCase()
    {
        LogWatch::install();
        QVERIFY(m_peer.start());
        m_peer.setProperties(0);
        QVERIFY(m_peer.platform->command(
            { { "cmd", "courseAdd" }, { "course", QJsonDocument::fromJson(kCourse).object() } }));
        ZuHallMainControl::getInstance()->initHall();
        QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
        hall->show();
        QVERIFY(QTest::qWaitForWindowExposed(hall));
    }

    void dialogs_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }

    void dialogs()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        QWidget *hall = ZuHallMainControl::getInstance()->hallMainWidget();
        {
            ZuCourseAdd dialog(hall);
            dialog.show();
            check(&dialog, QStringLiteral("course-add"), language);
            if (QTest::currentTestFailed())
                return;
            checkFormPopups(&dialog, QStringLiteral("course-add"), language);
            if (QTest::currentTestFailed())
                return;
        }
        {
            ZuCourseEdit dialog(hall);
            dialog.getCourseDetail(QStringLiteral("d188"));
            dialog.show();
            QTest::qWait(500);
            check(&dialog, QStringLiteral("course-edit"), language);
            if (QTest::currentTestFailed())
                return;
            checkFormPopups(&dialog, QStringLiteral("course-edit"), language);
            if (QTest::currentTestFailed())
                return;
        }
        {
            ZuCourseJoin dialog(hall);
            dialog.show();
            check(&dialog, QStringLiteral("course-join"), language);
        }
        {
            ZuCoursePassword dialog(hall);
            dialog.show();
            check(&dialog, QStringLiteral("course-password"), language);
        }
        {
            ZuCourseListDetail dialog(hall);
            CourseListStruct item;
            item.deliverId = QStringLiteral("d188");
            item.courseSectionId = QStringLiteral("s1881");
            dialog.show();
            dialog.getCourseDetail(item);
            QTRY_VERIFY_WITH_TIMEOUT(dialog.members().size() >= 4, 30000); // the class heading and its members
            check(&dialog, QStringLiteral("course-detail"), language);
        }
    }

    void passwordHintInTheFallbackFont_data() { dialogs_data(); }

    // The password hint shows whole also where the hall's family falls back to the system's sans font (DejaVu
    // Sans, wider than the family's own), measured against the edit's text area.
    void passwordHintInTheFallbackFont()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        ZuCoursePassword dialog(ZuHallMainControl::getInstance()->hallMainWidget());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit *edit = nullptr;
        for (QLineEdit *candidate : dialog.findChildren<QLineEdit *>()) {
            if (candidate->isVisible() && !candidate->placeholderText().isEmpty())
                edit = candidate;
        }
        QVERIFY(edit);
        QFont fallback(QStringLiteral("DejaVu Sans"));
        fallback.setPixelSize(edit->font().pixelSize());
        const QMargins margins = edit->textMargins();
        const int area = edit->width() - margins.left() - margins.right() - 2 * 2; // the edit's own 2 px a side
        const int needed = QFontMetrics(fallback).horizontalAdvance(edit->placeholderText());
        QVERIFY2(needed <= area, qPrintable(QStringLiteral("\"%1\": %2 px in %3").arg(edit->placeholderText()).arg(needed).arg(area)));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_CourseTexts test;
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_coursetexts.moc"
