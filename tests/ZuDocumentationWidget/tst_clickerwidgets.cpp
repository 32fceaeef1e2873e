// The quiz windows on a 1920 x 1080 content area (scale 1): the set-up dialog and its call 12, the running
// window, the student's answer sheet and its call 14, the statistics bars and panel with the class record;
// the statistics windows and the student's answer board in a language chosen while they show.
// Calls go to a recorder in place of the session library; their payloads are compared as exact text.
#include "clickerstyles.h"
#include "languageswitch.h"
#include "questionansweritem.h"
#include "questionanswersheet.h"
#include "questionbeginanswerwidget.h"
#include "questiongrabdlg.h"
#include "questionsubject.h"
#include "questionsubjectinfo.h"
#include "questionsubmissiondetailswidget.h"
#include "quizcalls.h"
#include "textsweep.h"
#include "usersession.h"
#include "zumaincontroller.h"
#include "zuroommaincontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QDir>
#include <QScreen>
#include <QTranslator>
#include <QtTest>

// One call as the send hook sees it, copied field by field so that a test can still compare it
// after the sending window is gone. The hook fills it by position, so the order of the members has
// to match the initialiser in initTestCase.
struct SentCall
{
    int type;
    QString sender;
    QString receiver;
    QString data;
    // True for the set-up dialog's call, which goes to the whole group; false for the answer
    // sheet's call, which goes to the one receiver named above.
    bool group;
};

// The tests share one content widget and one list of recorded calls. Qt Test runs init and cleanup
// around each test function and each of its data rows, so a row starts with an empty list and no
// windows left from the row before. A test may therefore create a window with new and leave its
// deletion to cleanup.
class tst_ClickerWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void setupTypeLayout_data();
    void setupTypeLayout();
    void judgementAfterSixOptions();
    void draggingStaysInsideTheArea();
    void spinBoxButtons_data();
    void spinBoxButtons();
    void elapsedText_data();
    void elapsedText();
    void runningWidget();
    void runningCountsOverTheirCaptions_data();
    void runningCountsOverTheirCaptions();
    void codesOfAQuestionType_data();
    void codesOfAQuestionType();

    void sheetBlocksUntilEveryQuestionIsAnswered();
    void sheetMultipleChoiceAnswer();
    void sheetRefusesSizesOutsideTheDialog_data();
    void sheetRefusesSizesOutsideTheDialog();
    void sheetJudgement();
    void sheetCollapse();

    void barFill_data();
    void barFill();
    void barPraise();

    void rateText_data();
    void rateText();
    void panelSingleChoice();
    void panelMultipleChoice();
    void panelJudgementRecord();
    void panelNavigation();
    void barsStandInTheMiddle_data();
    void barsStandInTheMiddle();
    void screenshots();
    void textsInEachLanguage_data();
    void textsInEachLanguage();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();

private:
    // Finds a widget at any depth below parent by type and object name. Most callers use the
    // result at once, so for a name that no longer exists the warning is the last line printed
    // before the null pointer is used.
    template<typename T> T *child(QWidget *parent, const char *name)
    {
        T *found = parent->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning() << "no child" << name;
        return found;
    }
    // Builds and shows a statistics panel. The outer list of answers has one entry per student,
    // the inner list one entry per question.
    QuestionSubmissionDetailsWidget *panel(int type, int options, int questions, const QList<QStringList> &answers);

    // The area the tested windows are created in. A QPointer turns null by itself if the widget is
    // destroyed from elsewhere.
    QPointer<QWidget> m_content;
    // Filled by the send hook in the order of sending, so m_sent[0] is the first call since init
    // cleared it.
    QList<SentCall> m_sent;
};

// Prepares what the rows share: the room comes first, then its content area, then the user whose
// id and name appear in the expected payloads, and last the hook that records the calls.
void tst_ClickerWidgets::initTestCase()
{
    QVERIFY(ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("c-1")));
    m_content = new QWidget;
    ZuRoomMainControl::getInstance()->setContent(m_content);
    // The expected positions of the dragging and expanding tests are worked out from this size, so
    // it is fixed and cannot follow the window around it.
    m_content->setFixedSize(1920, 1080);
    // The content widget may sit inside another window once the room has it, so its top-level
    // window is the one shown and waited for.
    m_content->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_content->window()));
    // This is a copy of the session's user; the changed id and name reach the session through
    // setUser below. "student-7" and "Lin" are repeated literally in the expected answer sheet
    // calls.
    Sdk::User self = UserSession::getInstance()->self();
    self.setUserId(QStringLiteral("student-7"));
    self.setUserName(QStringLiteral("Lin"));
    UserSession::getInstance()->setUser(self);
    // The hook keeps a pointer to this test object, so cleanupTestCase has to take it away again
    // before the object ends.
    QuizCalls::setSendHook([this](const Sdk::Rpc &rpc, bool group) {
        m_sent << SentCall { rpc.type(), rpc.sender(), rpc.receiver(), rpc.data(), group };
    });
}

// Without this, m_sent[0] and the size checks would see calls of an earlier row.
void tst_ClickerWidgets::init()
{
    m_sent.clear();
}

// Runs after a failed row too, so its windows do not stay behind. The loop takes direct children
// alone: deleting a window deletes its own children, and a recursive list would go on to hold
// pointers to widgets already freed. Windows that live on a test's stack have left the parent by
// this time.
void tst_ClickerWidgets::cleanup()
{
    for (QWidget *window : m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete window;
}

// The hook goes first, so that nothing sent while the room is freed is recorded. Deferred
// deletions are then delivered by hand, because objects waiting on deleteLater would otherwise
// depend on an event loop that may not run again.
void tst_ClickerWidgets::cleanupTestCase()
{
    QuizCalls::setSendHook(nullptr);
    ZuRoomMainControl::getInstance()->freeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The optionsNumber column is what the dialog reports, the call column what it sends, and the two
// differ on purpose. For a judgement question the dialog reports 0, but the payload still carries
// the 4 from the hidden option row. titleNum is 2 in all four rows, because the test presses the
// plus button once before it chooses the type.
void tst_ClickerWidgets::setupTypeLayout_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("optionsShown");
    QTest::addColumn<bool>("countShown");
    QTest::addColumn<int>("optionsNumber");
    QTest::addColumn<QString>("call");
    QTest::newRow("single choice") << "singleBtn" << 1 << true << true << 4
                                   << R"({"type":1,"titleNum":2,"optionsNumber":4})";
    QTest::newRow("multiple choice") << "mulBtn" << 2 << true << true << 4
                                     << R"({"type":2,"titleNum":2,"optionsNumber":4})";
    QTest::newRow("judgement") << "judgeBtn" << 3 << false << true << 0
                               << R"({"type":3,"titleNum":2,"optionsNumber":4})";
    QTest::newRow("subjective keeps its hidden count") << "subBtn" << 4 << false << false << 0
                                                       << R"({"type":4,"titleNum":2,"optionsNumber":4})";
}

// Raises the question count, chooses a type, checks which rows show, and then starts the quiz. The
// count is changed before the type because the subjective type hides the spin box.
void tst_ClickerWidgets::setupTypeLayout()
{
    // The button's name is the one column fetched by hand; QTEST fetches the column named in its
    // second argument itself.
    QFETCH(QString, button);
    QuestionGrabDlg dialog(m_content);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(440, 404));
    QCOMPARE(dialog.property("type").toString(), QStringLiteral("questionWidget"));
    QSpinBox *spin = child<QSpinBox>(&dialog, "spinBox");
    // the plus button sits at the spin box's right end
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() - 12, 15));
    // One press takes the count from its start value 1 to 2, which is the titleNum expected in the
    // call.
    QCOMPARE(spin->value(), 2);
    QTest::mouseClick(child<QRadioButton>(&dialog, qPrintable(button)), Qt::LeftButton);

    QTEST(dialog.questionType(), "type");
    QTEST(child<QWidget>(&dialog, "optionWidget")->isVisible(), "optionsShown");
    // The spacer shows exactly when the option row does not. It stands in for the row, so the
    // dialog keeps its height of 404 whichever type is chosen, as checked below.
    QCOMPARE(child<QWidget>(&dialog, "judgeSpace")->isVisible(), !dialog.findChild<QWidget *>("optionWidget")->isVisible());
    QTEST(child<QWidget>(&dialog, "SpinWidget")->isVisible(), "countShown");
    QTEST(dialog.optionsNumber(), "optionsNumber");
    QCOMPARE(dialog.height(), 404);

    // The spy has to be connected before the click, since it counts just the signals sent while it
    // exists.
    QSignalSpy begun(&dialog, &QuestionGrabDlg::beginAnswer);
    QTest::mouseClick(child<QPushButton>(&dialog, "reSendBtn"), Qt::LeftButton);
    QCOMPARE(begun.count(), 1);
    // Starting the quiz hides the dialog as well as sending the call.
    QVERIFY(dialog.isHidden());
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent[0].type, 12);
    QVERIFY(m_sent[0].group);
    QCOMPARE(m_sent[0].sender, QStringLiteral("student-7"));
    QTEST(m_sent[0].data, "call");
}

