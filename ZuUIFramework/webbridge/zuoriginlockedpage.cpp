/*
 * Checks a page's navigation requests against the place lockTo stored last. That is either a
 * folder or an origin, never both, since lockTo clears the two before setting one; allows compares
 * with whichever is set, and acceptNavigationRequest logs what it refuses.
 */
#include "zuoriginlockedpage.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

ZuOriginLockedPage::ZuOriginLockedPage(QWebEngineProfile *profile, const QString &what, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_what(what)
{
}

void ZuOriginLockedPage::lockTo(const QUrl &address)
{
    m_origin.clear();
    m_folder.clear();
    if (address.isLocalFile()) {
        // Canonical, so "..", links and doubled slashes cannot lead out of it.
        const QString folder = QFileInfo(address.toLocalFile()).canonicalPath();
        // canonicalPath is empty when the file does not exist; both members then stay empty and
        // allows refuses everything.
        if (!folder.isEmpty())
            m_folder = folder + QLatin1Char('/');
    } else {
        m_origin = ZuWebBridge::originOf(address);
    }
}

bool ZuOriginLockedPage::allows(const QUrl &url) const
{
    if (!m_folder.isEmpty()) {
        if (!url.isLocalFile())
            return false;
        const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
        // The slash ending m_folder keeps sibling folders out: with "/a/b/", "/a/bc/x.html" does
        // not match.
        return !path.isEmpty() && path.startsWith(m_folder);
    }
    return !m_origin.isEmpty() && ZuWebBridge::originOf(url) == m_origin;
}

bool ZuOriginLockedPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type)
    if (allows(url))
        return true;
    qWarning().noquote() << m_what << "navigation off the page's origin refused:"
                         << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                         << (isMainFrame ? "(main frame)" : "(sub-frame)");
    return false;
}
