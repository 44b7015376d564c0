// One tick of the radio poll: the queries that keep the displays current.
#include "app/TForm1.h"
#include "cat/PollSchedule.h"
#include "platform/system/Timer.h"

void TForm1::CatPollTimerTimer() {
    SendCatCommands(
        PollTickCommands(CatPollTimer->Interval(), RadioModelId, PollStep, VfoPollCounter));
}