// The choice of six options outlives the change to judgement: optionsNumber() gives 0, yet the
// call sent later still carries 6. Closing and showing the dialog again keeps the type and the
// options as they were chosen.
void tst_ClickerWidgets::judgementAfterSixOptions()
{
    QuestionGrabDlg dialog(m_content);
    dialog.show();
    QTest::mouseClick(child<QRadioButton>(&dialog, "radioButton_6"), Qt::LeftButton);
    QCOMPARE(dialog.optionsNumber(), 6);
    QTest::mouseClick(child<QRadioButton>(&dialog, "judgeBtn"), Qt::LeftButton);
    QCOMPARE(dialog.optionsNumber(), 0);
    // closing sends nothing
    QTest::mouseClick(child<QPushButton>(&dialog, "closeBtn"), Qt::LeftButton);
    QVERIFY(dialog.isHidden());
    QVERIFY(m_sent.isEmpty());
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "reSendBtn"), Qt::LeftButton);
    // The count covers both buttons pressed so far: had closing sent a call as well, the size
    // would be 2.
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent[0].data, QStringLiteral(R"({"type":3,"titleNum":1,"optionsNumber":6})"));
}

// Drags the dialog past the lower right corner of the content area and checks that it stops at the
// edge, then checks that pointer moves without a held button leave it alone.
void tst_ClickerWidgets::draggingStaysInsideTheArea()
{
    QuestionGrabDlg dialog(m_content);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.move(1400, 600); // shown centred; a move of the program's own leaves it where it is put
    const QPoint grip(200, 60);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, grip);
    // a move with the button held, as the pointer gives it
    const QPoint to = grip + QPoint(400, 300);
    // The event is built by hand because it must carry the held left button in its buttons
    // argument; the button argument stays NoButton, as Qt has it for moves.
    QMouseEvent move(QEvent::MouseMove, to, dialog.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, dialog.mapFromGlobal(dialog.mapToGlobal(to)));
    // The dialog stood at (1400, 600) and the pointer went 400 right and 300 down, which would put
    // it at (1800, 900). Its size is 440 by 404, so it is held at (1480, 676), where its right and
    // lower edges meet those of the area.
    QCOMPARE(dialog.pos(), QPoint(1920 - 440, 1080 - 404));
    // without a press the window is not held
    dialog.move(1600, 600);
    // No button is held in this event. At (1600, 600) the dialog reaches 120 pixels past the right
    // edge, so an unchanged position also shows that a mere hover does not pull it back inside.
    QMouseEvent hover(QEvent::MouseMove, grip, dialog.mapToGlobal(grip), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &hover);
    QCOMPARE(dialog.pos(), QPoint(1600, 600));
}

// The spin box runs from 1 to 9. At either end the button that cannot go further has the picture
// for the disabled state, while the other keeps its normal one.
void tst_ClickerWidgets::spinBoxButtons_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("minus");
    QTest::addColumn<QString>("plus");
    QTest::newRow("at the minimum") << 1 << "cut_dis1" << "add_normal1";
    QTest::newRow("between") << 5 << "cut_normal1" << "add_normal1";
    QTest::newRow("at the maximum") << 9 << "cut_normal1" << "add_dis1";
}

// Asks the style directly for the picture and the place of the buttons, so nothing has to be
// painted or compared by pixels.
void tst_ClickerWidgets::spinBoxButtons()
{
    QFETCH(int, value);
    QuestionGrabDlg dialog(m_content);
    QSpinBox *spin = child<QSpinBox>(&dialog, "spinBox");
    spin->setValue(value);
    // The option is filled by hand because no paint event supplies it: initFrom takes over the
    // widget's state, and the rectangle is then set to the whole spin box.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = spin->rect();
    // Reduces the picture's path to its base name, so the expected values do not depend on the
    // folder or the file type.
    const auto picture = [&](QStyle::SubControl sub) {
        return QFileInfo(SpinboxStyle::picture(option, sub, spin)).baseName();
    };
    QTEST(picture(QStyle::SC_SpinBoxDown), "minus");
    QTEST(picture(QStyle::SC_SpinBoxUp), "plus");
    // a pressed button shows its pressed picture unless it is disabled
    option.state |= QStyle::State_Sunken;
    // The sunken state belongs to the whole spin box; activeSubControls says which button it is
    // meant for.
    option.activeSubControls = QStyle::SC_SpinBoxUp;
    QCOMPARE(picture(QStyle::SC_SpinBoxUp), value == 9 ? QStringLiteral("add_dis1") : QStringLiteral("add_press1"));
    // The minus button must not look pressed while the plus button is held, although both are
    // drawn from the same option with the sunken state set.
    QCOMPARE(picture(QStyle::SC_SpinBoxDown).endsWith("press1"), false);

    SpinboxStyle style;
    // With a width of 91 and a button of 24 at each end, the plus button starts at x 67. The edit
    // field takes the 43 pixels between the buttons, from x 24 up to 67.
    QCOMPARE(style.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin), QRect(91 - 24, 4, 24, 26));
    QCOMPARE(style.subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin),
        QRect(24, 0, 91 - 48, 30));
}

// Minutes are not carried into hours: 3600 seconds read "60:00", and 6000 seconds, which are 100
// minutes, widen the text to "100:00".
void tst_ClickerWidgets::elapsedText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0 << "00:00";
    QTest::newRow("last second of the hour") << 3599 << "59:59";
    QTest::newRow("an hour stays minutes") << 3600 << "60:00";
    QTest::newRow("three digits") << 6000 << "100:00";
}

void tst_ClickerWidgets::elapsedText()
{
    QFETCH(int, seconds);
    QTEST(QuizCalls::elapsedText(seconds), "text");
}

void tst_ClickerWidgets::runningCountsOverTheirCaptions_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

