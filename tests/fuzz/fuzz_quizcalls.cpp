// The quiz calls as a member's client reads them from the room: call 12 (a quiz starts) as a student's
// client decodes it and builds the answer sheet from it, call 14 (an answer) as the teacher's client
// checks it against the quiz it runs. Call 13 carries nothing that is read. Whatever the payload, the
// sheet stays within the set-up dialog's ranges and an accepted answer fits the running quiz.
#define ZU_FUZZ_FAST_UNWIND // the calls refuse a repeated key; the sheets are many styled widgets
#include "questionanswersheet.h"
#include "quizcalls.h"

#include "fuzzinput.h"
#include "fuzzwidgets.h"

#include <QJsonArray>

#include <cstdlib>

// The fuzzer's start: the font caches the first sheet fills live for the process, so they are filled here
// rather than in the first input, where they would read as its leak.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzwidgets::application();
    QuestionAnswerSheet sheet;
    sheet.initQuestions(QuizCalls::MultipleChoice, QuizCalls::kMaxQuestions, QuizCalls::kMaxOptions);
    sheet.grab();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzwidgets::application();
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    if (choice & 1) {
        const QString payload = QString::fromUtf8(QByteArray::fromStdString(input.rest()));
        QuizCalls::StartCall call;
        if (!QuizCalls::readStartCall(payload, &call) || call.type == QuizCalls::Subjective)
            return 0;
        if (call.titleNum < QuizCalls::kMinQuestions || call.titleNum > QuizCalls::kMaxQuestions
            || call.optionsNumber < QuizCalls::kMinOptions || call.optionsNumber > QuizCalls::kMaxOptions)
            std::abort();
        QuestionAnswerSheet sheet;
        sheet.initQuestions(call.type, call.titleNum, call.optionsNumber);
        return 0;
    }
    // The running quiz: any the set-up dialog can start.
    QuizCalls::StartCall quiz;
    quiz.type = 1 + (choice >> 1) % 4;
    quiz.titleNum = QuizCalls::kMinQuestions + (choice >> 3) % QuizCalls::kMaxQuestions;
    quiz.optionsNumber = QuizCalls::kMinOptions + input.byte() % (QuizCalls::kMaxOptions - QuizCalls::kMinOptions + 1);
    QJsonObject answer;
    if (!QuizCalls::readAnswerCall(QString::fromUtf8(QByteArray::fromStdString(input.rest())), quiz, &answer))
        return 0;
    const int answers = answer.value(QStringLiteral("answerList")).toArray().size();
    if (quiz.type == QuizCalls::Subjective ? answers > QuizCalls::kMaxAnswerPictures : answers != quiz.titleNum)
        std::abort();
    return 0;
}
