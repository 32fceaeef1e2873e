// The cloud pages of the real bin/wplugins/ZuCloud.so in each language the program loads, switched through the
// controller as the settings dialog does (the program's catalogues from the build, Qt's own), with the cloud
// API stand-in behind the view: the file page, the share dialog's phone and link pages, the share and
// download tips, the transfer pop-up, the folder picker and the delete question. English shows no Han
// character but the seeded names, Chinese shows its Chinese texts and Japanese its Japanese ones. Screenshots of the share page in each language land in ZU_TEST_ARTEFACTS.
#include "cloudseed.h"
#include "httppeerprocess.h"
#include "quickfixture.h"
#include "roomplugin.h"
#include "textsweep.h"
#include "transferfixture.h"

#include "ccloudcontrol.h"
#include "ccloudfilecontroller.h"
#include "ccloudfilemodel.h"
#include "ccloudsortmodel.h"
#include "ccoursepushcontrol.h"
#include "ccoursepushmodel.h"
#include "cnetworkhandle.h"
#include "treemodel.h"
#include "zuappproperties.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zuuihelper.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickWidget>
#include <QtTest>

using namespace cloudtest;
using textsweep::Language;

namespace {

constexpr int kBound = 30000;
const QString kDownloadPath = QStringLiteral("/gateway/basic/uploader/download");

// The names the page lists are the user's own: shown as they are in every language.
const QStringList kSeededNames { QStringLiteral("lesson-plan.docx"), QStringLiteral("notes.pdf"),
    QString::fromUtf8("课程资料"), QStringLiteral("Term 2") };

// The catalogues the program installs for a language, as files of this build.
QStringList catalogues(int language)
{
    const QString qt = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const QString program = QStringLiteral(CATALOGUE_DIR "/ZuRemoteClass_");
    switch (language) {
    case 0:
        return { qt + QStringLiteral("/qt_zh_CN.qm"), program + QStringLiteral("zh_CN.qm") };
    case 2:
        return { qt + QStringLiteral("/qt_ja.qm"), program + QStringLiteral("ja_JP.qm") };
    default:
        return { program + QStringLiteral("en_US.qm") };
    }
}

// A text each page shows, in each language: Chinese, English, Japanese.
struct Expected
{
    const char *item;
    const char *chinese;
    const char *english;
    const char *japanese;
};

const Expected kFilePage[] = { { "uploadButton", "上传", "Upload", "アップロード" },
    { "newFolderButton", "新建文件夹", "New folder", "新規フォルダー" } };
const Expected kPhonePage[] = { { "telShare", "分享", "Share", "共有" } };
const Expected kLinkStep1[] = { { "urlCreate", "创建链接", "Create link", "リンク作成" },
    { "formPublic", "公开", "Public", "公開" }, { "validity_99", "永久", "Forever", "無期限" } };
const Expected kLinkStep2[] = { { "urlCopy", "复制链接", "Copy link", "リンクをコピー" } };
const Expected kTransfer[] = { { "cancelAll", "全部取消", "Cancel all", "すべてキャンセル" } };
const Expected kCatalog[] = { { "catalogClose", "关闭", "Close", "閉じる" } };
const Expected kTips[] = { { "errorTip", "分享成功", "Shared", "共有しました" } };

} // namespace

class tst_CloudTexts : public QObject
{
    Q_OBJECT

private:
    ZuHallMainControl *hall() const { return ZuHallMainControl::getInstance(); }

    QPushButton *cloudButton() const
    {
        for (QPushButton *button : hall()->hallMainWidget()->findChildren<QPushButton *>()) {
            if (button->property("index").toInt() == 1 && button->isVisible())
                return button;
        }
        return nullptr;
    }