// The two counts of the running quiz each sit right over their captions, and the two pairs stand even
// about the middle of the panel, however long the captions of the language.
void tst_ClickerWidgets::runningCountsOverTheirCaptions()
{
    // The language is a column, so each catalogue gets a row and a widget of its own. The lengths
    // of the captions differ between them, and that is what moves the counts.
    QFETCH(textsweep::Language, language);
    // Created ahead of the widget, whose captions are to be measured in this language, and kept
    // until the end of the function.
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    QuestionBeginAnswerWidget running(m_content);
    running.setStudentCount(30);
    running.setSubmittedCount(12);
    running.show();
    QVERIFY(QTest::qWaitForWindowExposed(running.window()));
    // Layout changes are posted as events. Delivering them now puts the labels in their final
    // places before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QWidget *panel = child<QWidget>(&running, "widget");
    // Where a label's text is drawn, in the panel's coordinates.
    const auto textRect = [panel](QLabel *label) {
        // Works with the drawn text, not the label's frame, because a wide label can be placed
        // well while its text sits off to one side. Anything other than one drawn text gives a
        // null rectangle, which the QVERIFY in the loop turns into a failure.
        const QList<textsweep::DrawnText> drawn = textsweep::drawnTexts(label);
        return drawn.size() == 1 ? drawn.first().rect.translated(label->mapTo(panel, QPoint(0, 0))) : QRectF();
    };
    // Collects the misplacements, so that a failing row reports them together instead of stopping
    // at the first.
    QStringList faults;
    QList<qreal> centres;
    for (const auto &pair : { std::make_pair("submitlabel", "label_6"), std::make_pair("noanswerlabel", "label_8") }) {
        const QRectF count = textRect(child<QLabel>(&running, pair.first));
        const QRectF caption = textRect(child<QLabel>(&running, pair.second));
        QVERIFY(!count.isNull() && !caption.isNull());
        // Up to 16 pixels may lie between the lower edge of the count and the upper edge of its
        // caption. A larger gap means that the two have drifted apart vertically.
        if (caption.top() - count.bottom() > 16)
            faults << QStringLiteral("%1 ends at y %2, its caption starts at y %3")
                          .arg(QLatin1String(pair.first))
                          .arg(count.bottom())
                          .arg(caption.top());
        // Two pixels of tolerance take up the rounding in centring texts of different widths.
        if (qAbs(count.center().x() - caption.center().x()) > 2)
            faults << QStringLiteral("%1 not over its caption").arg(QLatin1String(pair.first));
        centres << caption.center().x();
    }
    const qreal middle = panel->width() / 2.0;
    // The mean of the two caption centres has to fall on the panel's middle. With centres at 100
    // and 300 the mean is 200, which fits a panel 400 wide. The counts need no check of their own
    // here, as they were compared with their captions above.
    if (qAbs((centres.at(0) + centres.at(1)) / 2 - middle) > 3)
        faults << QStringLiteral("pairs at x %1 and %2, the panel's middle at %3").arg(centres.at(0)).arg(centres.at(1)).arg(middle);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Drives the clock by calling tick() directly, so an hour and more passes without waiting. The
// second half tells the two ways of finishing apart: closing the window and pressing the end
// button.
void tst_ClickerWidgets::runningWidget()
{
    QuestionBeginAnswerWidget running(m_content);
    QCOMPARE(running.size(), QSize(444, 404));
    QLabel *time = child<QLabel>(&running, "timelabel");
    for (int i = 0; i < 3599; ++i)
        running.tick();
    QCOMPARE(time->text(), QStringLiteral("59:59"));
    running.tick();
    QCOMPARE(time->text(), QStringLiteral("60:00"));
    // 2400 ticks on top of the 3600 already counted make 6000 seconds, or 100 minutes.
    for (int i = 0; i < 2400; ++i)
        running.tick();
    QCOMPARE(time->text(), QStringLiteral("100:00"));

    running.setStudentCount(3);
    QCOMPARE(child<QLabel>(&running, "noanswerlabel")->text(), QStringLiteral("3"));
    // Five submissions for three students: the submitted count goes on to 5, while the number
    // still open stops at 0 and does not become -2.
    for (int i = 0; i < 5; ++i)
        running.setSubmittedCount(running.submittedCount() + 1);
    QCOMPARE(child<QLabel>(&running, "submitlabel")->text(), QStringLiteral("5"));
    QCOMPARE(child<QLabel>(&running, "noanswerlabel")->text(), QStringLiteral("0"));

    QSignalSpy ended(&running, &QuestionBeginAnswerWidget::endAnswer);
    QSignalSpy closed(&running, &QuestionBeginAnswerWidget::closeAnswer);
    running.show();
    // Closing sends closeAnswer without endAnswer and sets the clock back to "00:00", ready for
    // the next run.
    running.close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(ended.count(), 0);
    QCOMPARE(time->text(), QStringLiteral("00:00"));
    running.show();
    running.start();
    QTest::mouseClick(child<QPushButton>(&running, "endBtn"), Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    // Still the one signal from the earlier close: the end button hides the window without also
    // reporting it as closed.
    QCOMPARE(closed.count(), 1);
    QVERIFY(running.isHidden());
}

// The two target codes do not follow the order of the question types, so each pair is written out.
// An unknown type falls back to 8, the screenshot kind of single choice, but to record type 0,
// which is that of a judgement question.
void tst_ClickerWidgets::codesOfAQuestionType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("screenshotKind");
    QTest::addColumn<int>("recordType");
    QTest::newRow("single choice") << 1 << 8 << 1;
    QTest::newRow("multiple choice") << 2 << 9 << 2;
    QTest::newRow("judgement") << 3 << 7 << 0;
    QTest::newRow("subjective") << 4 << 10 << 3;
    QTest::newRow("unknown") << 0 << 8 << 0;
}

void tst_ClickerWidgets::codesOfAQuestionType()
{
    QFETCH(int, type);
    QTEST(QuizCalls::screenshotKind(type), "screenshotKind");
    QTEST(QuizCalls::recordType(type), "recordType");
}

// The index counts options from 0, so 0 is A or, in a judgement row, the first of the two buttons;
// the sheet's item() counts questions from 1. An index past the end gives a null button.
static QPushButton *optionButton(QuestionSheetItem *row, int index)
{
    return row->buttons().value(index);
}

// Answers questions 1 and 3 of three, finds the submit refused, then answers question 2 and
// submits again. The sheet is not deleted here; cleanup does that.
void tst_ClickerWidgets::sheetBlocksUntilEveryQuestionIsAnswered()
{
    auto *sheet = new QuestionAnswerSheet(m_content);
    sheet->setTeacherId(QStringLiteral("teacher-1"));
    sheet->initQuestions(1, 3, 4);
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QCOMPARE(sheet->item(1)->buttons().size(), 4);
    QTest::mouseClick(optionButton(sheet->item(1), 0), Qt::LeftButton);
    QTest::mouseClick(optionButton(sheet->item(3), 1), Qt::LeftButton);
    QPushButton *submit = child<QPushButton>(sheet, "submitBtn");
    QTest::mouseClick(submit, Qt::LeftButton);
    // Question 2 is still open, so nothing goes out and the sheet stays up for the student to
    // finish.
    QVERIFY(m_sent.isEmpty());
    QVERIFY(sheet->isVisible());
    // single choice: clicking the checked option again keeps it
    QTest::mouseClick(optionButton(sheet->item(2), 2), Qt::LeftButton);
    QTest::mouseClick(optionButton(sheet->item(2), 2), Qt::LeftButton);
    // A second click on C would clear it in a multiple choice row; here it must stay, so that an
    // answered question cannot become open again.
    QCOMPARE(sheet->item(2)->answer(), QStringLiteral("C"));
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent[0].type, 14);
    // The answers go to the teacher alone, not to the group.
    QVERIFY(!m_sent[0].group);
    QCOMPARE(m_sent[0].receiver, QStringLiteral("teacher-1"));
    // The list follows the order of the questions, not of the clicks: C was given last but stands
    // second. The text is compared exactly, so the order of the keys counts as well.
    QCOMPARE(m_sent[0].data,
        QStringLiteral(R"({"answerList":["A","C","B"],"type":1,"userId":"student-7","userName":"Lin"})"));
    QVERIFY(sheet->isHidden());
}

