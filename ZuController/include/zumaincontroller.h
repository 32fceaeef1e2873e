#pragma once
#include "zucontroller_global.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class ctkPluginContext;
class ZuCoreInterface;
class ZuMainControllerPrivate;

// The path of the controller library as mapped in this process. The main program installs the controller
// plug-in from this very file, so the plug-in and the linked library are one mapping with one singleton.
ZUCONTROLLER_EXPORT QString getControllerPluginFile();

// The process-wide controller. GUI thread only, except sendCtkMsg.
class ZUCONTROLLER_EXPORT ZuMainController : public QObject
{
    Q_OBJECT
public:
    static ZuMainController *getInstance(); // created on first use, never destroyed
    explicit ZuMainController(QObject *parent = nullptr);
    ~ZuMainController() override;

    // Before the application object exists: Qt settings of the process and "QT_SCALE_FACTOR" from the
    // stored [system] "dpiScale" and "rheight".
    static void initApp(char *programPath);
    // Stores the primary screen's DPI ratio and size in [system]; true when they changed. Needs the
    // application object.
    static bool checkDpi();
    static void addSearchDir(const QString &prefix, const QString &path);

    void setContext(ctkPluginContext *context);
    // A plug-in's own catalogue: installTranslator installs the one at path once (a missing file installs
    // nothing); updateTranslator removes the one from first and installs the one at second.
    void installTranslator(const QString &path);
    void updateTranslator(const QString &first, const QString &second);

    // The shown language, switched at once ([system] "language": 0 Chinese, 1 English, 2 Japanese): removes
    // the catalogues of the language before, installs those setLanguageCatalogues names for the new one and
    // hands every loaded plug-in both suffixes through updateTranslator; Qt then sends
    // QEvent::LanguageChange to every window. Stores nothing: the caller writes the setting. GUI thread.
    void setLanguage(int language);
    int language() const; // -1 until the first setLanguage
    // The same from any thread without making the controller: for a translator, which runs inside tr().
    static int languageInUse();
    // The catalogue paths of a language in install order (the last is searched first).
    void setLanguageCatalogues(const std::function<QStringList(int)> &catalogues);
    // The suffix of a plug-in's own catalogue name for a language: "CN", "EN" or "JP".
    static QString languageSuffix(int language);
    void endAllPlugins();

    // Installs, starts and initialises every plug-in file of folder except the login plug-in, without
    // initContext.
    void loadPlugins(const QString &folder);
    void addCoreInterface(ZuCoreInterface *coreInterface);
    void removeCoreInterface(ZuCoreInterface *coreInterface);

    // Posts an event through the event admin; dropped when there is none. Any thread.
    void sendCtkMsg(const QString &topic, const QHash<QString, QVariant> &properties);

    void setVersionInfo(const QString &info);
    QString getVersionInfo() const;
    void setVersion(const QString &major, const QString &minor, const QString &patch);
    QStringList getCurrentVersionInfo() const;

    // Hall and room life cycle. GUI thread.
    // Opens the hall with the hall plug-ins ({"role":0}); reasons -1, -2, -3 show a tip over it.
    void joinHall(int reason);
    void quitHall();
    // Builds the room window (not shown) and loads the room plug-ins of role, mode and room kind, each list
    // with {"mode":<mode>,"role":<role>}.
    void initRoom(int role, int mode, const QString &roomId, bool deviceRoom);
    void showRoom();  // shows the room and closes the hall
    void quitRoom();  // clears the room plug-ins and frees the room window
    // Leaves the hall (0) or the room (1), forgets the login name and password and runs the login plug-in
    // again: signed in, the hall opens; refused or failed to load, the application quits.
    void gotoLogin(int from);
    QString roomId() const;
    int roomType() const;
    void setCourseInfo(const QMap<QString, QVariant> &info);
    QMap<QString, QVariant> getCourseInfo() const;

    // Interactive update. GUI thread. updateProgram asks the gateway for this version and, when an update
    // is offered, emits sigNeedUpgrade(true) and runs the progress dialog; otherwise sigNeedUpgrade(false).
    void updateProgram();
    // Asks the gateway and runs the progress dialog only for a forced update; always false.
    bool checkUpdate1(bool placeUpdater);
    // Offers a stored update (forced, or with readyOnly a complete download) in the prompt dialog: true
    // when accepted; otherwise starts the compare query and returns false.
    static bool checkUpdate(bool readyOnly);

    QVariant getSettingsValue(const QString &group, const QString &key, const QVariant &defaultValue = QVariant());
    void setSettings(const QString &group, const QString &key, const QVariant &value);

public slots:
    // Loads the plug-ins of the plug-in folder whose file base name one of names contains; plug-ins
    // registered already only get initContext(json). Always 0.
    int loadPlugin(const QStringList &names, const QString &json);
    // clearContext on the registered plug-ins named in names.
    void clearPlugin(const QStringList &names);
    QString getAppId() const;

signals:
    void sigQuitRoom(); // the user confirmed "Quit" in the room menu
    void sigNeedUpgrade(bool force);

private:
    std::unique_ptr<ZuMainControllerPrivate> const d_ptr;
    Q_DECLARE_PRIVATE(ZuMainController)
};
