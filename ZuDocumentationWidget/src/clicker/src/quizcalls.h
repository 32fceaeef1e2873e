#pragma once
// The quiz room calls: 12 (a quiz starts, group call from the teacher), 13 (it ends) and 14 (one
// student's answer, a user call to the teacher), with the answer encoding and the small rules every
// quiz window shares. GUI thread.

#include "sdkrpc.h"

#include <QJsonObject>

#include <QString>
#include <QStringList>

#include <functional>

class NcFramelessHelper;
class QWidget;

namespace QuizCalls {

enum QuestionType { SingleChoice = 1, MultipleChoice = 2, Judgement = 3, Subjective = 4 };
constexpr int kStartType = 12;
constexpr int kEndType = 13;
constexpr int kAnswerType = 14;

// The set-up dialog's ranges: what a teacher can start.
constexpr int kMinQuestions = 1;
constexpr int kMaxQuestions = 9;
constexpr int kMinOptions = 2;
constexpr int kMaxOptions = 6;

// Whether an answer sheet of type (single, multiple choice or judgement) may be built with titleNum
// questions of optionsNumber options: both inside the set-up dialog's ranges.
bool fitsAnswerSheet(int type, int titleNum, int optionsNumber);

Sdk::Rpc startCall(const QString &selfId, int type, int titleNum, int optionsNumber);
struct StartCall
{
    int type = 0;
    int titleNum = 0;
    int optionsNumber = 0;
};
// Call 12's payload as the receiver reads it (a missing or non-numeric key reads 0). False when, for an
// answer sheet (any type but subjective), the number of questions or options lies outside the set-up
// dialog's ranges, or when a key repeats in the payload: nothing may be built from it.
bool readStartCall(const QString &data, StartCall *call);
Sdk::Rpc endCall(const QString &selfId);
// Call 14's payload against the quiz this client runs (a payload with a repeated key reads as empty).
// False (nothing to count) unless "answerList" fits it: for a choice quiz one answer per question, each a
// valid answer of the question type within the quiz's options ("1"/"0" for judgement); for a subjective
// quiz at most kMaxAnswerPictures texts of at most kMaxAddressLength characters. *answer: the payload
// object.
constexpr int kMaxAnswerPictures = 50;
constexpr int kMaxAddressLength = 2048;
bool readAnswerCall(const QString &data, const StartCall &quiz, QJsonObject *answer);
// Choice form: {"answerList", "type", "userId", "userName"} as compact JSON.
Sdk::Rpc answerCall(const QString &selfId, const QString &teacherId, int type, const QStringList &answers,
    const QString &userName);

// Group calls go to the current room (storage 0, live); user calls to rpc.receiver(). A test may route
// both to a recorder instead of the session library.
using SendHook = std::function<void(const Sdk::Rpc &rpc, bool group)>;
void setSendHook(SendHook hook);
void sendGroup(const Sdk::Rpc &rpc);
void sendUser(const Sdk::Rpc &rpc);
QString selfId();
QString selfName();

// "A" for 0, "B" for 1, ...
QString optionLetter(int index);
// Minutes (unbounded) and seconds, both at least two digits: 3600 -> "60:00", 6000 -> "100:00".
QString elapsedText(int seconds);
// Class record type of a question type: judgement 0, single 1, multiple 2, subjective 3.
int recordType(int questionType);
// Screenshot kind of the quiz-start record: single 8, multiple 9, judgement 7, subjective 10, else 8.
int screenshotKind(int questionType);

// Width and height factors of the room content area against 1920 x 1080 (the parent when no room
// window exists; 1 without either).
double widthScale(const QWidget *fallback);
double heightScale(const QWidget *fallback);
// Keeps a child window inside its parent: (min(max(x, 0), pw - w), min(max(y, 0), ph - h)).
void clampIntoParent(QWidget *window);
// Makes a quiz window movable by the mouse (not resizable) and clamps it into its parent on every move
// between a press and a release. Returns its frameless helper, owned by the window.
NcFramelessHelper *movableInParent(QWidget *window);

} // namespace QuizCalls