// In a multiple choice row a second click takes an option back, so an answer can become empty
// again, and an emptied answer must not be sent.
void tst_ClickerWidgets::sheetMultipleChoiceAnswer()
{
    auto *sheet = new QuestionAnswerSheet(m_content);
    sheet->initQuestions(2, 1, 4);
    sheet->show();
    QuestionSheetItem *row = sheet->item(1);
    QLabel *mark = child<QLabel>(row, "marklabel");
    // The mark shows while the question has not been touched. The first click hides it, and it
    // stays hidden even after the last option is taken back.
    QVERIFY(mark->isVisible());
    QTest::mouseClick(optionButton(row, 2), Qt::LeftButton);
    QTest::mouseClick(optionButton(row, 0), Qt::LeftButton);
    QCOMPARE(row->answer(), QStringLiteral("AC"));
    QVERIFY(mark->isHidden());
    QTest::mouseClick(optionButton(row, 0), Qt::LeftButton);
    QCOMPARE(row->answer(), QStringLiteral("C"));
    QTest::mouseClick(optionButton(row, 2), Qt::LeftButton);
    QCOMPARE(row->answer(), QString());
    QVERIFY(mark->isHidden());
    QTest::mouseClick(child<QPushButton>(sheet, "submitBtn"), Qt::LeftButton);
    // The row's answer is empty at this point, and the submit sends nothing.
    QVERIFY(m_sent.isEmpty());

    // the letters travel in option order, whatever the order of the clicks
    QTest::mouseClick(optionButton(row, 2), Qt::LeftButton);
    QTest::mouseClick(optionButton(row, 0), Qt::LeftButton);
    // The teacher's id is set before the submit that is expected to go out.
    sheet->setTeacherId(QStringLiteral("teacher-1"));
    QTest::mouseClick(child<QPushButton>(sheet, "submitBtn"), Qt::LeftButton);
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent[0].data,
        QStringLiteral(R"({"answerList":["AC"],"type":2,"userId":"student-7","userName":"Lin"})"));
}

// The sheet holds the set-up dialog's ranges itself, whoever calls it: sizes from the teacher's client
// outside them build no row.
void tst_ClickerWidgets::sheetRefusesSizesOutsideTheDialog_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("built");
    // The limits come from the same constants as the dialog's ranges, so the edge rows move along
    // if a range is changed.
    QTest::newRow("largest the dialog starts") << 2 << QuizCalls::kMaxQuestions << QuizCalls::kMaxOptions << true;
    QTest::newRow("smallest the dialog starts") << 1 << QuizCalls::kMinQuestions << QuizCalls::kMinOptions << true;
    // Four options are passed for a judgement question as well, since that is what the set-up
    // dialog's call carries for it.
    QTest::newRow("judgement") << 3 << 2 << 4 << true;
    QTest::newRow("no options") << 1 << 1 << 0 << false;
    QTest::newRow("one option past the dialog") << 1 << 1 << QuizCalls::kMaxOptions + 1 << false;
    QTest::newRow("no questions") << 2 << 0 << 4 << false;
    QTest::newRow("one question past the dialog") << 2 << QuizCalls::kMaxQuestions + 1 << 4 << false;
    QTest::newRow("200 questions of 300 options") << 2 << 200 << 300 << false;
    QTest::newRow("negative questions") << 1 << -5 << 4 << false;
    // The type is refused whatever the sizes: one question with four options would be accepted for
    // a choice question.
    QTest::newRow("subjective has no sheet") << 4 << 1 << 4 << false;
    QTest::newRow("unknown type") << 9 << 1 << 4 << false;
}

void tst_ClickerWidgets::sheetRefusesSizesOutsideTheDialog()
{
    QFETCH(int, type);
    QFETCH(int, questions);
    QFETCH(int, options);
    QFETCH(bool, built);
    auto *sheet = new QuestionAnswerSheet(m_content);
    // The return value says whether the sheet was built. The next two checks make sure a refusal
    // leaves no rows behind and that item(1) is then null.
    QCOMPARE(sheet->initQuestions(type, questions, options), built);
    QCOMPARE(sheet->findChild<QListWidget *>()->count(), built ? questions : 0);
    QCOMPARE(sheet->item(1) != nullptr, built);
    delete sheet;
}

// A judgement row has two buttons whatever number of options is passed in. The first stands for
// "1" and the second for "0", so the clicks on buttons 0, 1 and 0 travel as "1", "0", "1".
void tst_ClickerWidgets::sheetJudgement()
{
    auto *sheet = new QuestionAnswerSheet(m_content);
    sheet->setTeacherId(QStringLiteral("teacher-1"));
    sheet->initQuestions(3, 3, 4);
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    QuestionSheetItem *first = sheet->item(1);
    QCOMPARE(first->buttons().size(), 2);
    QTest::mouseClick(optionButton(first, 0), Qt::LeftButton);
    QVERIFY(child<QLabel>(first, "marklabel")->isHidden());
    // The buttons exclude each other: a click on the second replaces the first answer, and the
    // click on the first further down brings it back before the submit.
    QTest::mouseClick(optionButton(first, 1), Qt::LeftButton);
    QCOMPARE(first->answer(), QStringLiteral("0"));
    QTest::mouseClick(optionButton(first, 0), Qt::LeftButton);
    QTest::mouseClick(optionButton(sheet->item(2), 1), Qt::LeftButton);
    QTest::mouseClick(optionButton(sheet->item(3), 0), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(sheet, "submitBtn"), Qt::LeftButton);
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent[0].data,
        QStringLiteral(R"({"answerList":["1","0","1"],"type":3,"userId":"student-7","userName":"Lin"})"));
}

// Folds the sheet to its title bar and opens it again. The time label in the title shows while the
// sheet is folded, as the content and the bottom row are hidden then.
void tst_ClickerWidgets::sheetCollapse()
{
    auto *sheet = new QuestionAnswerSheet(m_content);
    sheet->initQuestions(1, 2, 4);
    sheet->show();
    QCOMPARE(sheet->size(), QSize(611, 574));
    QTest::mouseClick(child<QPushButton>(sheet, "upBtn"), Qt::LeftButton);
    QVERIFY(sheet->isCollapsed());
    QCOMPARE(sheet->size(), QSize(398, 67));
    QVERIFY(child<QLabel>(sheet, "titleTimeLabel")->isVisible());
    QVERIFY(child<QWidget>(sheet, "contentWidget")->isHidden());
    QVERIFY(child<QWidget>(sheet, "bottomWidget")->isHidden());
    // The clock goes on while the sheet is folded, and the label in the title follows it.
    sheet->tick();
    QCOMPARE(child<QLabel>(sheet, "titleTimeLabel")->text(), QStringLiteral("00:01"));
    // expanding near the corner pulls the sheet back inside the content area
    sheet->move(1800, 1000);
    QTest::mouseClick(child<QPushButton>(sheet, "upBtn"), Qt::LeftButton);
    QCOMPARE(sheet->size(), QSize(611, 574));
    // At (1800, 1000) the folded sheet leaves too little room for 611 by 574, so the opened one is
    // moved to (1309, 506), the last position at which it fits whole.
    QCOMPARE(sheet->pos(), QPoint(1920 - 611, 1080 - 574));
    QVERIFY(child<QLabel>(sheet, "titleTimeLabel")->isHidden());
}

// The last row guards the division: with a total of 0 taken as 1, one answer gives a full bar and
// not a division by zero.
void tst_ClickerWidgets::barFill_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("fraction");
    QTest::newRow("three of four") << 3 << 4 << 0.75;
    QTest::newRow("none") << 0 << 4 << 0.0;
    QTest::newRow("a total of 0 counts as 1") << 1 << 0 << 1.0;
}

