// The widget library's own windows in Chinese and in English, with the program's catalogue and Qt's own
// installed as the program installs them: the message and ask dialogs (their default buttons), the date
// picker and the label helper (the room's tools panel is swept with the real plug-ins in
// tst_toolspaneltexts). Each is swept for texts in the other language, source keys and texts cut without an
// ellipsis; dialogs must sit over the middle of their window. Screenshots per language go to build/test-artefacts.
#include "askdlg.h"
#include "floattip.h"
#include "hostilenames.h"
#include "lfpopupcalendar.h"
#include "textsweep.h"
#include "zuhallmaincontrol.h"
#include "zumessagedialog.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString artefact(const QString &name, textsweep::Language language)
{
    QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS));
    return QStringLiteral(ZU_TEST_ARTEFACTS "/texts-%1-%2.png").arg(name, textsweep::code(language));
}

// A delegate or a widget that draws one way of showing text, for the sweep's own check.
enum class Drawing { Whole, Clipped, Elided, PastTheEdge, OffItsBadge, OverAnother, Untranslated };

void drawCase(QPainter *painter, const QRect &box, Drawing drawing)
{
    const QString text = QStringLiteral("Members join the class automatically");
    const QRect cell(box.left() + 4, box.top(), 60, box.height());
    switch (drawing) {
    case Drawing::Whole:
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("On"));
        break;
    case Drawing::Clipped: // QPainter clips a text to its rectangle when it does not fit
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    case Drawing::Elided:
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
        break;
    case Drawing::PastTheEdge:
        painter->drawText(QPointF(box.right() - 30, box.center().y()), text);
        break;
    case Drawing::OffItsBadge:
        painter->fillRect(QRect(box.left() + 40, box.top() + 2, 30, box.height() - 4), Qt::darkBlue);
        painter->drawText(QRect(box.left() + 40, box.top(), 30, box.height()), Qt::AlignCenter | Qt::TextDontClip,
            QStringLiteral("Ended class"));
        break;
    case Drawing::OverAnother:
        painter->drawText(QPointF(box.left() + 4, box.center().y()), QStringLiteral("Teacher"));
        painter->drawText(QPointF(box.left() + 20, box.center().y()), QStringLiteral("Student"));
        break;
    case Drawing::Untranslated:
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("已结束"));
        break;
    }
}

class CaseDelegate : public QStyledItemDelegate
{
public:
    explicit CaseDelegate(Drawing drawing)
        : m_drawing(drawing)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        painter->save();
        drawCase(painter, option.rect, m_drawing);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(200, 30); }

private:
    Drawing m_drawing;
};

class CaseWidget : public QWidget
{
public:
    explicit CaseWidget(Drawing drawing, QWidget *parent)
        : QWidget(parent)
        , m_drawing(drawing)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawCase(&painter, rect(), m_drawing);
    }

private:
    Drawing m_drawing;
};

} // namespace

Q_DECLARE_METATYPE(Drawing)

class tst_UiTexts : public QObject
{
    Q_OBJECT

    QWidget m_owner; // the window the dialogs belong to
    QTemporaryDir m_dir;
    QString m_picture; // a picture an <img> in a text points at; nothing may read it
    std::unique_ptr<hostilenames::FileOpens> m_opens;

