#pragma once
// The accounts that signed in on this computer, most recent first, in "config/account.ini" of the
// user's local data folder ([config] account, password, isrembered, timestamp, imagepath as QSettings lists).
// GUI thread only. A password is stored only for an account whose remember flag is "true"; the file is
// readable by its owner alone.
#include <QObject>
#include <QStringList>

#include <functional>

QString toBase64Text(const QString &text);
QString fromBase64Text(const QString &text);

class AccountConfig : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kRememberMs = 1296000000; // 15 days

    static AccountConfig *getInstance();

    void readConfig();
    void writeConfig(const QString &account, const QString &password, const QString &remember,
                     const QString &imagePath);
    void deleteAccount(int index);
    void updateImagePath(const QString &account, const QString &imagePath);

    // Entry i of a list, empty when the list is shorter.
    static QString entry(const QStringList &list, int index);
    // The password to fill in for saved account i: empty unless remembered less than 15 days ago; a
    // missing timestamp counts as expired.
    QString rememberedPassword(int index) const;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder); // tests: their own folder instead of the application's
    static qint64 nowMs();
    static void setClockForTest(std::function<qint64()> clock);

    QStringList m_accountList;
    QStringList m_passwordList;
    QStringList m_rememberList;
    QStringList m_timestampList;
    QStringList m_imagePathList;

private:
    AccountConfig();
    void readList(const QString &key, QStringList &list);
    void writeList(const QString &key, const QStringList &list);
    void writeAll();

    QString m_folder;
};