// Checks the height of the filled part both from the item's own rectangles and from the painted
// pixels.
void tst_ClickerWidgets::barFill()
{
    QFETCH(int, count);
    QFETCH(int, total);
    QFETCH(double, fraction);
    QWidget holder(m_content);
    holder.resize(65, 490);
    QuestionAnswerItem item(&holder);
    item.setData(QStringLiteral("B"), false, 1);
    item.setCount(count);
    item.setTotal(total);
    // Deliberately not the holder's height, so the check for 490 shows that painting has made the
    // item follow its parent.
    item.resize(65, 300);
    item.grab(); // the first paint takes the parent's height
    // The second grab is painted at the height that the first one has set, so the pixels agree
    // with the rectangles read below.
    const QImage shot = item.grab().toImage();
    QCOMPARE(item.height(), 490); // follows its parent
    // The bar gets what is left of 490 after 130 pixels kept free of it, that is 360. Three of
    // four answers then fill int(0.75 * 360), which is 270.
    const int h = 490 - 130;
    QCOMPARE(item.barRect().height(), h);
    QCOMPARE(item.fillRect().height(), int(fraction * h));
    QCOMPARE(item.ratio(), fraction);
    // blue from the fill's top to the bar's end, grey above it
    const int x = item.barRect().center().x();
    if (fraction > 0)
        QCOMPARE(shot.pixelColor(x, item.barRect().bottom() - 1).name(), QStringLiteral("#649ef9"));
    if (fraction < 1)
        QCOMPARE(shot.pixelColor(x, item.barRect().top() + 1).name(), QStringLiteral("#e5e5e5"));
}

// The praise button exists for the right answer alone, and the item has to tell a click on it from
// a click on the bar.
void tst_ClickerWidgets::barPraise()
{
    QWidget holder(m_content);
    holder.resize(65, 490);
    QuestionAnswerItem item(&holder);
    item.setData(QStringLiteral("1"), true, 3);
    item.setCount(2);
    item.setTotal(3);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    // Grabbing paints the item at once, so the rectangle read next belongs to its present state.
    // The same is done again after setRight.
    item.grab();
    QVERIFY(item.praiseRect().isEmpty());
    item.setRight(true);
    item.grab();
    QVERIFY(!item.praiseRect().isEmpty());
    QSignalSpy praised(&item, &QuestionAnswerItem::clickedPraise);
    QSignalSpy viewed(&item, &QuestionAnswerItem::clickedViewStudents);
    QTest::mouseClick(&item, Qt::LeftButton, {}, item.praiseRect().center());
    QCOMPARE(praised.count(), 1);
    QCOMPARE(praised[0][0].toString(), QStringLiteral("1"));
    QTest::mouseClick(&item, Qt::LeftButton, {}, item.barRect().center());
    // One signal in total, so the click on the praise button before it did not open the list of
    // students too. The arguments checked next, true and 3, are the ones given to setData.
    QCOMPARE(viewed.count(), 1);
    QCOMPARE(viewed[0][1].toBool(), true);
    QCOMPARE(viewed[0][2].toInt(), 3);
}

// The percentage is rounded to the nearest whole number: two of three is 66.67 and reads "67%",
// one of three is 33.33 and reads "33%".
void tst_ClickerWidgets::rateText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("one of three") << 1 << 3 << "33%";
    QTest::newRow("two of three") << 2 << 3 << "67%";
    QTest::newRow("three of four") << 3 << 4 << "75%";
    QTest::newRow("none of five") << 0 << 5 << "0%";
}

void tst_ClickerWidgets::rateText()
{
    QFETCH(int, count);
    QFETCH(int, total);
    // The cast comes before the division; with two integers 1 / 3 would already be 0.
    QTEST(QuestionSubmissionDetailsWidget::rateText(double(count) / total), "text");
}

// The type and both sizes are set before the answers, and the panel is shown before it is
// returned, so callers can click it right away. The content widget owns it and cleanup deletes it.
QuestionSubmissionDetailsWidget *tst_ClickerWidgets::panel(
    int type, int options, int questions, const QList<QStringList> &answers)
{
    auto *details = new QuestionSubmissionDetailsWidget(m_content);
    details->setPointId(QStringLiteral("point-1"));
    details->setQuestionType(type);
    details->setOptionNum(options);
    details->setTitleNum(questions);
    QList<QJsonObject> objects;
    int n = 0;
    for (const QStringList &list : answers) {
        ++n;
        // Builds the same four fields that an answer sheet sends. Students are numbered from 1,
        // which gives the ids s1, s2 and so on that the record test expects.
        objects << QJsonObject { { "type", type }, { "answerList", QJsonArray::fromStringList(list) },
            { "userId", QStringLiteral("s%1").arg(n) }, { "userName", QStringLiteral("Student %1").arg(n) } };
    }
    details->setQuestionList(objects);
    details->show();
    return details;
}

// The options in the order of the bars, so one comparison checks both which bars exist and how
// they are arranged.
static QStringList options(const QList<QuestionAnswerItem *> &items)
{
    QStringList list;
    for (QuestionAnswerItem *item : items)
        list << item->option();
    return list;
}

// A single choice question has a bar for each option, chosen or not: A and C stand there with a
// count of 0.
void tst_ClickerWidgets::panelSingleChoice()
{
    QuestionSubmissionDetailsWidget *details = panel(1, 4, 1, { { "B" }, { "B" }, { "D" } });
    QCOMPARE(options(details->answerItems()), QStringList({ "A", "B", "C", "D" }));
    const QMap<QString, int> counts = details->counts(1);
    QCOMPARE(counts.value("A"), 0);
    QCOMPARE(counts.value("B"), 2);
    QCOMPARE(counts.value("D"), 1);
    // Marks B as the right answer. The accuracy is then the share of students who chose it, two of
    // three.
    QTest::mouseClick(details->optionButtons().at(1), Qt::LeftButton);
    QCOMPARE(child<QLabel>(details, "answerLabel")->text(), QStringLiteral("B"));
    QCOMPARE(child<QLabel>(details, "accuracyLabel")->text(), QStringLiteral("67%"));
    QVERIFY(details->answerItems().at(1)->isRight());
    QVERIFY(!details->answerItems().at(3)->isRight());
    const QJsonObject record = details->getClassroomRecordInfo().at(0).toObject();
    // The record's ratio list cuts the decimals off while the accuracy is rounded, so the same two
    // of three appear as "66%" here and as "67%" in rightRatio.
    QCOMPARE(record.value("optionsRatioList").toArray(), QJsonArray({ "0%", "66%", "0%", "33%" }));
    QCOMPARE(record.value("rightChoice").toString(), QStringLiteral("B"));
    QCOMPARE(record.value("rightRatio").toString(), QStringLiteral("67%"));
    QCOMPARE(record.value("type").toInt(), 1);
}

// Multiple choice answers are grouped by their whole combination, with the letters sorted first:
// "CA" and "AC" share one bar. Combinations nobody chose get no bar.
void tst_ClickerWidgets::panelMultipleChoice()
{
    // a student whose answer arrived twice counts twice
    QuestionSubmissionDetailsWidget *details = panel(2, 4, 1, { { "CA" }, { "AC" }, { "A" }, { "A" } });
    QCOMPARE(options(details->answerItems()), QStringList({ "A", "AC" }));
    QCOMPARE(details->counts(1).value("AC"), 2);
    QCOMPARE(details->counts(1).value("A"), 2);
    // C is clicked before A, and the label must still read "AC".
    QTest::mouseClick(details->optionButtons().at(2), Qt::LeftButton);
    QTest::mouseClick(details->optionButtons().at(0), Qt::LeftButton);
    QCOMPARE(child<QLabel>(details, "answerLabel")->text(), QStringLiteral("AC"));
    // Two of the four answers match "AC" completely. The two students with just "A" get no share
    // for being partly right.
    QCOMPARE(child<QLabel>(details, "accuracyLabel")->text(), QStringLiteral("50%"));
    QTest::mouseClick(details->optionButtons().at(0), Qt::LeftButton);
    QTest::mouseClick(details->optionButtons().at(2), Qt::LeftButton);
    QCOMPARE(child<QLabel>(details, "answerLabel")->text(), QString());
    // Taking back the last letter leaves "0%". A question for which no right answer has been
    // marked yet shows a blank instead, as panelNavigation checks.
    QCOMPARE(child<QLabel>(details, "accuracyLabel")->text(), QStringLiteral("0%"));
    const QJsonObject record = details->getClassroomRecordInfo().at(0).toObject();
    QCOMPARE(record.value("optionsList").toArray(), QJsonArray({ "A", "AC" }));
    // The list holds one entry per answer received, not one per combination.
    QCOMPARE(record.value("list").toArray().size(), 4);
    // "choice" keeps the answer as it came
    QCOMPARE(record.value("list").toArray().at(0).toObject().value("choice").toString(), QStringLiteral("CA"));
}

