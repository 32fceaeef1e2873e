// The QR-code login and the account requests of the registration and forgotten-password pages.

#include "httpsession.h"

#include "loginpaths.h"
#include "zuappproperties.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Counted in ticks, not seconds: 60 ticks of 1000 ms make one minute, and a shorter interval set
// by setQrIntervals() shortens the life of an id accordingly.
constexpr int kQrLifetimeTicks = 60;

} // namespace

// --- QR-code login -------------------------------------------------------------------------------

void HttpSession::setQrIntervals(int countdownMs, int pollMs)
{
    // Running timers keep their interval; the new values are used when checkQR() next starts them.
    m_qrCountdownMs = countdownMs;
    m_qrPollMs = pollMs;
}

void HttpSession::startQR()
{
    // The timers are made once and reused, so repeated calls do not connect the ticks twice. They
    // start only when checkQR() has received an id.
    if (!m_qrCountdownTimer) {
        m_qrCountdownTimer = new QTimer(this);
        connect(m_qrCountdownTimer, &QTimer::timeout, this, &HttpSession::onQrCountdownTick);
    }
    if (!m_qrPollTimer) {
        m_qrPollTimer = new QTimer(this);
        connect(m_qrPollTimer, &QTimer::timeout, this, &HttpSession::onQrPollTick);
    }
    checkQR();
}

void HttpSession::stopQR()
{
    // Without a current id, onQrStatus() drops status answers that are still on their way. The
    // timers are null if startQR() was never called.
    m_qrCodeId.clear();
    if (m_qrCountdownTimer)
        m_qrCountdownTimer->stop();
    if (m_qrPollTimer)
        m_qrPollTimer->stop();
}

void HttpSession::checkQR()
{
    whenFinished(get(baseUrl() + QLatin1String(ZuLoginPath::kCreateQrCodeId)),
        [this](bool networkError, const QByteArray &body) {
            if (networkError) {
                // A failure does not touch the timers. After an expiry the countdown is already
                // stopped, so no further renewal is tried until checkQR() is called again.
                emit loginQRRs(false, tr("Network Exception Click Retry"));
                return;
            }
            ReplyInfo info;
            if (!isSuccess(body, info)) {
                emit loginQRRs(false, info.errorMsg);
                return;
            }
            m_qrCodeId = info.root.value(QLatin1String("data")).toString();
            emit loginQRRs(true, m_qrCodeId);
            m_qrCountdown = kQrLifetimeTicks;
            // checkQR() can be called without startQR(); the id is then fetched and reported, but
            // neither renewed nor polled. Starting a timer that already runs restarts its
            // interval.
            if (m_qrCountdownTimer)
                m_qrCountdownTimer->start(m_qrCountdownMs);
            if (m_qrPollTimer)
                m_qrPollTimer->start(m_qrPollMs);
        });
}

void HttpSession::onQrCountdownTick()
{
    // From 60, the 60th tick reaches 0 and renews the id; the ticks before it return below.
    if (m_qrCountdown > 0)
        --m_qrCountdown;
    if (m_qrCountdown != 0)
        return;
    m_qrCountdown = kQrLifetimeTicks;
    // Stopped so that waiting for the new id does not use up its lifetime; checkQR() starts it
    // again on success.
    m_qrCountdownTimer->stop();
    checkQR(); // the poll goes on with the old id until the new one arrives
}

void HttpSession::onQrPollTick()
{
    if (!m_qrCodeId.isEmpty())
        checkQRLogin();
}

void HttpSession::checkQRLogin()
{
    // The id is copied because m_qrCodeId may change before the answer arrives; onQrStatus()
    // compares the two.
    const QString sentFor = m_qrCodeId;
    postJson(QLatin1String(ZuLoginPath::kQrLoginStatus), { { QStringLiteral("qrCodeId"), sentFor } },
        [this, sentFor](bool networkError, const QByteArray &body) {
            if (networkError) {
                emit loginQRRs(false, tr("Network Exception Click Retry"));
                return;
            }
            ReplyInfo info;
            // Refused answers are passed over without a signal, as the next poll tick asks again.
            if (isSuccess(body, info))
                onQrStatus(sentFor, info.root.value(QLatin1String("data")).toObject());
        });
}

