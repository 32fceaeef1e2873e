// The bands behind the strips: the collapse arrow's images by side and state (normal and hover), the
// signal of a click, setActive resetting the top arrow, no arrow for a member, and the sizes published
// with the layout events.
#include "zumainhlayout.h"
#include "zumainvlayout.h"

#include "zuimagebutton.h"
#include "zuuihelper.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// The image a state of the button shows ("" for the normal state, "hover").
QString arrowImage(QWidget &host, const QString &state = QString())
{
    const auto *arrow = host.findChild<ZuImageButton *>();
    const QString selector = state.isEmpty() ? QStringLiteral("QPushButton\\{") : "QPushButton:" + state + "\\{";
    const QRegularExpression re(selector + "[^}]*url\\(\"([^\"]+)\"\\)");
    return re.match(arrow->styleSheet()).captured(1);
}

bool arrowShown(QWidget &host) { return !host.findChild<ZuImageButton *>()->isHidden(); }
bool bandShown(QWidget &host) { return !host.findChild<QWidget *>(QStringLiteral("WidgetBG"))->isHidden(); }

// A 1600 x 900 area with 320 x 180 tiles, each band in its own host widget.
struct Bands
{
    Bands()
    {
        ZuUIHelper::setVideoItemSize(320, 180);
        top = new ZuMainVLayout;
        side = new ZuMainHLayout;
        topHost.setLayout(top);
        sideHost.setLayout(side);
        topHost.resize(1600, 900);
        sideHost.resize(1600, 900);
        topHost.show();
        sideHost.show();
    }
    QWidget topHost;
    QWidget sideHost;
    ZuMainVLayout *top = nullptr;
    ZuMainHLayout *side = nullptr;
};

} // namespace

class tst_VideoStrips : public QObject
{
    Q_OBJECT

private slots:
    void sideArrowBySideAndState_data();
    void sideArrowBySideAndState();
    void topArrowFollowsTheBand();
    void setActiveResetsTheTopArrow();
    void arrowOnlyForAnActiveTeacher_data();
    void arrowOnlyForAnActiveTeacher();
    void bandSizes();
};

void tst_VideoStrips::sideArrowBySideAndState_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("collapseByClick");
    QTest::addColumn<QString>("shownImage");
    QTest::addColumn<QString>("collapsedImage");
    QTest::newRow("band at the right, clicked") << 0 << true << "right"
                                                << "left";
    QTest::newRow("band at the right, set") << 0 << false << "right"
                                            << "left";
    QTest::newRow("band at the left, clicked") << 1 << true << "left"
                                               << "right";
    QTest::newRow("band at the left, set") << 1 << false << "left"
                                           << "right";
}

// A shown band's arrow points at its edge, a collapsed one's away from it; a click reports the new
// state, setBGWidgetVisible reports nothing.
void tst_VideoStrips::sideArrowBySideAndState()
{
    QFETCH(int, side);
    QFETCH(bool, collapseByClick);
    QFETCH(QString, shownImage);
    QFETCH(QString, collapsedImage);
    Bands bands;
    bands.side->setActive(true);
    bands.side->setLayoutDirection(side);
    QCOMPARE(arrowImage(bands.sideHost), ":/images/" + shownImage + ".svg");
    QCOMPARE(arrowImage(bands.sideHost, "hover"), ":/images/" + shownImage + "_hover.svg");
    QSignalSpy reported(bands.side, &ZuMainHLayout::sigBGWidgetIsVisible);
    auto *arrow = bands.sideHost.findChild<ZuImageButton *>();
    const auto collapse = [&](bool visible) {
        if (collapseByClick)
            QTest::mouseClick(arrow, Qt::LeftButton);
        else
            bands.side->setBGWidgetVisible(visible);
    };
    collapse(false);
    QVERIFY(!bandShown(bands.sideHost));
    QCOMPARE(arrowImage(bands.sideHost), ":/images/" + collapsedImage + ".svg");
    QCOMPARE(arrowImage(bands.sideHost, "hover"), ":/images/" + collapsedImage + "_hover.svg");
    collapse(true);
    QVERIFY(bandShown(bands.sideHost));
    QCOMPARE(arrowImage(bands.sideHost), ":/images/" + shownImage + ".svg");
    if (collapseByClick) {
        QCOMPARE(reported.size(), 2);
        QCOMPARE(reported.at(0).at(0).toBool(), false);
        QCOMPARE(reported.at(1).at(0).toBool(), true);
    } else {
        QCOMPARE(reported.size(), 0);
    }
}