    // The floating tip's label that shows text (else the last one found), or null.
    static QLabel *shownTipLabel(const QString &text)
    {
        QLabel *any = nullptr;
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *label = qobject_cast<QLabel *>(widget);
            if (!label || label->objectName() != QLatin1String("labelTips") || !floattip::tipOf(label))
                continue;
            if (label->text() == text)
                return label;
            any = label;
        }
        return any;
    }

    void sweep(QWidget *widget, textsweep::Language language)
    {
        const QStringList faults = textsweep::Sweeper(language, {}).sweep(widget);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        m_picture = m_dir.filePath(QStringLiteral("face.png"));
        QVERIFY(hostilenames::makePicture(m_picture));
        m_opens = std::make_unique<hostilenames::FileOpens>(m_picture);
        QVERIFY(m_opens->isValid());
        m_owner.setWindowTitle(QStringLiteral("owner"));
        m_owner.setGeometry(150, 100, 1100, 700);
        m_owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_owner));
    }

    void languages_data()
    {
        QTest::addColumn<textsweep::Language>("language");
        QTest::newRow("Chinese") << textsweep::Language::Chinese;
        QTest::newRow("English") << textsweep::Language::English;
        QTest::newRow("Japanese") << textsweep::Language::Japanese;
    }

    // ZuMessageDialog::information and AskDlg with their default buttons, over the middle of the window.
    void dialogs_data() { languages_data(); }
    void dialogs()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        QVERIFY(catalogues.loaded());
        QStringList found;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<ZuMessageDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<ZuMessageDialog *>(QApplication::activeModalWidget());
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->grab().save(artefact(QStringLiteral("message-dialog"), language));
            textsweep::shoot(dialog, QStringLiteral("message-dialog"), language);
            found = textsweep::Sweeper(language, {}).sweep(dialog);
            found << textsweep::offCentre(dialog, &m_owner);
            dialog->reject();
        });
        ZuMessageDialog::information(&m_owner, QStringLiteral("42"), true, false);
        found.removeAll(QString());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));

        AskDlg ask(&m_owner);
        ask.initUI(QStringLiteral("42"), QString(), QString());
        ask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ask));
        ask.grab().save(artefact(QStringLiteral("ask-dialog"), language));
        QVERIFY(!textsweep::shoot(&ask, QStringLiteral("ask-dialog"), language).isEmpty());
        sweep(&ask, language);
        QVERIFY2(textsweep::offCentre(&ask, &m_owner).isEmpty(), qPrintable(textsweep::offCentre(&ask, &m_owner)));
    }

    void datePicker_data() { languages_data(); }
    void datePicker()
    {
        QFETCH(textsweep::Language, language);
        textsweep::Catalogues catalogues(language, QStringLiteral(CATALOGUE_DIR));
        LfPopupCalendar picker(&m_owner);
        picker.move(40, 40);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.grab().save(artefact(QStringLiteral("date-picker"), language));
        sweep(&picker, language);
    }

    // The sweep reads what delegates and paint events draw: a text cut by its rectangle, past its box, off the
    // badge under it, over another text, elided or in the other language is a fault; a whole one is not, nor an
    // elided one where the widget shows user data.
    void drawnTexts_data()
    {
        QTest::addColumn<Drawing>("drawing");
        QTest::addColumn<bool>("userData");
        QTest::addColumn<QString>("fault"); // empty: none
        QTest::newRow("whole") << Drawing::Whole << false << QString();
        QTest::newRow("clipped to its rectangle") << Drawing::Clipped << false << QStringLiteral("cut");
        QTest::newRow("elided") << Drawing::Elided << false << QStringLiteral("cut: elided");
        QTest::newRow("elided user data") << Drawing::Elided << true << QString();
        QTest::newRow("past the box") << Drawing::PastTheEdge << false << QStringLiteral("cut");
        QTest::newRow("off its badge") << Drawing::OffItsBadge << false << QStringLiteral("runs off the shape under it");
        QTest::newRow("over another text") << Drawing::OverAnother << false
                                           << QStringLiteral("texts drawn over each other");
        QTest::newRow("Chinese under English") << Drawing::Untranslated << false << QStringLiteral("Chinese text");
    }
    void drawnTexts()
    {
        QFETCH(Drawing, drawing);
        QFETCH(bool, userData);
        QFETCH(QString, fault);
        QWidget window;
        window.setGeometry(200, 200, 420, 200);
        QStringListModel model({ QStringLiteral("row") });
        auto *view = new QListView(&window);
        view->setObjectName(QStringLiteral("names"));
        view->setGeometry(0, 0, 200, 100);
        view->setModel(&model);
        CaseDelegate delegate(drawing);
        view->setItemDelegate(&delegate);
        auto *painted = new CaseWidget(drawing, &window);
        painted->setObjectName(QStringLiteral("painted"));
        painted->setGeometry(210, 0, 200, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        textsweep::Options options;
        if (userData)
            options.mayElide = QStringList { QStringLiteral("names"), QStringLiteral("painted") };
        const QStringList faults = textsweep::Sweeper(textsweep::Language::English, options).sweep(&window);
        const QString both = faults.join(QLatin1Char('\n'));
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(both));
            return;
        }
        QVERIFY2(faults.size() == 2, qPrintable(both)); // the row's and the widget's
        QVERIFY2(faults.at(0).contains(fault) && faults.at(1).contains(fault), qPrintable(both));
        QVERIFY2((both.contains(QLatin1String("row 0")) && both.contains(QLatin1String("/painted \"")))
                || fault == QLatin1String("Chinese text"),
            qPrintable(both));
    }

    // The one helper for fixed sizes: elided with "…" and the whole text as tooltip only when cut.
    void elidedLabel()
    {
        QLabel label(&m_owner);
        label.setFixedSize(60, 20);
        const QString longText = QStringLiteral("Members join the class automatically");
        ZuUIHelper::setElidedText(&label, longText);
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QCOMPARE(label.toolTip(), longText);
        QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= 60);
        ZuUIHelper::setElidedText(&label, QStringLiteral("On"));
        QCOMPARE(label.text(), QStringLiteral("On"));
        QVERIFY(label.toolTip().isEmpty());
    }

    // Texts from outside that look like markup, through the shared helpers that show them: each shows as
    // typed, cut or whole, with the whole text as the tooltip's rendered text.
    void outsideTextAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bold") << QStringLiteral("<b>Members</b> join the class automatically");
        QTest::newRow("picture") << QStringLiteral("<img src=%1>x").arg(m_picture);
        QTest::newRow("entities") << QStringLiteral("&lt;b&gt; &amp; join the class automatically");
    }

    void outsideTextAsText()
    {
        QFETCH(QString, text);
        QLabel elided(&m_owner);
        elided.setFixedSize(60, 20);
        ZuUIHelper::setElidedText(&elided, text);
        QStringList faults { hostilenames::nameAsText(&elided, QStringLiteral("elided label"), text) };
        QLabel widening(&m_owner);
        ZuUIHelper::setWideningText(&widening, text, 60);
        faults << hostilenames::shownAsText(&widening, QStringLiteral("widening label"), text);
        ZuHallMainControl::getInstance()->showHallTooltip(text, &m_owner, false, 3000);
        faults << hostilenames::shownAsText(
            shownTipLabel(text), QStringLiteral("floating tip"), text);
        QTimer::singleShot(0, this, [&faults, text] {
            QTest::qWaitFor([] { return qobject_cast<ZuMessageDialog *>(QApplication::activeModalWidget()); });
            auto *dialog = qobject_cast<ZuMessageDialog *>(QApplication::activeModalWidget());
            if (dialog)
                dialog->grab(); // painting is what would read a picture
            QLabel *label = dialog ? dialog->findChild<QLabel *>(QStringLiteral("label")) : nullptr;
            faults << hostilenames::shownAsText(label, QStringLiteral("message dialog"), text);
            if (dialog)
                dialog->reject();
        });
        ZuMessageDialog::information(&m_owner, text, true, false);
        elided.grab();
        widening.grab();
        if (QLabel *tip = shownTipLabel(text))
            tip->window()->grab();
        faults.removeAll(QString());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(m_opens->count(), 0);
    }
};

QTEST_MAIN(tst_UiTexts)
#include "tst_uitexts.moc"