    // Every visible text of the view (open pop-ups too) in the language.
    void sweep(Language language, const QString &where)
    {
        QVERIFY(settle(m_view, kBound));
        const textsweep::Options options { kSeededNames, {} };
        const QStringList faults = textsweep::Sweeper(language, options).sweep(m_view);
        QVERIFY2(faults.isEmpty(), qPrintable(where + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
    }

    // The item's text as the language shows it.
    template <std::size_t N>
    void expect(Language language, const Expected (&texts)[N])
    {
        for (const Expected &text : texts) {
            QObject *item = itemIn(m_view, QLatin1String(text.item));
            if (!item)
                item = findObject(m_view, QLatin1String(text.item)); // a pop-up is no item
            QVERIFY2(item, text.item);
            const char *property = item->property("label").isValid() ? "label" : "text";
            const QString wanted = QString::fromUtf8(language == Language::Chinese ? text.chinese
                    : language == Language::Japanese                                  ? text.japanese
                                                                                      : text.english);
            QTRY_COMPARE_WITH_TIMEOUT(item->property(property).toString(), wanted, kBound);
        }
    }

    // The hall window as drawn, as sweep/cloud-<name>-<language code>.png.
    void shoot(const QString &name, Language language)
    {
        QVERIFY(settle(m_view, kBound));
        QVERIFY(!textsweep::shoot(hall()->hallMainWidget(), QStringLiteral("cloud-") + name, language).isEmpty());
    }

    void click(const QString &objectName)
    {
        QQuickItem *item = itemIn(m_view, objectName);
        QVERIFY2(item, qPrintable(objectName));
        QVERIFY(settle(m_view, kBound));
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, centreOf(item));
    }

    // The pop-up with the object name is open and drawn whole.
    void waitOpened(const QString &objectName)
    {
        QObject *popup = findObject(m_view, objectName);
        QVERIFY2(popup, qPrintable(objectName));
        QTRY_VERIFY2_WITH_TIMEOUT(popup->property("opened").toBool(), qPrintable(objectName), kBound);
        // A tip fades out on its own after two seconds, which a slowed machine may pass before the sweep: the
        // test stops its fading and shows it whole, as it stands between the fades.
        QObject *run = popup->findChild<QObject *>(QStringLiteral("tipRun"));
        QVERIFY(run || objectName != QLatin1String("errorTip"));
        if (run) {
            QVERIFY(run->setProperty("paused", true));
            QVERIFY(popup->setProperty("opacity", 1.0));
        }
        // The tip fades in, and the sweep passes over what is not drawn yet.
        QTRY_VERIFY2_WITH_TIMEOUT(popup->property("opacity").toReal() > 0.99, qPrintable(objectName), kBound);
    }

    void closePopup(const QString &objectName)
    {
        QObject *popup = findObject(m_view, objectName);
        QVERIFY(QMetaObject::invokeMethod(popup, "close"));
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), kBound);
    }

    CCloudControl *cloud() const
    {
        return qobject_cast<CCloudControl *>(
            m_view->rootContext()->contextProperty(QStringLiteral("cloudMainCtr")).value<QObject *>());
    }

    QTemporaryDir m_home;
    std::unique_ptr<HttpPeerProcess> m_cloudApi;
    roomplugin::Loaded m_loaded;
    QQuickWidget *m_view = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        usePrivateXdg(m_home);
        QVERIFY(QDir().mkpath(QStringLiteral(ZU_TEST_ARTEFACTS)));
        QApplication::setQuitOnLastWindowClosed(false);
        ZuUIHelper::setScreenSize(1920, 1080); // loads the font aliases the cloud pages name
        installQmlWarningRecorder();
        m_cloudApi = std::make_unique<HttpPeerProcess>(QStringLiteral(CLOUDAPI_SCRIPT));
        QVERIFY(m_cloudApi->start());
        QJsonObject disk = seedCommand({ seedFolder("F1", QString::fromUtf8("课程资料"), "0"),
                                           seedFolder("F2", "Term 2", "0") },
            { seedFile("201", "notes.pdf", "0", 20000, 1), seedFile("202", "lesson-plan.docx", "0", 24576, 2) });
        disk.insert("sharePersons", QJsonArray { QJsonObject { { "id", "p1" }, { "name", "" }, { "mobile", "13812345678" } } });
        QVERIFY(m_cloudApi->command(disk));
        qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("http://") + m_cloudApi->origin());
        qApp->setProperty(ZuAppProperty::kZuRole, 1);

        ZuMainController *controller = ZuMainController::getInstance();
        controller->setLanguageCatalogues(catalogues);
        m_loaded = roomplugin::start(QStringLiteral(CLOUD_PLUGIN), QStringLiteral("ZuCloud"));
        QVERIFY(m_loaded.core);
        controller->addCoreInterface(m_loaded.core); // as the controller's loading does: it follows switches
        controller->setLanguage(1);
        hall()->initHall();
        m_loaded.core->initContext(QStringLiteral("{\"role\":0}"));
        hall()->joinHall(0);
        QVERIFY(QTest::qWaitForWindowExposed(hall()->hallMainWidget()));
        QCoreApplication::processEvents();
        QPushButton *button = cloudButton();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        m_view = qobject_cast<QQuickWidget *>(hall()->currentPage());
        QVERIFY(m_view);
        QTRY_VERIFY_WITH_TIMEOUT(itemIn(m_view, QStringLiteral("row_notes.pdf")), kBound);
        QTRY_COMPARE_WITH_TIMEOUT(cloud()->pushController()->pushModel()->rowCount(), 1, kBound);
    }

    void cleanupTestCase()
    {
        if (m_loaded.core)
            ZuMainController::getInstance()->removeCoreInterface(m_loaded.core);
        if (m_loaded.plugin)
            m_loaded.plugin->stop();
    }

    void init() { qmlWarnings().clear(); }

    void cleanup() { QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(QLatin1Char('\n')))); }

    // The page opens in English; each later row switches the language while it shows.
    void pagesInEachLanguage_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<Language>("language");
        QTest::newRow("English") << 1 << Language::English;
        QTest::newRow("Chinese") << 0 << Language::Chinese;
        QTest::newRow("Japanese") << 2 << Language::Japanese;
    }
    void pagesInEachLanguage()
    {
        QFETCH(int, setting);
        QFETCH(Language, language);
        // Switched only when it changes, as the settings dialog does: the page opened in English keeps the
        // catalogues it found.
        if (ZuMainController::getInstance()->language() != setting)
            ZuMainController::getInstance()->setLanguage(setting);

        // The hall's navigation button follows too.
        QTRY_COMPARE_WITH_TIMEOUT(cloudButton()->text(),
            language == Language::Chinese        ? QString::fromUtf8("云资源")
                : language == Language::Japanese ? QString::fromUtf8("クラウド")
                                                 : QStringLiteral("Cloud"),
            kBound);
        expect(language, kFilePage);
        sweep(language, QStringLiteral("file page"));
        shoot(QStringLiteral("files"), language);

        // A download's notice comes from the library's own code, through the program's catalogue.
        cloud()->fileController()->downloadFile(QStringLiteral("201"), m_home.path());
        waitOpened(QStringLiteral("errorTip"));
        sweep(language, QStringLiteral("download tip"));
        closePopup(QStringLiteral("errorTip"));

        // Share dialog: the phone page, a share and its tip; then the link page's two steps.
        QVERIFY(QMetaObject::invokeMethod(m_view->rootObject(), "openPush", Q_ARG(QVariant, QStringLiteral("202")),
            Q_ARG(QVariant, false), Q_ARG(QVariant, QStringLiteral("lesson-plan.docx"))));
        waitOpened(QStringLiteral("pushCourse"));
        expect(language, kPhonePage);
        sweep(language, QStringLiteral("share by phone"));
        itemIn(m_view, QStringLiteral("telField"))->setProperty("text", QStringLiteral("13812345678"));
        click(QStringLiteral("telShare"));
        waitOpened(QStringLiteral("errorTip"));
        expect(language, kTips);
        sweep(language, QStringLiteral("share tip"));
        closePopup(QStringLiteral("errorTip"));

        QVERIFY(QMetaObject::invokeMethod(m_view->rootObject(), "openPush", Q_ARG(QVariant, QStringLiteral("202")),
            Q_ARG(QVariant, false), Q_ARG(QVariant, QStringLiteral("lesson-plan.docx"))));
        waitOpened(QStringLiteral("pushCourse"));
        click(QStringLiteral("pushTab_1"));
        QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, QStringLiteral("urlStep1"))), kBound);
        click(QStringLiteral("formPrivate"));
        click(QStringLiteral("validity_3"));
        expect(language, kLinkStep1);
        sweep(language, QStringLiteral("share link, step 1"));
        shoot(QStringLiteral("share"), language);
        click(QStringLiteral("urlCreate"));
        QTRY_VERIFY_WITH_TIMEOUT(isShown(itemIn(m_view, QStringLiteral("urlStep2"))), kBound);
        expect(language, kLinkStep2);
        sweep(language, QStringLiteral("share link, step 2"));
        shoot(QStringLiteral("share-link"), language);
        closePopup(QStringLiteral("pushCourse"));

        // The transfer pop-up with the finished download's empty lists, both tabs.
        click(QStringLiteral("transferButton"));
        waitOpened(QStringLiteral("transferPopup"));
        expect(language, kTransfer);
        sweep(language, QStringLiteral("uploads"));
        click(QStringLiteral("downloadTab"));
        sweep(language, QStringLiteral("downloads"));
        shoot(QStringLiteral("transfers"), language);
        closePopup(QStringLiteral("transferPopup"));

        // The folder picker and the delete question of a checked row.
        const CCloudSortModel *list = cloud()->fileController()->listModel();
        for (int row = 0; row < list->rowCount(); ++row)
            cloud()->fileController()->checkFile(row, list->index(row, 0).data(CCloudFileModel::IdRole).toString() == QLatin1String("202"));
        QTRY_VERIFY_WITH_TIMEOUT(itemIn(m_view, QStringLiteral("moveButton"))->isEnabled(), kBound);
        click(QStringLiteral("moveButton"));
        waitOpened(QStringLiteral("folderCatalog"));
        expect(language, kCatalog);
        sweep(language, QStringLiteral("folder picker"));
        shoot(QStringLiteral("move"), language);
        // Moving the file into the folder that holds it: refused with a tip.
        cloud()->fileController()->moveFiles(cloud()->fileController()->folderModel()->index(0, 0));
        waitOpened(QStringLiteral("errorTip"));
        sweep(language, QStringLiteral("move refused"));
        closePopup(QStringLiteral("errorTip"));
        click(QStringLiteral("catalogClose"));
        QTRY_VERIFY_WITH_TIMEOUT(!findObject(m_view, QStringLiteral("folderCatalog"))->property("visible").toBool(),
            kBound);
        click(QStringLiteral("deleteButton"));
        waitOpened(QStringLiteral("messageBox"));
        sweep(language, QStringLiteral("delete question"));
        shoot(QStringLiteral("delete"), language);
        closePopup(QStringLiteral("messageBox"));
        cloud()->fileController()->checkAll(false);
    }
};

QTEST_MAIN(tst_CloudTexts)
#include "tst_cloudtexts.moc"