void tst_VideoStrips::topArrowFollowsTheBand()
{
    Bands bands;
    QSignalSpy reported(bands.top, &ZuMainVLayout::sigBGWidgetIsVisible);
    auto *arrow = bands.topHost.findChild<ZuImageButton *>();
    auto *separator = bands.topHost.findChild<QLabel *>();
    QCOMPARE(arrowImage(bands.topHost), QStringLiteral(":/images/up.svg"));
    QTest::mouseClick(arrow, Qt::LeftButton);
    QVERIFY(!bandShown(bands.topHost));
    QVERIFY(separator->isHidden());
    QCOMPARE(arrowImage(bands.topHost), QStringLiteral(":/images/down.svg"));
    QCOMPARE(arrowImage(bands.topHost, "hover"), QStringLiteral(":/images/down_hover.svg"));
    QTest::mouseClick(arrow, Qt::LeftButton);
    QVERIFY(bandShown(bands.topHost));
    QVERIFY(!separator->isHidden());
    QCOMPARE(arrowImage(bands.topHost), QStringLiteral(":/images/up.svg"));
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.at(0).at(0).toBool(), false);
    QCOMPARE(reported.at(1).at(0).toBool(), true);
    bands.top->setBGWidgetVisible(false);
    QCOMPARE(arrowImage(bands.topHost), QStringLiteral(":/images/down.svg"));
    QCOMPARE(reported.size(), 2);
}

void tst_VideoStrips::setActiveResetsTheTopArrow()
{
    Bands bands;
    bands.top->setBGWidgetVisible(false);
    QCOMPARE(arrowImage(bands.topHost), QStringLiteral(":/images/down.svg"));
    bands.top->setActive(true);
    QCOMPARE(arrowImage(bands.topHost), QStringLiteral(":/images/up.svg"));
    QVERIFY(bandShown(bands.topHost));
    bands.top->setActive(false);
    QVERIFY(!bandShown(bands.topHost));
    QVERIFY(!arrowShown(bands.topHost));
}

void tst_VideoStrips::arrowOnlyForAnActiveTeacher_data()
{
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("arrow");
    QTest::newRow("active teacher") << true << true << true;
    QTest::newRow("inactive teacher") << true << false << false;
    QTest::newRow("active member") << false << true << false;
    QTest::newRow("inactive member") << false << false << false;
}

// The band shows and hides with setActive for everyone; the arrow only for an active teacher.
void tst_VideoStrips::arrowOnlyForAnActiveTeacher()
{
    QFETCH(bool, teacher);
    QFETCH(bool, active);
    QFETCH(bool, arrow);
    Bands bands;
    bands.top->setIsTeacher(teacher);
    bands.side->setIsTeacher(teacher);
    bands.top->setActive(active);
    bands.side->setActive(active);
    QCOMPARE(arrowShown(bands.topHost), arrow);
    QCOMPARE(arrowShown(bands.sideHost), arrow);
    QCOMPARE(bandShown(bands.topHost), active);
    QCOMPARE(bandShown(bands.sideHost), active);
    // A member's band still collapses and expands with the teacher's state.
    bands.top->setBGWidgetVisible(false);
    QCOMPARE(arrowShown(bands.topHost), arrow);
    QVERIFY(!bandShown(bands.topHost));
}

// The top band's size counts the separator; the side band is as wide as a tile and as high as the area.
void tst_VideoStrips::bandSizes()
{
    Bands bands;
    bands.side->setActive(true);
    QTRY_COMPARE(bands.top->bgWidgetSize(), QSize(1600, 181));
    QTRY_COMPARE(bands.side->bgWidgetSize(), QSize(320, 900));
}

QTEST_MAIN(tst_VideoStrips)
#include "tst_videostrips.moc"