// Compares the whole record of a three-question quiz in which a right answer is marked for the
// first question alone; the other two must come out with an empty rightChoice and rightRatio.
void tst_ClickerWidgets::panelJudgementRecord()
{
    // The course id goes in as a number and is expected in the record as the text "4711".
    ZuMainController::getInstance()->setCourseInfo({ { "CourseID", 4711 }, { "CourseNumber", "N-1" } });
    QuestionSubmissionDetailsWidget *details = panel(3, 0, 3, { { "1", "0", "1" }, { "1", "1", "1" } });
    // The bars put "1" before "0", while the record below lists "0" before "1", and its ratios
    // follow that order.
    QCOMPARE(options(details->answerItems()), QStringList({ "1", "0" }));
    QCOMPARE(details->optionButtons().size(), 2);
    QTest::mouseClick(details->optionButtons().at(0), Qt::LeftButton);
    // A judgement answer is shown as a picture, so the label's style sheet is checked and not its
    // text.
    QVERIFY(child<QLabel>(details, "answerLabel")->styleSheet().contains("duihao2.svg"));
    QCOMPARE(child<QLabel>(details, "accuracyLabel")->text(), QStringLiteral("100%"));
    QVERIFY(details->answerItems().at(0)->isRight());

    // Both students answered "1" to the first and third question, which gives 0% and 100%; they
    // differ on the second, which gives 50% each. The type is 0 because recordType turns
    // judgement, type 3, into 0.
    const QByteArray expected = R"([
 {"optionsList":["0","1"],"optionsRatioList":["0%","100%"],"rightChoice":"1","rightRatio":"100%","type":0,
  "pointId":"point-1","courseSectionId":"4711","list":[
   {"choice":"1","count":2,"type":0,"userId":"s1","userName":"Student 1"},
   {"choice":"1","count":2,"type":0,"userId":"s2","userName":"Student 2"}]},
 {"optionsList":["0","1"],"optionsRatioList":["50%","50%"],"rightChoice":"","rightRatio":"","type":0,
  "pointId":"point-1","courseSectionId":"4711","list":[
   {"choice":"0","count":2,"type":0,"userId":"s1","userName":"Student 1"},
   {"choice":"1","count":2,"type":0,"userId":"s2","userName":"Student 2"}]},
 {"optionsList":["0","1"],"optionsRatioList":["0%","100%"],"rightChoice":"","rightRatio":"","type":0,
  "pointId":"point-1","courseSectionId":"4711","list":[
   {"choice":"1","count":2,"type":0,"userId":"s1","userName":"Student 1"},
   {"choice":"1","count":2,"type":0,"userId":"s2","userName":"Student 2"}]}])";
    // Both sides are compared as parsed JSON, so spacing and the order of keys in the text above
    // do not matter. The order of the questions, options and students does.
    QCOMPARE(details->getClassroomRecordInfo(), QJsonDocument::fromJson(expected).array());
}