void HttpSession::onQrStatus(const QString &sentFor, const QJsonObject &data)
{
    // Queries are sent at every tick without waiting for answers: a late answer for an id that is no
    // longer current (already confirmed, renewed or stopped) must not start a second login.
    if (sentFor.isEmpty() || sentFor != m_qrCodeId)
        return;
    const QString token = data.value(QLatin1String("token")).toString();
    // Status "0" or a missing token means there is nothing to log in with yet, so polling goes on.
    if (data.value(QLatin1String("qrCodeStatus")).toString() == QLatin1String("0") || token.isEmpty())
        return;
    setToken(token);
    // Clearing the id here makes the check above reject further answers for the same code. From
    // here the chain is that of a password login after its login step.
    stopQR();
    parseUserInfo(data.value(QLatin1String("user")).toObject());
    checkUserInfo();
    // checkUserInfo() only sends its request, so this property is set before the answer is
    // handled.
    qApp->setProperty(ZuAppProperty::kZuIsApp, 1);
}

// --- account requests ----------------------------------------------------------------------------

void HttpSession::getVerifyCode(VerifyType type, const QString &phone)
{
    postJson(QLatin1String(ZuLoginPath::kPhoneIsUse), { { QStringLiteral("username"), phone } },
        [this, type, phone](bool networkError, const QByteArray &body) {
            if (networkError) {
                emit sigNetworkError();
                return;
            }
            ReplyInfo info;
            if (!isSuccess(body, info)) {
                emit getVerifyCodeRs(type, false, tr("Captcha retrieval failed"));
                return;
            }
            // Anything but the text "0" counts as in use, including missing data. A forgotten
            // password needs a registered number and a registration needs a free one, so the same
            // answer is judged in opposite ways.
            const bool inUse = info.root.value(QLatin1String("data")).toString() != QLatin1String("0");
            if (type == ForgetPassword && !inUse) {
                emit getVerifyCodeRs(type, false, tr("Mobile phone number is not registered"));
                return;
            }
            if (type == Register && inUse) {
                emit getVerifyCodeRs(type, false, tr("Phone is use"));
                return;
            }
            const QLatin1String path(
                type == ForgetPassword ? ZuLoginPath::kForgetPassCode : ZuLoginPath::kRegisterPhoneCaptcha);
            // The code is requested only after the number has passed the check. The phone number
            // is the last segment of the path, not a query item.
            whenFinished(get(baseUrl() + path + QLatin1Char('/') + phone),
                [this, type](bool networkError, const QByteArray &body) {
                    if (networkError) {
                        emit sigNetworkError();
                        return;
                    }
                    ReplyInfo info;
                    if (isSuccess(body, info))
                        emit getVerifyCodeRs(type, true, QString());
                    else
                        emit getVerifyCodeRs(type, false, info.msg);
                });
        });
}

void HttpSession::checkVerifyCode(VerifyType type, const QString &phone, const QString &code)
{
    // Both types send the same two fields; only the path differs.
    const QLatin1String path(
        type == ForgetPassword ? ZuLoginPath::kCheckForgetPasswordCode : ZuLoginPath::kCheckRegisterCode);
    postJson(path, { { QStringLiteral("code"), code }, { QStringLiteral("username"), phone } },
        [this, type](bool networkError, const QByteArray &body) {
            if (networkError) {
                emit sigNetworkError();
                return;
            }
            ReplyInfo info;
            if (isSuccess(body, info))
                emit checkVerifyCodeRs(type, true, QString());
            else
                emit checkVerifyCodeRs(type, false, tr("Captcha error"));
        });
}

void HttpSession::setUserPwd(VerifyType type, const QString &phone, const QString &password, const QString &code)
{
    QJsonObject body;
    if (type == ForgetPassword) {
        body = { { QStringLiteral("code"), code }, { QStringLiteral("password"), password },
            { QStringLiteral("username"), phone } };
    } else {
        // Registration sends the code under the name "captcha" and adds pfId, while the password
        // reset calls it "code".
        body = { { QStringLiteral("captcha"), code }, { QStringLiteral("password"), password },
            { QStringLiteral("pfId"), QLatin1String(ZuLoginPath::kRegisterPfId) }, { QStringLiteral("username"), phone } };
    }
    const QLatin1String path(type == ForgetPassword ? ZuLoginPath::kForgetPassUpdate : ZuLoginPath::kRegisterPhone);
    // A refused reset passes on the gateway's own message; a refused registration gets a fixed
    // text.
    postJson(path, body, [this, type](bool networkError, const QByteArray &reply) {
        if (networkError) {
            emit sigNetworkError();
            return;
        }
        ReplyInfo info;
        if (isSuccess(reply, info))
            emit setUserPwdRs(type, true, QString());
        else
            emit setUserPwdRs(type, false, type == Register ? tr("The phone number has been registered") : info.msg);
    });
}
