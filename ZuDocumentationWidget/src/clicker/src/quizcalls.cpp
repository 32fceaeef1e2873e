/*
 * Builds, checks and sends the calls of a quiz and holds small helpers shared by its windows. The
 * start and answer calls carry JSON fields that the matching read functions take out and test
 * against the limits; an answer is judged against the StartCall of its quiz. Sending goes through
 * MsgSession unless a hook is set. The scale helpers measure the room's content widget against
 * 1920 x 1080, and movableInParent makes a window draggable but holds it inside its parent.
 */
#include "quizcalls.h"

#include "loginsession.h"
#include "msgsession.h"
#include "ncframelesshelper.h"
#include "usersession.h"
#include "zuroommaincontrol.h"
#include "zujson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QEvent>
#include <QJsonObject>
#include <QWidget>

namespace QuizCalls {
namespace {
// A local static is built at first use, so the hook can be set before other globals of the program
// are ready.
SendHook &hook()
{
    static SendHook h;
    return h;
}

// The parent of the fallback stands in when the room has no content widget. Null is a valid
// result, and the scale functions then use 1.0.
QWidget *content(const QWidget *fallback)
{
    if (QWidget *c = ZuRoomMainControl::getInstance()->contentWidget())
        return c;
    return fallback ? fallback->parentWidget() : nullptr;
}
// Pulls the watched window back into its parent on each mouse move between press and release. It
// returns false so that the events still reach the window. The cast requires that it is installed
// on widgets alone.
class DragClamp : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_dragging = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_dragging = false;
        else if (event->type() == QEvent::MouseMove && m_dragging)
            clampIntoParent(static_cast<QWidget *>(watched));
        return false;
    }

private:
    bool m_dragging = false;
};
} // namespace

Sdk::Rpc startCall(const QString &self, int type, int titleNum, int optionsNumber)
{
    Sdk::Rpc rpc(kStartType, self, QString());
    rpc.append(QStringLiteral("type"), type);
    rpc.append(QStringLiteral("titleNum"), titleNum);
    rpc.append(QStringLiteral("optionsNumber"), optionsNumber);
    return rpc;
}

// Text that does not parse to an object leaves the fields at 0. True means the two numbers are in
// range; the type itself is tested by fitsAnswerSheet and readAnswerCall.
bool readStartCall(const QString &data, StartCall *call)
{
    *call = StartCall();
    const QByteArray text = data.toUtf8();
    const QJsonObject object = ZuJson::parse(text).object();
    // toInt gives 0 for a non-integral or out-of-int number: such a call fails the range test below.
    call->type = object.value(QStringLiteral("type")).toInt();
    call->titleNum = object.value(QStringLiteral("titleNum")).toInt();
    call->optionsNumber = object.value(QStringLiteral("optionsNumber")).toInt();
    if (call->type == Subjective)
        return true; // the answer board: nothing is built from the two numbers
    return call->titleNum >= kMinQuestions && call->titleNum <= kMaxQuestions && call->optionsNumber >= kMinOptions
        && call->optionsNumber <= kMaxOptions;
}

bool fitsAnswerSheet(int type, int titleNum, int optionsNumber)
{
    return (type == SingleChoice || type == MultipleChoice || type == Judgement) && titleNum >= kMinQuestions
        && titleNum <= kMaxQuestions && optionsNumber >= kMinOptions && optionsNumber <= kMaxOptions;
}

namespace {
// A choice must consist of distinct letters within the quiz's options, in any order. With four
// options "CA" passes, "AA" repeats a letter, and "AE" fails because E gives index 4. Single
// choice takes exactly one letter, judgement just "1" or "0".
bool validChoice(const QString &text, const StartCall &quiz)
{
    if (quiz.type == Judgement)
        return text == QLatin1String("1") || text == QLatin1String("0");
    if (text.isEmpty() || text.size() > quiz.optionsNumber || (quiz.type == SingleChoice && text.size() != 1))
        return false;
    QString seen;
    for (const QChar c : text) {
        const int option = c.unicode() - 'A';
        if (option < 0 || option >= quiz.optionsNumber || seen.contains(c))
            return false;
        seen += c;
    }
    return true;
}
} // namespace

