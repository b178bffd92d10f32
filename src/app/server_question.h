#pragma once
#include "fb/server_wait.h"
#include <QByteArray>
#include <QString>

// The program's answer to a server that stops answering (fb/server_wait): the user-interface thread is
// blocked inside the call, so the question is shown by a small program of its own
// (molvena-server-question, beside this one); "end" asks the program to end as a signal does.
namespace server_question {

void install();
// The question's sentence for a wait of that many seconds.
QString text(int seconds);
// The question program's exit code for "end the program"; any other end means "wait".
constexpr int kEndExitCode = 3;
// Runs the question program and waits for its answer; should the call come back meanwhile, the
// program is ended and the answer is "wait". A program that cannot be started means "wait" too.
fb::server_wait::Answer ask(const QByteArray& program, int seconds, const std::function<bool()>& returned);

} // namespace server_question