// Moves through three questions and back, checking that the right answer marked for one question
// neither shows on another nor gets lost on return.
void tst_ClickerWidgets::panelNavigation()
{
    QuestionSubmissionDetailsWidget *details = panel(1, 3, 3, { { "A", "B", "C" }, { "B", "B", "C" } });
    QPushButton *pre = child<QPushButton>(details, "preBtn");
    QPushButton *next = child<QPushButton>(details, "nextBtn");
    QVERIFY(!pre->isEnabled());
    QVERIFY(next->isEnabled());
    QTest::mouseClick(details->optionButtons().at(0), Qt::LeftButton);
    // One of the two students chose A for the first question.
    QCOMPARE(child<QLabel>(details, "accuracyLabel")->text(), QStringLiteral("50%"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(details->currentQuestion(), 2);
    QVERIFY(pre->isEnabled());
    QVERIFY(details->tile(2)->selected);
    QVERIFY(!details->tile(1)->selected);
    QCOMPARE(details->counts(2).value("B"), 2);
    // Question 2 has no right answer yet, so the button checked for question 1 must be released.
    // The accuracy then shows a single space, not "0%".
    QVERIFY(!details->optionButtons().at(0)->isChecked());
    QCOMPARE(child<QLabel>(details, "accuracyLabel")->text(), QStringLiteral(" "));
    QTest::mouseClick(next, Qt::LeftButton);
    // Question 3 is the last, so there is nothing to go on to. The two clicks that follow lead
    // back to question 1.
    QVERIFY(!next->isEnabled());
    QTest::mouseClick(pre, Qt::LeftButton);
    QTest::mouseClick(pre, Qt::LeftButton);
    QCOMPARE(details->currentQuestion(), 1);
    // The mark, the accuracy and the answer text come back as they were left.
    QVERIFY(details->optionButtons().at(0)->isChecked());
    QCOMPARE(child<QLabel>(details, "accuracyLabel")->text(), QStringLiteral("50%"));
    QCOMPARE(child<QLabel>(details, "answerLabel")->text(), QStringLiteral("A"));

    // With a single question there is no way forward or back, so both buttons are disabled from
    // the start.
    QuestionSubmissionDetailsWidget *single = panel(3, 0, 1, { { "1" } });
    QVERIFY(!child<QPushButton>(single, "preBtn")->isEnabled());
    QVERIFY(!child<QPushButton>(single, "nextBtn")->isEnabled());
    // folding
    QTest::mouseClick(child<QPushButton>(single, "upBtn"), Qt::LeftButton);
    QCOMPARE(single->size(), QSize(428, 50));
    QTest::mouseClick(child<QPushButton>(single, "upBtn"), Qt::LeftButton);
    QCOMPARE(single->size(), QSize(638, 534));
}

// The bars column follows from the type: one per option for single choice, one per different
// answer for multiple choice, and two for judgement.
void tst_ClickerWidgets::barsStandInTheMiddle_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("answers"); // one answer each, to the single question
    QTest::addColumn<int>("bars");
    QTest::newRow("single choice, four options") << 1 << 4 << QStringList { "B", "B", "D" } << 4;
    QTest::newRow("single choice, six options") << 1 << 6 << QStringList { "F" } << 6;
    QTest::newRow("multiple choice, two answers") << 2 << 4 << QStringList { "AC", "A" } << 2;
    QTest::newRow("judgement") << 3 << 0 << QStringList { "1", "0", "1" } << 2;
}

// However few bars a question has, they stand in the middle between the previous and next buttons, not
// against the left end of the chart.
void tst_ClickerWidgets::barsStandInTheMiddle()
{
    QFETCH(int, type);
    QFETCH(int, options);
    QFETCH(QStringList, answers);
    QFETCH(int, bars);
    // Makes each answer a student of its own with a list of one, the shape that panel() takes.
    QList<QStringList> perStudent;
    for (const QString &answer : qAsConst(answers))
        perStudent << QStringList { answer };
    QuestionSubmissionDetailsWidget *details = panel(type, options, 1, perStudent);
    // The bars are placed by a layout whose request is still waiting in the queue; without this
    // their positions could be read too early.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QuestionAnswerItem *> items = details->answerItems();
    QCOMPARE(items.size(), bars);
    // Grows into the rectangle around all the bars, in the panel's coordinates. It starts out
    // null, and uniting with a null rectangle gives the other one unchanged.
    QRect drawn;
    for (QuestionAnswerItem *item : items)
        drawn |= QRect(item->mapTo(details, QPoint(0, 0)), item->size());
    const QWidget *pre = child<QPushButton>(details, "preBtn");
    const QWidget *next = child<QPushButton>(details, "nextBtn");
    // The gap runs from the right edge of the previous button to the left edge of the next one.
    // Its middle need not be the panel's own middle, so it is worked out from the buttons.
    const QPoint preRight = pre->mapTo(details, QPoint(pre->width(), 0));
    const QPoint nextLeft = next->mapTo(details, QPoint(0, 0));
    const int between = (preRight.x() + nextLeft.x()) / 2;
    QVERIFY2(qAbs(drawn.center().x() - between) <= 3,
        qPrintable(QStringLiteral("bars over x %1..%2, middle at %3").arg(drawn.left()).arg(drawn.right()).arg(between)));
}

// Each window as the room shows it on a 1920 x 1080 screen, saved for a look and checked for its size
// and its two colours: the panel #2E3249 and the buttons' border #2C7DFB.
void tst_ClickerWidgets::screenshots()
{
    // Skips on other screen sizes, since the pictures are meant to show the windows as they look
    // on this one.
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080))
        QSKIP("needs a 1920 x 1080 screen (the _1920x1080 run)");
    const QString artefacts = QStringLiteral(ZU_TEST_ARTEFACTS "/ZuDocumentationWidget");
    QVERIFY(QDir().mkpath(artefacts));
    // The style sheet names this object, so the grey background applies to the content area and is
    // not inherited by the windows inside it.
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setStyleSheet(QStringLiteral("QWidget#content{background:#3A3F44;}"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    // Installed before the windows are created, so that they take their texts from it. It lives on
    // the stack, and its destructor takes it out of the application again.
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/translation/ZuRemoteClass_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    QWidget *previous = nullptr;
    // Shows one window at a time, saves its picture, and compares its size and two pixels. A
    // failed comparison leaves the lambda, not the test function, so the calls after it still run.
    const auto check = [&](QWidget *window, const QString &name, QSize size, QWidget *button, QPoint inside) {
        if (previous)
            previous->hide();
        previous = window;
        window->move(100, 100);
        window->show();
        window->raise();
        QTest::qWait(100);
        QCOMPARE(window->size(), size);
        // Grabs the content area at the window's place, so the picture includes whatever
        // background shows behind the window's edges.
        const QImage shot = m_content->grab(window->geometry()).toImage();
        QVERIFY(shot.save(artefacts + QLatin1Char('/') + name + QStringLiteral(".png")));
        // The point is chosen by the caller on a bare part of the panel, away from texts and
        // controls.
        QCOMPARE(shot.pixelColor(inside).name(), QStringLiteral("#2e3249"));
        // The middle of the button's upper edge, where its border is painted.
        const QPoint top = button->mapTo(window, QPoint(button->width() / 2, 0));
        QCOMPARE(shot.pixelColor(top).name(), QStringLiteral("#2c7dfb"));
    };
    auto *dialog = new QuestionGrabDlg(m_content);
    check(dialog, QStringLiteral("quizsetup"), QSize(440, 404), child<QPushButton>(dialog, "reSendBtn"), QPoint(12, 200));
    auto *running = new QuestionBeginAnswerWidget(m_content);
    running->setStudentCount(30);
    running->setSubmittedCount(12);
    check(running, QStringLiteral("quizrunning"), QSize(444, 404), child<QPushButton>(running, "endBtn"),
        QPoint(20, 200));
    auto *judgement = new QuestionAnswerSheet(m_content);
    judgement->initQuestions(3, 3, 4);
    judgement->show();
    // The sheet is shown before this so that the click can reach the row; the picture then has an
    // answered question beside open ones.
    QTest::mouseClick(optionButton(judgement->item(1), 0), Qt::LeftButton);
    check(judgement, QStringLiteral("answersheet-judgement"), QSize(611, 574),
        child<QPushButton>(judgement, "submitBtn"), QPoint(12, 300));
    auto *choice = new QuestionAnswerSheet(m_content);
    choice->initQuestions(2, 4, 6);
    choice->show();
    QTest::mouseClick(optionButton(choice->item(2), 0), Qt::LeftButton);
    QTest::mouseClick(optionButton(choice->item(2), 3), Qt::LeftButton);
    check(choice, QStringLiteral("answersheet-choice"), QSize(611, 574), child<QPushButton>(choice, "submitBtn"),
        QPoint(12, 300));
    previous->hide();
    // This window does not go through check, because its bars and the praise button are compared
    // as well. Two of three students answered B to the first question, so its bar is filled in
    // part.
    QuestionSubmissionDetailsWidget *details = panel(1, 4, 3, { { "B", "A", "C" }, { "B", "B", "C" }, { "D", "A", "C" } });
    QCOMPARE(child<QLabel>(details, "titleLabel")->text(), QStringLiteral("单选"));
    QTest::mouseClick(details->optionButtons().at(1), Qt::LeftButton);
    details->move(100, 100);
    details->raise();
    QTest::qWait(100);
    const QImage shot = m_content->grab(details->geometry()).toImage();
    QVERIFY(shot.save(artefacts + QStringLiteral("/quizstatistics.png")));
    QCOMPARE(shot.pixelColor(20, 100).name(), QStringLiteral("#2e3249"));
    QuestionAnswerItem *right = details->answerItems().at(1);
    QVERIFY(right->isRight());
    // The item gives its rectangles in its own coordinates, so they are moved into those of the
    // panel, which are also the picture's.
    const QRect praise = right->praiseRect().translated(right->mapTo(details, QPoint(0, 0)));
    QVERIFY(!praise.isEmpty());
    // The button must lie wholly inside the panel, or part of it would be cut off.
    QVERIFY(details->rect().contains(praise));
    QCOMPARE(shot.pixelColor(praise.center()).name(), QStringLiteral("#ffb020"));
    const QRect fill = right->fillRect().translated(right->mapTo(details, QPoint(0, 0)));
    QCOMPARE(shot.pixelColor(fill.center()).name(), QStringLiteral("#649ef9"));
}

void tst_ClickerWidgets::textsInEachLanguage_data()
{
    QTest::addColumn<textsweep::Language>("language");
    QTest::newRow("Chinese") << textsweep::Language::Chinese;
    QTest::newRow("English") << textsweep::Language::English;
    QTest::newRow("Japanese") << textsweep::Language::Japanese;
}

// Every quiz window in the chosen language: no source key ("single_choice", "di1ti"), no Chinese under
// English, nothing cut or elided; the statistics panel shows its bars.
void tst_ClickerWidgets::textsInEachLanguage()
{
    QFETCH(textsweep::Language, language);
    textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
    QVERIFY(catalogues.loaded());
    const QString artefacts = QStringLiteral(ZU_TEST_ARTEFACTS "/ZuDocumentationWidget");
    QVERIFY(QDir().mkpath(artefacts));
    textsweep::Sweeper sweeper(language, {});
    // Shows a window, saves its picture and sweeps its texts while it is visible, then hides it so
    // that the next one stands alone.
    const auto check = [&](QWidget *window, const QString &name) {
        window->move(100, 100);
        window->show();
        window->raise();
        QTest::qWait(100);
        QVERIFY(
            window->grab().save(QStringLiteral("%1/texts-%2-%3.png").arg(artefacts, name, textsweep::code(language))));
        textsweep::shoot(window, name, language);
        const QStringList faults = sweeper.sweep(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        window->hide();
    };
    check(new QuestionGrabDlg(m_content), QStringLiteral("quizsetup"));
    auto *running = new QuestionBeginAnswerWidget(m_content);
    running->setStudentCount(30);
    running->setSubmittedCount(12);
    check(running, QStringLiteral("quizrunning"));
    auto *sheet = new QuestionAnswerSheet(m_content);
    sheet->initQuestions(2, 4, 6);
    check(sheet, QStringLiteral("answersheet"));
    for (int type : { 1, 2, 3 }) {
        // A judgement question has no options (the set-up dialog gives 0) and true or false answers.
        QuestionSubmissionDetailsWidget *details = type == 3
            ? panel(type, 0, 3, { { "1", "0", "1" }, { "1", "1", "0" }, { "0", "0", "1" } })
            : panel(type, 4, 3, { { "B", "A", "C" }, { "B", "B", "C" }, { "D", "A", "C" } });
        // A panel without bars would pass the sweep without its bar texts having been looked at.
        QVERIFY(!details->answerItems().isEmpty());
        check(details, QStringLiteral("quizstatistics-type%1").arg(type));
    }
}

void tst_ClickerWidgets::textsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("choice statistics panel") << "statistics";
    QTest::newRow("subjective answer viewer") << "viewer";
    QTest::newRow("student's answer board") << "board";
}

// Each window switches English -> Chinese -> English while it shows: its title, the texts made from its
// state (the quiz type, the question tiles, a bar's count) and the texts its items draw, read as the
// program's catalogues give them.
void tst_ClickerWidgets::textsFollowTheLanguage()
{
    QFETCH(QString, window);
    using languageswitch::Probe;
    const QString catalogueDir = QStringLiteral(CATALOGUE_DIR);
    // Stands before the windows are created and stays until the end of the function, around the
    // whole switch.
    languageswitch::Session session(catalogueDir);
    const auto shownIn = [catalogueDir](int language, const char *context, const char *source) {
        return languageswitch::shown(language, catalogueDir, context, source);
    };
    // Returns a reader, not a text, because the probes must see the label as it is after each
    // switch. A label that is absent or has been replaced in the meantime reads "(no label)" and
    // fails the comparison without a crash.
    const auto labelText = [](QWidget *root, const char *name) {
        QPointer<QLabel> label = root->findChild<QLabel *>(QLatin1String(name));
        return [label] { return label ? label->text() : QStringLiteral("(no label)"); };
    };
    QList<Probe> probes;
    QWidget *shown = nullptr;
    if (window == QLatin1String("statistics")) {
        QuestionSubmissionDetailsWidget *details
            = panel(1, 4, 3, { { "B", "A", "C" }, { "B", "B", "C" }, { "D", "A", "C" } });
        QuestionTitleItem *tile = details->tile(2);
        QuestionAnswerItem *bar = details->answerItems().at(1); // "B", answered twice
        // What the tile and the bar draw, as their paint makes it.
        auto *tileScreen = new languageswitch::LastPaint(tile, [tile] { return tile->title; });
        auto *barScreen = new languageswitch::LastPaint(
            bar, [] { return QStringLiteral("2") + QCoreApplication::translate("QuestionAnswerItem", "per"); });
        // The tile's title is put together from two translated pieces around the number, as in
        // "di", 2, "ti", so it has no single source text to look up and needs this function.
        const auto tileTitle = [shownIn](int language) {
            const char *context = "QuestionSubmissionDetailsWidget";
            return shownIn(language, context, "di") + QStringLiteral("2") + shownIn(language, context, "ti");
        };
        // The tile is read in three ways: its stored title, its drawn text and its last paint, and
        // all of them have to follow the language. Its entries leave context and source null, as
        // tileTitle supplies the expected text. The bar draws several texts, of which the first
        // line is its count, made from "2" and the translated "per".
        probes = {
            { "title", labelText(details, "titleLabel"), "QuestionSubmissionDetailsWidget", "single_choice" },
            { "tile", [tile] { return tile->title; }, nullptr, nullptr, {}, {}, tileTitle },
            { "tile drawn", [tile] { return languageswitch::drawnText(tile); }, nullptr, nullptr, {}, {}, tileTitle },
            { "tile on screen", [tileScreen] { return tileScreen->painted(); }, nullptr, nullptr, {}, {}, tileTitle },
            { "bar count drawn", [bar] { return languageswitch::drawnText(bar).section(QLatin1Char('\n'), 0, 0); },
                "QuestionAnswerItem", "per", {}, QStringLiteral("2") },
            { "bar count on screen", [barScreen] { return barScreen->painted(); }, "QuestionAnswerItem", "per", {},
                QStringLiteral("2") },
        };
        shown = details;
    } else if (window == QLatin1String("viewer")) {
        auto *viewer = new QuestionSubjectInfo(m_content);
        // An empty list brings up the label for no answers, which is the text this case is about.
        viewer->setQuestionList({});
        viewer->move(100, 100);
        viewer->show();
        QPointer<QLabel> empty = viewer->findChild<QLabel *>(QStringLiteral("emptyLabel"));
        QVERIFY(empty);
        QTRY_VERIFY(empty->isVisible()); // placed a second after the viewer's size is set
        probes = {
            { "title", labelText(viewer, "pageLabel"), "QuestionSubjectInfo", "主观" },
            { "no answers", labelText(viewer, "emptyLabel"), "QuestionSubjectInfo", "empty" },
            // the label is centred again for its new width
            { "no answers centred",
                [empty, viewer] {
                    // Gives the label's text if it fits its place, and otherwise a message with
                    // the measurements. The message cannot equal the expected translation, so a
                    // label left at the width of the former language fails the same comparison and
                    // says why.
                    const QWidget *area = viewer->findChild<QWidget *>(QStringLiteral("contentWgt"));
                    const int middle = empty->geometry().center().x(); // placed by the content area's size
                    return qAbs(middle - area->width() / 2) <= 1 && empty->width() == empty->sizeHint().width()
                        ? empty->text()
                        : QStringLiteral("(placed for another text: %1 wide for %2, middle %3 of %4)")
                              .arg(empty->width())
                              .arg(empty->sizeHint().width())
                              .arg(middle)
                              .arg(area->width());
                },
                "QuestionSubjectInfo", "empty" },
        };
        shown = viewer;
    } else {
        auto *board = new QuestionSubject(m_content);
        board->move(300, 150);
        board->show();
        // The sources of these two texts are Chinese themselves, so the context and the source are
        // given just as the program's catalogues list them.
        probes = {
            { "title", labelText(board, "label"), "QuestionSubject", "答题卡" },
            { "submit", [board] { return board->findChild<QPushButton *>(QStringLiteral("submitBtn"))->text(); },
                "QuestionSubject", "提交" },
        };
        shown = board;
    }
    QVERIFY(QTest::qWaitForWindowExposed(m_content->window()));
    const QString artefacts = QStringLiteral(ZU_TEST_ARTEFACTS "/ZuDocumentationWidget");
    QVERIFY(QDir().mkpath(artefacts));
    // Each language's screenshot, and nothing cut in the texts switched to it.
    const auto shoot = [&](textsweep::Language language) {
        QVERIFY(shown->grab().save(
            QStringLiteral("%1/languagelive-%2-%3.png").arg(artefacts, window, textsweep::code(language))));
        const QStringList faults = textsweep::Sweeper(language, {}).sweep(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    };
    // The callback takes the Chinese picture in the middle of the round, while that language is
    // showing.
    languageswitch::switchAndVerify(probes, catalogueDir, [&] { shoot(textsweep::Language::Chinese); });
    // A failed check inside the helper ends the helper alone. Without this test the function would
    // go on to save an English picture of a window that is not in the expected state.
    if (QTest::currentTestFailed())
        return;
    // Gives delayed placing and repainting time to finish after the switch back, before the
    // English texts are measured.
    QTest::qWait(200);
    shoot(textsweep::Language::English);
}

// Supplies main() with an application object and runs the slots of the class. The moc file has to
// be included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_ClickerWidgets)
#include "tst_clickerwidgets.moc"