// *answer is filled before the tests, so the caller may use it only when the result is true. Sheet
// quizzes need one valid entry per question; the answer board takes any number of addresses up to
// the limit, even none.
bool readAnswerCall(const QString &data, const StartCall &quiz, QJsonObject *answer)
{
    const QByteArray text = data.toUtf8();
    *answer = ZuJson::parse(text).object();
    const QJsonValue listValue = answer->value(QStringLiteral("answerList"));
    if (!listValue.isArray())
        return false;
    const QJsonArray list = listValue.toArray();
    if (quiz.type == Subjective) {
        if (list.size() > kMaxAnswerPictures)
            return false;
        for (const QJsonValue &address : list) {
            if (!address.isString() || address.toString().size() > kMaxAddressLength)
                return false;
        }
        return true;
    }
    // The range test relies on MultipleChoice having a value between SingleChoice and Judgement.
    if (quiz.type < SingleChoice || quiz.type > Judgement || list.size() != quiz.titleNum)
        return false;
    for (const QJsonValue &choice : list) {
        if (!choice.isString() || !validChoice(choice.toString(), quiz))
            return false;
    }
    return true;
}

Sdk::Rpc endCall(const QString &self)
{
    return Sdk::Rpc(kEndType, self, QString());
}

// The field names must match their readers: readAnswerCall takes answerList, and the class record
// also uses userName and userId. The whole object is set as the call's data in compact form.
Sdk::Rpc answerCall(const QString &self, const QString &teacherId, int type, const QStringList &answers,
    const QString &userName)
{
    QJsonObject object;
    object.insert(QStringLiteral("type"), type);
    object.insert(QStringLiteral("answerList"), QJsonArray::fromStringList(answers));
    object.insert(QStringLiteral("userName"), userName);
    object.insert(QStringLiteral("userId"), self);
    Sdk::Rpc rpc(kAnswerType, self, teacherId);
    rpc.setData(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    return rpc;
}

// An empty hook brings back sending through MsgSession.
void setSendHook(SendHook h)
{
    hook() = std::move(h);
}

void sendGroup(const Sdk::Rpc &rpc)
{
    // The flag tells the hook which way the call would have gone: true for the group, false for a
    // single user.
    if (hook())
        return hook()(rpc, true);
    MsgSession::getInstance()->sendGroupRpc(LoginSession::getInstance()->roomId(), rpc, false, false, 0, true);
}

void sendUser(const Sdk::Rpc &rpc)
{
    if (hook())
        return hook()(rpc, false);
    MsgSession::getInstance()->sendUserRpc(rpc, false, false, 0);
}

QString selfId()
{
    return UserSession::getInstance()->self().userId();
}

QString selfName()
{
    return UserSession::getInstance()->self().userName();
}

// 65 is 'A', so 0 to 25 give A to Z; the range is not checked here.
QString optionLetter(int index)
{
    return QString(QChar(65 + index));
}

// Minutes and seconds padded to two digits: 75 gives "01:15". Minutes are not carried into hours,
// so 3725 gives "62:05".
QString elapsedText(int seconds)
{
    const QString pattern = QStringLiteral("%1");
    return pattern.arg(seconds / 60, 2, 10, QLatin1Char('0')) + QLatin1Char(':')
        + pattern.arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Class records number the types differently, with judgement as 0. An unknown type passes through
// unchanged.
int recordType(int questionType)
{
    switch (questionType) {
    case SingleChoice: return 1;
    case MultipleChoice: return 2;
    case Judgement: return 0;
    case Subjective: return 3;
    default: return questionType;
    }
}

// Single choice has no case of its own and shares 8 with unknown types.
int screenshotKind(int questionType)
{
    switch (questionType) {
    case MultipleChoice: return 9;
    case Judgement: return 7;
    case Subjective: return 10;
    default: return 8;
    }
}

// A content width of 960 gives 0.5.
double widthScale(const QWidget *fallback)
{
    const QWidget *c = content(fallback);
    return c ? c->width() / 1920.0 : 1.0;
}

double heightScale(const QWidget *fallback)
{
    const QWidget *c = content(fallback);
    return c ? c->height() / 1080.0 : 1.0;
}

// The far edge is applied last and wins: in a parent 1920 wide, a window 638 wide at x = 1500
// moves to 1282. A window larger than its parent gets a negative position, its right and lower
// edges in line with the parent's.
void clampIntoParent(QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    if (!parent)
        return;
    const int x = qMin(qMax(window->x(), 0), parent->width() - window->width());
    const int y = qMin(qMax(window->y(), 0), parent->height() - window->height());
    window->move(x, y);
}

// Both the clamp and the returned helper are children of the window and are deleted with it, so
// the caller must not keep the pointer longer than the window.
NcFramelessHelper *movableInParent(QWidget *window)
{
    // Filters run newest first: the helper, attached after the clamp, moves the window before it is clamped.
    window->installEventFilter(new DragClamp(window));
    auto *helper = new NcFramelessHelper(window);
    helper->activateOn(window);
    helper->setWidgetMovable(true);
    helper->setWidgetResizable(false);
    return helper;
}

} // namespace QuizCalls
